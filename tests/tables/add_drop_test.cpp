// Re-reading, dropping and adding directories during the run: the prefix
// rule of a drop, re-reads that follow the host, the filtered question, the
// refusals of full tables, adding drives (letters, a full table, the pool
// over many cycles) and the tables left sorted when the drive is gone.
#include <algorithm>
#include <filesystem>

#include <cerrno>

#include "fileops/command_result.h"
#include "fileops/reading.h"
#include "platform/host.h"
#include "screen/layout.h"
#include "support/bios_keys.h"
#include "tables/add_drop.h"
#include "tables/scan_fixture.h"
#include "tables/sort.h"
#include "screen/screen_state.h"
#include "tables/tables_state.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// The paths in table order, without the dropped records, which stay in the table until the next
// sort. This lets a test check a drop before sorting.
Names live_paths() {
  Names out;
  for (DirEntry* d = tables.dir_first; d < tables.dir_end; ++d)
    if (!(d->flags & DIR_DROPPED)) out.push_back(d->path);
  return out;
}

// A re-read of d as the commands ask for it.
ReadRequest reread_of(DirEntry* d, bool this_dir_only = false, bool include_new = false,
                      bool ask = false) {
  ReadRequest request;
  request.dir = d;
  request.this_dir_only = this_dir_only;
  request.include_new = include_new;
  request.ask = ask;
  return request;
}

// Keys typed once the program waits for them (popups discard type-ahead).
void answer(const char* text) {
  headless_push_pause();
  headless_push_text(text);
}
void answer_key(BiosKey k) {
  headless_push_pause();
  headless_push_key(k.scan, k.ch);
}

// Compares neighbours, and equal paths pass. An empty table or a single record counts as sorted,
// since there is no pair to compare.
bool dirs_in_order() {
  for (DirEntry* d = tables.dir_first; d + 1 < tables.dir_end; ++d)
    if (compare_dir_path(d, d + 1) > 0) return false;
  return true;
}

// The expected paths include the dropped directory itself, because a drop empties it but keeps its
// record.
struct DropCase {
  const char* dropped;
  Names left;
  const char* what;
};

TEST_F(ScanTest, DropTakesTheDirectoryAndEverythingBeneathByPrefix) {
  // C:\AB begins with the same characters as C:\A without lying beneath it, and D:\A has the same
  // name on another drive; a plain comparison of strings would get the first one wrong.
  const Names all = {"C:\\", "C:\\A", "C:\\A\\B", "C:\\A\\B\\C", "C:\\AB", "C:\\B", "D:\\A"};
  const DropCase cases[] = {
      {"C:\\", {"C:\\", "D:\\A"}, "a root drops every directory of its drive"},
      {"C:\\A", {"C:\\", "C:\\A", "C:\\AB", "C:\\B", "D:\\A"}, "C:\\A drops C:\\A\\B, not C:\\AB"},
      {"C:\\A\\B", {"C:\\", "C:\\A", "C:\\A\\B", "C:\\AB", "C:\\B", "D:\\A"}, "one level down"},
      {"C:\\AB", all, "nothing lies beneath C:\\AB"},
      {"D:\\A", all, "another drive"},
  };
  for (const DropCase& c : cases) {
    start();
    for (const std::string& p : all) {
      DirEntry* d = add_dir_record(p);
      // One file of 10 bytes per directory, so the number of files left tells how many directories
      // have kept their listing.
      FileEntry* f = add_file_record(d, "F", "txt");
      set_size(f, 10);
      d->files_found = d->files_listed = 1;
      d->total_bytes = 10;
    }
    DirEntry* target = dir_at(c.dropped);
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(drop_directory(target, false)) << c.what;
    EXPECT_EQ(live_paths(), c.left) << c.what;
    // The directory itself stays, emptied and unread.
    EXPECT_EQ(target->files_found, 0) << c.what;
    EXPECT_EQ(target->total_bytes, 0) << c.what;
    EXPECT_TRUE(target->flags & DIR_UNREAD) << c.what;
    // Dropped records keep no path until the sort cuts them off.
    for (DirEntry* d = tables.dir_first; d < tables.dir_end; ++d)
      if (d->flags & DIR_DROPPED) {
        EXPECT_STREQ(d->path, "") << c.what;
      }
    // Only the files of directories still listed stay (the target's go).
    EXPECT_EQ(tables.file_count, static_cast<int32_t>(c.left.size()) - 1) << c.what;
    // Until this sort the dropped records still take up places in the table; afterwards the count
    // covers the live ones alone.
    sort_directories();
    EXPECT_EQ(tables.dir_count, static_cast<int32_t>(c.left.size())) << c.what;
  }
}

TEST_F(ScanTest, DropWithThisDirectoryOnlyKeepsTheDirectoriesBeneath) {
  start();
  for (const char* p : {"C:\\", "C:\\A", "C:\\A\\B"}) add_dir_record(p);
  // The same directory loses C:\A\B in the test above; the second argument is what spares it here.
  drop_directory(dir_at("C:\\A"), true);
  EXPECT_EQ(live_paths(), (Names{"C:\\", "C:\\A", "C:\\A\\B"}));
}

TEST_F(ScanTest, DropAskedAndAnsweredNoChangesNothing) {
  start();
  DirEntry* a = add_dir_record("C:\\A");
  add_dir_record("C:\\A\\B");
  add_file_record(a, "Keep", "txt");
  a->files_found = a->files_listed = 1;
  answer("n");
  // The third argument asks for the question. After "n" the call returns false and leaves both
  // records and the file; the same call answered with "y" then drops C:\A\B.
  EXPECT_FALSE(drop_asked(a, false, true));
  EXPECT_EQ(live_paths(), (Names{"C:\\A", "C:\\A\\B"}));
  EXPECT_EQ(names_of(a), Names{"Keep.txt"});
  answer("y");
  EXPECT_TRUE(drop_asked(a, false, true));
  EXPECT_EQ(live_paths(), Names{"C:\\A"});
}

TEST_F(ScanTest, ReReadFollowsFilesMadeAndRemovedOnTheHost) {
  put("w/old.txt", std::string(100, 'o'));
  put("w/stay.c", std::string(2000, 's'));
  start();
  DirEntry* w = term("C:\\W");
  ASSERT_NE(w, nullptr);
  read_directory(w);
  sort_directories();
  const int32_t dir_no = dir_at("C:\\W")->dir_no;
  // The highest file number given out so far. A re-read enters the files afresh, so even STAY.C,
  // unchanged on the host, must come back with a number above this one.
  const int32_t last_no = tables.last_file_no;

  fs::remove(host("w/old.txt"));
  put("w/new.txt", std::string(3000, 'n'));
  EXPECT_EQ(add_files(reread_of(dir_at("C:\\W"), true)), CMD_DONE);

  // Looked up again by path, because sorting moves records and the old pointer may now point at
  // another directory.
  w = dir_at("C:\\W");
  // Unlike its files, the directory that is read again keeps its number.
  EXPECT_EQ(w->dir_no, dir_no);
  EXPECT_EQ(w->files_found, 2);
  EXPECT_EQ(w->files_listed, 2);
  // 2000 bytes of STAY.C and 3000 of NEW.TXT; the 100 of the removed file are gone.
  EXPECT_EQ(w->total_bytes, 5000);
  EXPECT_FALSE(w->flags & DIR_UNREAD);
  Names names = names_of(w);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (Names{"New.txt", "Stay.c"}));
  for (FileEntry* f = tables.file_first; f < tables.file_end; ++f) EXPECT_GT(f->file_no, last_no);
  EXPECT_EQ(screen.first_shown_no, entry(w, "New.txt")->file_no);  // sorted by name first
  EXPECT_EQ(tables.sorted_by, screen.sort_key);
}

TEST_F(ScanTest, ReReadWithoutThisDirectoryOnlyFindsTheSubdirectoriesAgain) {
  put("w/s/deep.txt", "d");
  put("w/f.txt", "f");
  start();
  ASSERT_NE(term("C:\\W"), nullptr);
  walk_directories(tables.dir_first);
  sort_directories();
  ASSERT_EQ(live_paths(), (Names{"C:\\W", "C:\\W\\S"}));
  const int32_t old_sub = dir_at("C:\\W\\S")->dir_no;

  EXPECT_EQ(add_files(reread_of(dir_at("C:\\W"))), CMD_DONE);
  EXPECT_EQ(live_paths(), (Names{"C:\\W", "C:\\W\\S"}));
  DirEntry* s = dir_at("C:\\W\\S");
  // The subdirectory was dropped and found again, so it is a new record with a new number.
  EXPECT_NE(s->dir_no, old_sub);
  // -2 marks a directory that was found but has not been read; without include_new the re-read
  // stops at that point. With it, as below, the files of the subdirectory are listed as well.
  EXPECT_EQ(s->files_found, -2);
  EXPECT_TRUE(names_of(s).empty());

  EXPECT_EQ(add_files(reread_of(dir_at("C:\\W"), false, true)), CMD_DONE);
  EXPECT_EQ(names_of(dir_at("C:\\W\\S")), Names{"Deep.txt"});
}

struct FilterCase {
  const char* keys;  // typed at the question; "" = Esc
  int result;
  Names listed;
  bool filtered_after;
};

TEST_F(ScanTest, FilteredDirectoryAsksHowToReadIt) {
  // "a" lists all files and lifts the filter, "c" reads again under the filter, and Esc leaves the
  // listing as it was.
  const FilterCase cases[] = {
      {"a", CMD_DONE, {"A.txt", "B.doc"}, false},
      {"c", CMD_DONE, {"A.txt"}, true},
      {"", CMD_CANCELLED, {"A.txt"}, true},
  };
  for (const FilterCase& c : cases) {
    put("f/a.txt", "a");
    put("f/b.doc", "b");
    start();
    // The file pattern is entered before the directory, and C:\F then carries the filter flag,
    // which the question depends on.
    char afn[] = "*.TXT";
    ASSERT_TRUE(add_directory_term(afn));
    DirEntry* f = term("C:\\F");
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->flags & DIR_FILTERED);
    read_directory(f);
    sort_directories();
    if (c.keys[0])
      answer(c.keys);
    else
      answer_key(kEsc);
    EXPECT_EQ(add_files(reread_of(dir_at("C:\\F"), false, false, true)), c.result) << c.keys;
    EXPECT_EQ(headless_keys_left(), 0) << "the question was not asked";
    Names names = names_of(dir_at("C:\\F"));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.listed) << c.keys;
    EXPECT_EQ(bool(dir_at("C:\\F")->flags & DIR_FILTERED), c.filtered_after) << c.keys;
    // The filter limits what is listed and not what is counted: both files are found even where
    // A.TXT alone is shown.
    EXPECT_EQ(dir_at("C:\\F")->files_found, 2) << c.keys;
  }
}

TEST_F(ScanTest, FullTableRefusesTheReReadAndChangesNothing) {
  put("w/a.txt", "a");
  start();
  DirEntry* w = term("C:\\W");
  read_directory(w);
  sort_directories();
  const int32_t files = tables.file_count;
  const int32_t last = tables.last_file_no;
  // Either bit alone must cause the refusal. The one with value 1 is what a full directory table
  // sets.
  for (int16_t bits : {int16_t(1), int16_t(2)}) {
    tables.tables_full = bits;
    answer("\r");
    EXPECT_EQ(add_files(reread_of(dir_at("C:\\W"))), CMD_REFUSED);
    EXPECT_EQ(headless_keys_left(), 0) << "no popup for bits " << bits;
    EXPECT_EQ(tables.file_count, files);
    // No number was given out, so the refusal came before any file was entered again.
    EXPECT_EQ(tables.last_file_no, last);
    EXPECT_EQ(names_of(dir_at("C:\\W")), Names{"A.txt"});
  }
  tables.tables_full = 0;
}

TEST_F(ScanTest, DriveUnreadableAfterTheReReadStillLeavesSortedTables) {
  put("w/s/in.txt", "i");
  put("x/f.txt", "f");
  start();
  ASSERT_NE(term("C:\\W"), nullptr);
  ASSERT_NE(term("C:\\X"), nullptr);
  walk_directories(tables.dir_first);
  sort_directories();
  ASSERT_EQ(live_paths(), (Names{"C:\\W", "C:\\W\\S", "C:\\X"}));

  // The re-read finds C:\W\S again behind C:\X; then the drive's free
  // space cannot be had.
  host_fault(HostCall::statvfs, EIO, 0);
  answer("\r");  // the drive's popup
  const int result = add_files(reread_of(dir_at("C:\\W")));
  // Cleared straight after the call, so that the fault cannot reach host calls made later.
  host_clear_faults();
  EXPECT_EQ(result, CMD_FAILED);
  EXPECT_EQ(headless_keys_left(), 0) << "the failure was not told";
  EXPECT_EQ(live_paths(), (Names{"C:\\W", "C:\\W\\S", "C:\\X"}));
  EXPECT_TRUE(dirs_in_order());
  EXPECT_EQ(tables.dir_count, 3);
  EXPECT_EQ(tables.sorted_by, screen.sort_key);
}

// C:\\W and C:\\W\\GONE read, then GONE removed on the host.
void read_w_then_remove_gone(ScanTest& t) {
  t.put("w/gone/a.txt", "a");
  t.put("w/b.txt", "b");
  t.start();
  ASSERT_NE(t.term("C:\\W"), nullptr);
  walk_directories(tables.dir_first);
  sort_directories();
  ASSERT_EQ(t.names_of(t.dir_at("C:\\W\\GONE")), Names{"A.txt"});
  fs::remove_all(t.host("w/gone"));
}

TEST_F(ScanTest, ADirectoryGoneOrReplacedByAFileIsToldAndListedEmpty) {
  for (bool replaced : {false, true}) {
    TempDir fresh;
    // put(), host() and start() work on the fixture's own path, so swapping the paths moves all of
    // them to the new tree.
    tmp.path.swap(fresh.path);  // a new tree for each case
    read_w_then_remove_gone(*this);
    // A failed ASSERT inside the helper returns from the helper alone, so the test has to ask
    // before it goes on.
    ASSERT_FALSE(HasFatalFailure());
    if (replaced) put("w/gone", "now a file");
    answer("\r");  // the popup that tells it
    EXPECT_EQ(add_files(reread_of(dir_at("C:\\W\\GONE"), true)), CMD_DONE) << replaced;
    EXPECT_EQ(headless_keys_left(), 0) << "not told, replaced " << replaced;
    DirEntry* gone = dir_at("C:\\W\\GONE");
    ASSERT_NE(gone, nullptr);
    EXPECT_TRUE(names_of(gone).empty());
    // 0 and not -2: the directory counts as read and empty, not as still to be read.
    EXPECT_EQ(gone->files_found, 0);
    EXPECT_EQ(gone->total_bytes, 0);
    // The parent, not read again, keeps its listing (B.txt and GONE).
    EXPECT_EQ(names_of(dir_at("C:\\W")).size(), 2u);
    // Swapped back so that fresh removes this case's tree at the end of the pass and the fixture
    // keeps its own.
    tmp.path.swap(fresh.path);
  }
}

TEST_F(ScanTest, TheTablesReReadWithoutAWordAndAnswerWhatTheyMet) {
  read_w_then_remove_gone(*this);
  ASSERT_FALSE(HasFatalFailure());
  // No key is queued: a popup or a wait would end the test.
  ReadReport gone = reread_directory(reread_of(dir_at("C:\\W\\GONE"), true));
  EXPECT_EQ(gone.outcome, ReadOutcome::kDone);
  ASSERT_EQ(gone.notice_count, 1);
  EXPECT_EQ(gone.notices[0], ReadNotice::kNoLongerDirectory);
  // Room for the longest path and the words around it.
  char text[kMaxPathLen + 40];
  EXPECT_STREQ(read_notice_text(gone, gone.notices[0], text, sizeof text),
               " C:\\W\\GONE\n  is no longer a directory");
  EXPECT_EQ(gone.first_file_no, 0);  // nothing listed in it

  host_fault(HostCall::statvfs, EIO, 0);
  ReadReport failed = reread_directory(reread_of(dir_at("C:\\W")));
  host_clear_faults();
  EXPECT_EQ(failed.outcome, ReadOutcome::kFailed);
  // Other notices may come before the drive's, so the count has just a lower limit and the last
  // entry is the one checked.
  ASSERT_GE(failed.notice_count, 1);
  EXPECT_EQ(failed.notices[failed.notice_count - 1], ReadNotice::kDriveUnreadable);
  EXPECT_STREQ(read_notice_text(failed, ReadNotice::kDriveUnreadable, text, sizeof text),
               " Drive C: cannot be read");
  EXPECT_TRUE(dirs_in_order());
  EXPECT_NE(failed.first_file_no, 0);  // B.txt and GONE stay listed
  EXPECT_EQ(headless_keys_left(), 0);
}

TEST_F(ScanTest, IncludeOverUnreadableDirectoriesAndLinkLoopsEndsWithSoundTables) {
  put("w/one/a.txt", "a");
  put("w/two/b.txt", "b");
  put("w/three/c.txt", "c");
  // A link back up the tree: followed, it would repeat the tree without end.
  fs::create_directory_symlink("..", host("w/two/up"));
  start();
  ASSERT_NE(term("C:\\W"), nullptr);
  read_directory(tables.dir_first);
  sort_directories();
  // Every directory opened after the first two refuses to be read.
  host_fault(HostCall::opendir, EACCES, 2);
  const int result = add_files(reread_of(dir_at("C:\\W"), false, true));
  host_clear_faults();
  EXPECT_EQ(result, CMD_DONE);
  EXPECT_TRUE(dirs_in_order());
  // The tree has four real directories and one link. 20 leaves ample room for these, while a loop
  // that was followed would soon exceed it.
  EXPECT_LT(tables.dir_count, 20);
  int empty = 0;
  for (DirEntry* d = tables.dir_first; d < tables.dir_end; ++d) {
    // -2 (not read) and -1 (not read to the end) are the two markers below zero; anything lower
    // would be a spoilt count.
    EXPECT_GE(d->files_found, -2) << d->path;
    // A directory that refused to open ends up read and empty, with 0 files and no names.
    if (d->files_found == 0 && names_of(d).empty()) ++empty;
  }
  EXPECT_GT(empty, 0) << "no directory was refused";

  // Without the fault the loop is still not followed.
  EXPECT_EQ(add_files(reread_of(dir_at("C:\\W"), false, true)), CMD_DONE);
  EXPECT_TRUE(dirs_in_order());
  EXPECT_LT(tables.dir_count, 20);
  EXPECT_EQ(names_of(dir_at("C:\\W\\THREE")), Names{"C.txt"});
}

// The number is the letter's place in the alphabet, so A is 1 and D is 4. Accepted are the letter
// alone, with a colon, or with a colon and a backslash. A lower-case "d" gives 0 here; add_drive()
// takes it because the typed text is upper-cased first.
TEST(DriveAnswer, OnlyTheLettersAToZNameADrive) {
  const struct {
    const char* text;
    int drive;
  } cases[] = {
      {"A", 1}, {"D", 4},  {"Z", 26}, {"D:", 4}, {"D:\\", 4}, {"[", 0},  {"~", 0},  {"@", 0},
      {"1", 0}, {"DX", 0}, {"D:X", 0}, {"D\\", 0}, {"", 0},   {"d", 0},  {"D:\\A", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(drive_of_answer(c.text), c.drive) << c.text;
}

struct NewDriveCase {
  const char* typed;
  int result;
  const char* what;
};

TEST_F(ScanTest, AddDriveTakesOnlyReadableDriveLetters) {
  const NewDriveCase cases[] = {
      {"d\r", CMD_DONE, "lower case is upper-cased"},
      {"D:\r", CMD_DONE, "a letter with its colon"},
      {"1\r", CMD_FAILED, "a digit"},
      {"[\r", CMD_FAILED, "the character after Z"},
      {"~\r", CMD_FAILED, "far beyond Z"},
      {"Q\r", CMD_FAILED, "a letter that names no drive"},
      {"\r", CMD_CANCELLED, "nothing typed"},
  };
  for (const NewDriveCase& c : cases) {
    TempDir other;
    write_host_file(other.sub("x.txt"), "x");
    start("", "D=" + other.path);
    ASSERT_NE(term("C:\\"), nullptr);
    const int32_t before = tables.dir_count;
    answer(c.typed);
    // A refusal opens a popup after the question, and that popup waits for a key of its own.
    if (c.result == CMD_FAILED) answer("\r");  // the refusal's popup
    int result = 99;
    // Caught here so that a case asking for too many keys is reported by name and the remaining
    // cases still run.
    try {
      result = add_drive();
    } catch (const KeysExhausted&) {
      ADD_FAILURE() << "waits for more keys: " << c.what;
    }
    EXPECT_EQ(result, c.result) << c.what;
    EXPECT_EQ(headless_keys_left(), 0) << c.what;
    if (c.result == CMD_DONE) {
      EXPECT_EQ(live_paths(), (Names{"C:\\", "D:\\"})) << c.what;
      EXPECT_STREQ(tables.dir_cur->path, "D:\\") << c.what;
      // The new root is listed and becomes current, but its files are not read yet.
      EXPECT_EQ(tables.dir_cur->files_found, -2) << c.what;
      EXPECT_EQ(tables.drives_in_use, 2) << c.what;
    } else {
      EXPECT_EQ(tables.dir_count, before) << c.what;
      EXPECT_EQ(live_paths(), Names{"C:\\"}) << c.what;
    }
  }
}

TEST_F(ScanTest, AddDriveEscChangesNothing) {
  start();
  ASSERT_NE(term("C:\\"), nullptr);
  answer_key(kEsc);
  EXPECT_EQ(add_drive(), CMD_CANCELLED);
  EXPECT_EQ(live_paths(), Names{"C:\\"});
}

TEST_F(ScanTest, AddDriveWithAFullDirectoryTableRefusesAndChangesNothing) {
  TempDir other;
  start("", "D=" + other.path);
  // Fills the table to its last record by hand, so that the new drive's root finds no place.
  for (int i = 0; i < kDirRecords; ++i) add_dir_record("C:\\D" + std::to_string(1000 + i));
  sort_directories();
  char* pool_before = tables.pool_next;
  answer("D\r");
  answer("\r");  // the refusal
  EXPECT_EQ(add_drive(), CMD_FAILED);
  EXPECT_EQ(headless_keys_left(), 0) << "the refusal was not shown";
  EXPECT_EQ(tables.dir_count, kDirRecords);
  // The refused drive must not leave its path behind in the pool either.
  EXPECT_EQ(tables.pool_next, pool_before);
  for (DirEntry* d = tables.dir_first; d < tables.dir_end; ++d) EXPECT_EQ(d->path[0], 'C');
}

TEST_F(ScanTest, AddingTheSameDriveAgainDropsItsDirectoriesFirst) {
  TempDir other;
  make_host_dir(other.sub("sub/deeper"));
  start("", "D:DISK=" + other.path);
  ASSERT_NE(term("D:\\SUB"), nullptr);
  ASSERT_NE(term("C:\\"), nullptr);
  walk_directories(tables.dir_first);
  sort_directories();
  ASSERT_EQ(live_paths(), (Names{"C:\\", "D:\\SUB", "D:\\SUB\\DEEPER"}));
  answer("D\r");
  EXPECT_EQ(add_drive(), CMD_DONE);
  // D:\SUB was listed without its root; adding the drive still drops it and D:\SUB\DEEPER and
  // leaves the root in their place.
  EXPECT_EQ(live_paths(), (Names{"C:\\", "D:\\"}));
  // Drives are numbered from A as 1, so entry 4 is D.
  EXPECT_STREQ(tables.drive_table[4].label, "");
  EXPECT_EQ(screen.force_header, 1);
}

TEST_F(ScanTest, ManyAddAndDropCyclesNeverExhaustThePool) {
  TempDir other;
  make_host_dir(other.sub("one/two/three"));
  make_host_dir(other.sub("four"));
  start("", "D=" + other.path);
  ASSERT_NE(term("C:\\"), nullptr);
  char* settled = nullptr;
  for (int cycle = 0; cycle < 300; ++cycle) {
    answer("D\r");
    ASSERT_EQ(add_drive(), CMD_DONE) << cycle;
    // Reads the new root with include_new, so that the whole tree beneath it is entered and takes
    // up space in the pool.
    ASSERT_EQ(add_files(reread_of(tables.dir_cur, false, true)), CMD_DONE) << cycle;
    ASSERT_EQ(live_paths(), (Names{"C:\\", "D:\\", "D:\\FOUR", "D:\\ONE", "D:\\ONE\\TWO",
                                   "D:\\ONE\\TWO\\THREE"}))
        << cycle;
    // An Include of a subtree and an Xclude of it give the same bytes back.
    drop_directory(dir_at("D:\\ONE"), false);
    sort_directories();
    ASSERT_EQ(add_files(reread_of(dir_at("D:\\ONE"), false, true)), CMD_DONE) << cycle;
    // The first cycle sets the mark, and each later one must end at the same place. A single byte
    // lost per cycle would already show in the second, long before the pool ran out.
    if (cycle == 0) settled = tables.pool_next;
    EXPECT_EQ(tables.pool_next, settled) << cycle;
  }
}

TEST_F(ScanTest, AFullDirectoryTableMarksOnlyDirectoriesNotReadToTheirEnd) {
  make_host_dir(host("e1"));
  make_host_dir(host("e2"));
  // More subdirectories than the table can take beside E1, E2 and BIG, so it fills up while BIG is
  // being read.
  for (int i = 0; i < 140; ++i) {
    char n[16];
    std::snprintf(n, sizeof n, "big/d%03d", i);
    make_host_dir(host(n));
  }
  start();
  DirEntry* e1 = term("C:\\E1");
  DirEntry* e2 = term("C:\\E2");
  DirEntry* big = term("C:\\BIG");
  ASSERT_TRUE(e1 && e2 && big);
  read_directory(e1);
  read_directory(e2);
  // Both directories were read to their end and are truly empty. Their count of 0 must not be
  // mistaken for an unfinished reading when the table fills up.
  ASSERT_EQ(e1->files_found, 0);
  ASSERT_FALSE(e1->flags & DIR_UNREAD);
  answer("\r");  // the popup of the full table
  read_directory(big);
  ASSERT_EQ(tables.tables_full & 1, 1);
  for (DirEntry* d : {e1, e2}) {
    EXPECT_EQ(d->files_found, 0) << d->path;
    EXPECT_FALSE(d->flags & DIR_INCOMPLETE) << d->path;
  }
  EXPECT_TRUE(big->flags & DIR_INCOMPLETE);
  // -1 marks a directory whose reading was broken off.
  EXPECT_EQ(big->files_found, -1);
  // D000 did get a record, but it was not read before the table was full, so it is marked as well.
  EXPECT_TRUE(dir_at("C:\\BIG\\D000")->flags & DIR_INCOMPLETE);
}

}  // namespace
