// Copy and Backup of one file over real drives: the overwrite question's
// words, the copy onto itself refused by the host file's identity, sizes
// beyond 32 bits, the totals, the attributes and times given to the copy,
// and the faults after which nothing may be lost.
#include "copy_fixture.h"
#include "fileops/fileops_state.h"
#include "tables/tables_state.h"
#include "dos/dos_state.h"

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <thread>

namespace {

void set_mtime(const std::string& path, time_t t) {
  struct timespec times[2] = {{t, 0}, {t, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

constexpr time_t kEarly = 1600000000;  // 2020-09-13
constexpr time_t kLate = 1700000000;   // 2023-11-14

struct WordingCase {
  time_t src_time, dst_time;
  size_t src_size, dst_size;
  const char* line;  // the question's second line
};

TEST_F(CopyTest, OverwriteQuestionNamesOlderNewerSmallerLarger) {
  const WordingCase cases[] = {
      {kEarly, kLate, 10, 20, "  with  older, smaller file"},
      {kLate, kEarly, 21, 20, "  with  newer, larger  file"},
      {kLate, kLate, 20, 20, "  with  same time, same size file"},
      {kLate, kLate + 60, 5, 5, "  with  older, same size file"},
      {kLate + 60, kLate, 5, 1, "  with  newer, larger  file"},
  };
  for (const WordingCase& c : cases) {
    put("c/src/a.txt", std::string(c.src_size, 's'));
    put("c/dst/a.txt", std::string(c.dst_size, 'd'));
    set_mtime(host("c/src/a.txt"), c.src_time);
    set_mtime(host("c/dst/a.txt"), c.dst_time);
    start();
    target_listed(dst);
    answer("N");
    EXPECT_EQ(copy_file(req(entry(src, "A.txt"))), CopyOutcome::kept) << c.line;
    std::string shown = waits();
    EXPECT_NE(shown.find("Overwrite C:\\DST\\A.txt"), std::string::npos) << shown;
    EXPECT_NE(shown.find(c.line), std::string::npos) << c.line << "\n" << shown;
    EXPECT_EQ(read_host_file(host("c/dst/a.txt")), std::string(c.dst_size, 'd')) << c.line;
  }
}

// The answers of the overwrite question: what the target holds after it.
TEST_F(CopyTest, OverwriteAnswersYesNoStopAndEsc) {
  struct Case {
    const char* keys;  // "" for Esc
    CopyOutcome result;
    bool replaced;
    int prompting_after;
  };
  const Case cases[] = {
      {"Y", CopyOutcome::copied, true, 1},
      {"N", CopyOutcome::kept, false, 1},
      {"S", CopyOutcome::copied, true, 0},
      {"", CopyOutcome::failed, false, 1}};
  for (const Case& c : cases) {
    put("c/src/a.txt", "new bytes");
    put("c/dst/a.txt", "old");
    start();
    target_listed(dst);
    if (*c.keys) {
      answer(c.keys);
    } else {
      answer_esc();
    }
    EXPECT_EQ(copy_file(req(entry(src, "A.txt"))), c.result) << c.keys;
    EXPECT_EQ(read_host_file(host("c/dst/a.txt")), c.replaced ? "new bytes" : "old") << c.keys;
    EXPECT_EQ(request.prompting, c.prompting_after) << c.keys;
    EXPECT_EQ(listing("c/dst"), std::vector<std::string>{"a.txt"}) << c.keys;
  }
}

// Sizes beyond 32 bits are worded by their whole value: 4 GB + 10 against
// 20 bytes would wrap to "smaller" in 32 bits.
TEST_F(CopyTest, SizesBeyond32BitsAreComparedWhole) {
  put("c/src/big.dat", "");
  resize_host_file(host("c/src/big.dat"), (1ULL << 32) + 10);
  put("c/dst/big.dat", std::string(20, 'd'));
  put("c/src/small.dat", std::string(20, 's'));
  put("c/dst/small.dat", "");
  resize_host_file(host("c/dst/small.dat"), (1ULL << 32) + 20);
  set_mtime(host("c/src/big.dat"), kLate);
  set_mtime(host("c/dst/big.dat"), kLate);
  set_mtime(host("c/src/small.dat"), kLate);
  set_mtime(host("c/dst/small.dat"), kLate);
  start();
  target_listed(dst);
  answer("N");
  EXPECT_EQ(copy_file(req(entry(src, "Big.dat"))), CopyOutcome::kept);
  std::string shown = waits();
  EXPECT_NE(shown.find("with  same time, larger  file"), std::string::npos) << shown;
  answer("N");
  EXPECT_EQ(copy_file(req(entry(src, "Small.dat"))), CopyOutcome::kept);
  shown = waits();
  EXPECT_NE(shown.find("with  same time, smaller file"), std::string::npos) << shown;
}

// A source larger than the drive's free space by a whole 4 GB step (which
// 32 bits would not see) is refused before anything is written.
TEST_F(CopyTest, FreeSpaceIsCheckedIn64Bits) {
  put("c/src/huge.dat", "");
  start();
  uint64_t free_now = tables.drive_table[4].free_bytes;
  uint64_t size = (free_now / (1ULL << 32) + 1) * (1ULL << 32) + 1;
  ASSERT_EQ(truncate(host("c/src/huge.dat").c_str(), static_cast<off_t>(size)), 0);
  start();
  target_unlisted("D:\\");
  Tables before = tables_now();
  answer("\r");
  EXPECT_EQ(copy_file(req(entry(src, "Huge.dat"))), CopyOutcome::failed);
  EXPECT_NE(waits().find("Huge.dat not copied,"), std::string::npos);
  EXPECT_TRUE(listing("d").empty());
  Tables after = tables_now();
  EXPECT_EQ(after.dirs, before.dirs);
  EXPECT_EQ(after.files, before.files);
}

// The same host file reached under another name is never copied over
// itself: its own directory, a second drive over the same folder, a hard
// link.
TEST_F(CopyTest, CopyOntoItselfIsRefusedByIdentity) {
  struct Case {
    const char* what;
    std::function<void(CopyTest&)> arrange;
  };
  const Case cases[] = {
      {"its own directory", [](CopyTest& t) { t.target_listed(t.src); }},
      {"a second drive over the folder", [](CopyTest&) { target_unlisted("E:\\"); }},
      {"a hard link", [](CopyTest& t) {
         ASSERT_EQ(link(t.host("c/src/a.txt").c_str(), t.host("c/dst/a.txt").c_str()), 0);
         t.target_listed(t.dst);
       }},
  };
  for (const Case& c : cases) {
    unlink(host("c/dst/a.txt").c_str());
    put("c/src/a.txt", "precious");
    start("E=" + host("c/src"));
    c.arrange(*this);
    Tables before = tables_now();
    request.prompting = 0;  // not even a confirmed overwrite may do it
    answer("\r");
    EXPECT_EQ(copy_file(req(entry(src, "A.txt"))), CopyOutcome::failed) << c.what;
    std::string shown = waits();
    EXPECT_NE(shown.find("it is the same file as"), std::string::npos) << c.what << shown;
    EXPECT_EQ(read_host_file(host("c/src/a.txt")), "precious") << c.what;
    EXPECT_EQ(listing("c/src"), std::vector<std::string>{"a.txt"}) << c.what;
    EXPECT_EQ(tables_now(), before) << c.what;
  }
}

TEST_F(CopyTest, CopyKeepsTimeAndAttributesAndCountsTheTarget) {
  put("c/src/a.txt", std::string(1500, 'a'));
  put("c/dst/a.txt", std::string(100, 'o'));
  set_mtime(host("c/src/a.txt"), kEarly);
  start();
  ASSERT_EQ(dos_set_attr("C:\\SRC\\A.TXT", DOS_ATTR_HIDDEN | DOS_ATTR_ARCHIVE), DOS_OK);
  FileEntry* a = entry(src, "A.txt");
  a->attr = DOS_ATTR_HIDDEN | DOS_ATTR_ARCHIVE;
  target_listed(dst);
  const int64_t dst_total = dst->total_bytes;
  const uint64_t free_c = tables.drive_table[3].free_bytes;
  answer("Y");
  ASSERT_EQ(copy_file(req(a)), CopyOutcome::copied);
  EXPECT_EQ(read_host_file(host("c/dst/a.txt")), std::string(1500, 'a'));
  struct stat st;
  ASSERT_EQ(stat(host("c/dst/a.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, kEarly);
  EXPECT_EQ(dos_attr("C:\\DST\\A.TXT"), DOS_ATTR_HIDDEN | DOS_ATTR_ARCHIVE);
  // The total grows by what the file grew; the free space loses the
  // source's whole KB.
  EXPECT_EQ(dst->total_bytes, dst_total + 1400);
  EXPECT_EQ(tables.drive_table[3].free_bytes, free_c - 2048);
  EXPECT_EQ(listing("c/dst"), std::vector<std::string>{"a.txt"});
}

// A target that the tables do not hold changes no directory's total, not
// the first one's either.
TEST_F(CopyTest, UnlistedTargetChangesNoDirectoryTotal) {
  put("c/src/a.txt", "12345");
  make_host_dir(host("c/other"));
  start();
  target_unlisted("C:\\OTHER");
  Tables before = tables_now();
  ASSERT_EQ(copy_file(req(entry(src, "A.txt"))), CopyOutcome::copied);
  EXPECT_EQ(read_host_file(host("c/other/a.txt")), "12345");
  EXPECT_EQ(tables_now().dirs, before.dirs);
}

TEST_F(CopyTest, BackupClearsTheSourceArchiveBitOnDiskOnly) {
  put("c/src/a.txt", "data");
  start();
  FileEntry* a = entry(src, "A.txt");
  ASSERT_TRUE(a->attr & DOS_ATTR_ARCHIVE);
  target_unlisted("D:\\");
  request.backup = 1;
  ASSERT_EQ(copy_file(req(a)), CopyOutcome::copied);
  EXPECT_EQ(dos_attr("C:\\SRC\\A.TXT") & DOS_ATTR_ARCHIVE, 0);
  EXPECT_TRUE(a->attr & DOS_ATTR_ARCHIVE) << "the list keeps the attributes read before";
  EXPECT_TRUE(dos_attr("D:\\A.TXT") & DOS_ATTR_ARCHIVE) << "the copy needs backing up";
  EXPECT_EQ(read_host_file(host("d/a.txt")), "data");
}

// Backup clears the archive bit alone, of the attributes the file has on
// disk when it is backed up: bits set there since the list was read stay
// (read-only from the value reaching the permission too).
TEST_F(CopyTest, BackupTouchesOnlyTheArchiveBit) {
  put("c/src/a.txt", "data");
  start();
  FileEntry* a = entry(src, "A.txt");
  ASSERT_EQ(a->attr & 0x07, 0);
  ASSERT_EQ(setxattr(host("c/src/a.txt").c_str(), "user.DOSATTRIB", "0x23", 4, 0), 0);
  target_unlisted("D:\\");
  request.backup = 1;
  ASSERT_EQ(copy_file(req(a)), CopyOutcome::copied);
  char value[16] = {};
  ASSERT_GT(getxattr(host("c/src/a.txt").c_str(), "user.DOSATTRIB", value, sizeof value - 1), 0);
  EXPECT_EQ(std::strtoul(value, nullptr, 16) & 0x37, 0x03u) << value;
  EXPECT_EQ(dos_attr("C:\\SRC\\A.TXT"), DOS_ATTR_READONLY | DOS_ATTR_HIDDEN);
  struct stat st;
  ASSERT_EQ(stat(host("c/src/a.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & S_IWUSR, 0u) << "read-only reaches the permission";
  chmod(host("c/src/a.txt").c_str(), 0644);
}

// The ways the bytes go across: by the host's own copy, through memory
// when the host has none here (from the start, or after part of the file),
// and through memory with verify on. Each gives the whole file with its
// time, and leaves nothing beside it.
TEST_F(CopyTest, EveryWayAcrossGivesTheWholeFile) {
  struct Way {
    const char* what;
    std::function<void()> arrange;
    bool host_copy, memory;  // which ways carried bytes
  };
  const Way kWays[] = {
      {"the host's own copy", [] {}, true, false},
      {"no host copy here", [] { host_fault(HostCall::copy_range, EXDEV, 0); }, false, true},
      {"the host's copy stops after a step",
       [] { host_fault(HostCall::copy_range, EOPNOTSUPP, 1); }, true, true},
      {"verify on", [] { request.verify = 1; }, false, true},
  };
  // Beyond one step of the host's copy and one block of the buffer.
  const std::string source = pattern_bytes((17u << 20) + 4321, 'w');
  for (const Way& w : kWays) {
    put("c/src/big.dat", source);
    set_mtime(host("c/src/big.dat"), kEarly);
    make_host_dir(host("c/dst"));
    start();
    target_listed(dst);
    w.arrange();
    const long host_copies = host_calls(HostCall::copy_range);
    const long reads = host_calls(HostCall::read);
    const CopyOutcome result = copy_file(req(entry(src, "Big.dat")));
    const bool by_host = host_calls(HostCall::copy_range) - host_copies > (w.host_copy ? 0 : 1);
    const bool by_memory = host_calls(HostCall::read) > reads;
    host_clear_faults();
    request.verify = 0;
    EXPECT_EQ(result, CopyOutcome::copied) << w.what;
    EXPECT_TRUE(read_host_file(host("c/dst/big.dat")) == source) << w.what;
    struct stat st;
    ASSERT_EQ(stat(host("c/dst/big.dat").c_str(), &st), 0) << w.what;
    EXPECT_EQ(st.st_mtime, kEarly) << w.what;
    EXPECT_EQ(listing("c/dst"), std::vector<std::string>{"big.dat"}) << w.what;
    EXPECT_EQ(by_host, w.host_copy) << w.what;
    EXPECT_EQ(by_memory, w.memory) << w.what;
    unlink(host("c/dst/big.dat").c_str());
  }
}

// Faults during a copy over an existing target: afterwards the source is
// unchanged, the target holds the old file (or, where the copy completed,
// the new one), no new file is left beside it and the tables are as before.
struct FaultCase {
  const char* what;
  std::function<void(CopyTest&)> arrange;
  CopyOutcome result;
  const char* popup;  // a text of the popup shown
  enum { kOld, kNew, kGone } target;
};

TEST_F(CopyTest, FaultsLoseNothing) {
  const size_t kSize = 3u << 20;  // several blocks of the copy buffer
  const FaultCase cases[] = {
      {"disk full during the write", [](CopyTest&) { host_fault(HostCall::write, ENOSPC, 1 << 20); },
       CopyOutcome::failed, "Big.dat not copied, Dos error", FaultCase::kOld},
      {"read error", [](CopyTest&) { host_fault(HostCall::read, EIO, 1); }, CopyOutcome::drive_failed,
       "Drive not ready.", FaultCase::kOld},
      {"write-protected target drive", [](CopyTest&) { host_fault(HostCall::open, EROFS, 1); }, CopyOutcome::failed,
       "open failure from copy", FaultCase::kOld},
      {"source removed after the list was read",
       [](CopyTest& t) { unlink(t.host("c/src/big.dat").c_str()); }, CopyOutcome::failed, "open failure from copy",
       FaultCase::kOld},
      {"target directory removed",
       [](CopyTest& t) {
         unlink(t.host("c/dst/big.dat").c_str());
         rmdir(t.host("c/dst").c_str());
       },
       CopyOutcome::failed, "open failure from copy", FaultCase::kGone},
      {"Esc answered Y", [](CopyTest& t) {
         headless_push_key(0x01, 0x1B);
         t.answer("Y");
       },
       CopyOutcome::cancelled, "Big.dat not copied, user cancelled", FaultCase::kOld},
      {"Esc answered N", [](CopyTest& t) {
         headless_push_key(0x01, 0x1B);
         t.answer("N");
       },
       CopyOutcome::copied, "Abort copy?", FaultCase::kNew},
      {"putting the copy in place fails", [](CopyTest&) { host_fault(HostCall::rename, EIO, 0); },
       CopyOutcome::drive_failed, "Drive not ready.", FaultCase::kOld},
      {"verify reads back wrong", [](CopyTest&) {
         request.verify = 1;
         host_fault(HostCall::pread, EIO, 1);
       },
       CopyOutcome::drive_failed, "Drive not ready.", FaultCase::kOld},
      {"closing the copy fails", [](CopyTest&) { host_fault(HostCall::close, EIO, 1); }, CopyOutcome::drive_failed,
       "Drive not ready.", FaultCase::kOld},
      {"the host's own copy fails", [](CopyTest&) { host_fault(HostCall::copy_range, EIO, 0); },
       CopyOutcome::drive_failed, "Drive not ready.", FaultCase::kOld},
      {"the host's own copy fails at the end", [](CopyTest&) {
         host_fault(HostCall::copy_range, ENOSPC, 1);
       },
       CopyOutcome::failed, "Big.dat not copied, Dos error", FaultCase::kOld},
  };
  const std::string source = pattern_bytes(kSize, 'n');
  for (const FaultCase& c : cases) {
    make_host_dir(host("c/dst"));
    put("c/src/big.dat", source);
    put("c/dst/big.dat", "the old file");
    start();
    target_listed(dst);
    request.prompting = 0;
    Tables before = tables_now();
    c.arrange(*this);
    const bool had_source = exists("c/src/big.dat");
    if (c.result != CopyOutcome::copied) answer("\r");  // the popup that tells it
    const CopyOutcome result = copy_file(req(entry(src, "Big.dat")));
    host_clear_faults();
    EXPECT_EQ(result, c.result) << c.what;
    std::string shown = waits();
    EXPECT_NE(shown.find(c.popup), std::string::npos) << c.what << "\n" << shown;
    EXPECT_EQ(dos.drive_error, 255) << c.what;
    EXPECT_EQ(dos_get_verify(), 0) << c.what;
    if (had_source) {
      EXPECT_TRUE(read_host_file(host("c/src/big.dat")) == source) << c.what;
    }
    switch (c.target) {
      case FaultCase::kOld:
        EXPECT_EQ(read_host_file(host("c/dst/big.dat")), "the old file") << c.what;
        EXPECT_EQ(listing("c/dst"), std::vector<std::string>{"big.dat"}) << c.what;
        EXPECT_EQ(tables_now(), before) << c.what;
        break;
      case FaultCase::kNew:
        EXPECT_TRUE(read_host_file(host("c/dst/big.dat")) == source) << c.what;
        EXPECT_EQ(listing("c/dst"), std::vector<std::string>{"big.dat"}) << c.what;
        break;
      case FaultCase::kGone:
        EXPECT_FALSE(exists("c/dst")) << c.what;
        EXPECT_EQ(tables_now(), before) << c.what;
        break;
    }
  }
}

// A real disk that fills during the copy: a small tmpfs mounted as drive
// D:. Mounting needs root (CI runs as root).
TEST_F(CopyTest, RealDiskFillingDuringTheCopyKeepsTheOldFile) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
  const std::string mnt = host("d");
  if (mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=4m") != 0)
    GTEST_SKIP() << "tmpfs could not be mounted: " << std::strerror(errno);
  struct Unmount {
    std::string at;
    ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
  } unmount{mnt};
  put("c/src/big.dat", pattern_bytes(3u << 20, 'b'));
  put("d/big.dat", "the old file");
  start();
  // Filled after the free space was read: the copy meets the full disk
  // while it writes.
  put("d/filler", std::string(2u << 20, 'f'));
  target_unlisted("D:\\");
  request.prompting = 0;
  answer("\r");
  EXPECT_EQ(copy_file(req(entry(src, "Big.dat"))), CopyOutcome::failed);
  EXPECT_NE(waits().find("Big.dat not copied, Dos error"), std::string::npos);
  EXPECT_EQ(read_host_file(host("d/big.dat")), "the old file");
  EXPECT_EQ(listing("d"), (std::vector<std::string>{"big.dat", "filler"}));
}

// Without root the permission of a directory holds: a read-only target
// directory refuses the new file (root passes through it, and that case is
// covered by the injected write-protect fault above).
TEST_F(CopyTest, ReadOnlyTargetDirectoryRefusesTheCopy) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
  put("c/src/a.txt", "new");
  put("c/dst/a.txt", "old");
  start();
  chmod(host("c/dst").c_str(), 0555);
  target_listed(dst);
  request.prompting = 0;
  answer("\r");
  EXPECT_EQ(copy_file(req(entry(src, "A.txt"))), CopyOutcome::failed);
  chmod(host("c/dst").c_str(), 0755);
  EXPECT_EQ(read_host_file(host("c/dst/a.txt")), "old");
  EXPECT_EQ(listing("c/dst"), std::vector<std::string>{"a.txt"});
}

TEST_F(CopyTest, ExistingReadOnlyTargetIsNotReplaced) {
  put("c/src/a.txt", "new");
  put("c/dst/a.txt", "old");
  start();
  ASSERT_EQ(dos_set_attr("C:\\DST\\A.TXT", DOS_ATTR_READONLY), DOS_OK);
  target_listed(dst);
  request.prompting = 0;
  answer("\r");
  EXPECT_EQ(copy_file(req(entry(src, "A.txt"))), CopyOutcome::failed);
  EXPECT_NE(waits().find("open failure from copy"), std::string::npos);
  EXPECT_EQ(read_host_file(host("c/dst/a.txt")), "old");
}

TEST_F(CopyTest, CopyEntryFoldsResults) {
  put("c/src/a.txt", "x");
  start();
  target_unlisted("C:\\MISSING");  // the directory is not there: open failure
  answer("\r");
  EXPECT_EQ(copy_entry(req(entry(src, "A.txt"))), CMD_FAILED);
  headless_push_key(0x01, 0x1B);
  answer("Y");
  answer("\r");
  target_listed(dst);
  EXPECT_EQ(copy_entry(req(entry(src, "A.txt"))), CMD_CANCELLED);
  host_fault(HostCall::read, EIO, 0);
  answer("\r");
  EXPECT_EQ(copy_entry(req(entry(src, "A.txt"))), CMD_FAILED);
  host_clear_faults();
  EXPECT_EQ(dos.drive_error, 255);
  EXPECT_EQ(copy_entry(req(entry(src, "A.txt"))), CMD_DONE);
  EXPECT_EQ(read_host_file(host("c/dst/a.txt")), "x");
}

// Copies one after another into one directory ask the host about each
// directory and name once: a case twin is told by the directory's name
// table while it is current, and what a copy learnt is passed on to its
// later steps. Counted from the second copy on (the first may read).
TEST_F(CopyTest, EachCopyLooksAtItsDirectoriesAndNamesOnce) {
  constexpr int kFiles = 8;
  for (int i = 0; i < kFiles; ++i) put("c/src/f" + std::to_string(i) + ".txt", std::string(i + 1, 'f'));
  set_mtime(host("c/src"), kEarly);
  set_mtime(host("c/dst"), kEarly);
  start();
  target_listed(dst);
  request.prompting = 0;
  long looks = 0;
  for (int i = 0; i < kFiles; ++i) {
    const std::string name = "F" + std::to_string(i) + ".txt";
    const long before = host_calls(HostCall::lstat) + host_calls(HostCall::stat) +
                        host_calls(HostCall::fstat);
    ASSERT_EQ(copy_file(req(entry(src, name))), CopyOutcome::copied) << name;
    if (i > 0)
      looks += host_calls(HostCall::lstat) + host_calls(HostCall::stat) +
               host_calls(HostCall::fstat) - before;
  }
  for (int i = 0; i < kFiles; ++i) {
    const std::string n = "f" + std::to_string(i) + ".txt";
    EXPECT_EQ(read_host_file(host("c/dst/" + n)), std::string(i + 1, 'f')) << n;
  }
  // The target directory before the copy and again once the bytes are
  // across, the source directory and the source before it is opened, the
  // open source, the new file before it is put in place and the target
  // directory after each of the two changes: eight a copy (a copy that
  // resolved its paths at each step asked twice as often).
  EXPECT_LE(looks, 8 * (kFiles - 1));
}

// What one copy saw of its directories does not stand for the next: an
// entry a host program makes between two copies is seen by the next, also
// a case twin of its name while the table knew nothing of it.
TEST_F(CopyTest, AHostChangeBetweenTwoCopiesIsSeenByTheNext) {
  put("c/src/a.txt", "first");
  put("c/src/b.txt", "second");
  set_mtime(host("c/src"), kEarly);
  set_mtime(host("c/dst"), kEarly);
  start();
  target_listed(dst);
  ASSERT_EQ(copy_file(req(entry(src, "A.txt"))), CopyOutcome::copied);
  put("c/dst/B.TXT", "host's own");
  // A time of its own, whatever the clock's step: the change shows.
  set_mtime(host("c/dst"), kLate);
  answer("N");
  EXPECT_EQ(copy_file(req(entry(src, "B.txt"))), CopyOutcome::kept);
  EXPECT_NE(waits().find("Overwrite C:\\DST\\B.txt"), std::string::npos);
  EXPECT_EQ(read_host_file(host("c/dst/B.TXT")), "host's own");
  EXPECT_EQ(listing("c/dst"), (std::vector<std::string>{"B.TXT", "a.txt"}));
}

// ... and one a host program makes while a copy's bytes go across is seen
// by the copy putting it in place, never taken for its own change. The
// copy is held after its bytes until a helper has made the change.
TEST_F(CopyTest, AHostChangeDuringACopyIsSeenByTheNext) {
  put("c/src/a.txt", "first");
  put("c/src/b.txt", "second");
  set_mtime(host("c/src"), kEarly);
  set_mtime(host("c/dst"), kEarly);
  start();
  target_listed(dst);
  const std::string go = host("go");
  host_hold(HostCall::utime, go.c_str(), 0);
  std::thread helper([this, &go] {
    // Until the new file beside the target is there (the copy is held).
    for (int i = 0; i < 6000 && listing("c/dst").empty(); ++i) usleep(10000);
    put("c/dst/B.TXT", "host's own");
    set_mtime(host("c/dst"), kLate);
    put("go", "");
  });
  const CopyOutcome first = copy_file(req(entry(src, "A.txt")));
  helper.join();
  ASSERT_EQ(first, CopyOutcome::copied);
  answer("N");
  EXPECT_EQ(copy_file(req(entry(src, "B.txt"))), CopyOutcome::kept);
  EXPECT_NE(waits().find("Overwrite C:\\DST\\B.txt"), std::string::npos);
  EXPECT_EQ(read_host_file(host("c/dst/B.TXT")), "host's own");
  EXPECT_EQ(listing("c/dst"), (std::vector<std::string>{"B.TXT", "a.txt"}));
}

}  // namespace
