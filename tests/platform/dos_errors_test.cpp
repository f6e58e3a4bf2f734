// Host errors as DOS results: the errno table, critical errors reaching
// the program's hook, injected faults (full disk, EIO, read-only media, a
// drive whose root vanished), the verify flag, special files that must not
// block, dates outside what DOS can hold, and the refusals DOS makes.
#include <gtest/gtest.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/dos_internal.h"
#include "platform/host.h"
#include "platform/platform.h"
#include "support/test_support.h"

namespace {

// Runs DOS requests against real files in a temporary directory and checks three things: the code
// returned, the critical error raised, and what the host file holds afterwards. The fixture maps
// that directory as C: and installs a hook that logs critical errors; hook_code reads the log and
// empties it, so a check belongs to the requests made since the log was last emptied. Faults are
// armed with host_fault after the setup that has to succeed, and stay armed until
// host_clear_faults. That call therefore comes before later requests that are meant to work.
struct HookCall {
  int code, drive;
};
// The hook is a plain function that gets a code and a drive and no context pointer, so its log has
// to live outside the fixture object.
std::vector<HookCall> g_hook_calls;
void record_hook(int code, int drive) { g_hook_calls.push_back({code, drive}); }

// GoogleTest builds a new fixture object for each test, so each one gets its own TempDir. The
// hook, the faults and the verify flag are not part of that object and must be reset by hand.
class DosErrors : public ::testing::Test {
 protected:
  TempDir t;
  void SetUp() override {
    // The log outlives the fixture, so calls left by an earlier test would otherwise be counted in
    // this one.
    g_hook_calls.clear();
    dos_set_critical_hook(record_hook);
    ASSERT_EQ(start_headless_pc("C=" + t.path, t.path), 0);
  }
  // Runs even when a failed ASSERT ends the test body early or the body ends with a fault still
  // armed. Without this reset an armed fault or a verify flag left on would change the results of
  // the tests that follow.
  void TearDown() override {
    host_clear_faults();
    dos_set_critical_hook(nullptr);
    dos_set_verify(0);
  }
  // The one critical error the last request raised (-1: none).
  int hook_code() {
    // Two or more calls also give -1, so a request that reported the same error twice would fail a
    // check that expects a critical code. A check that expects -1 cannot tell none from several.
    int code = g_hook_calls.size() == 1 ? g_hook_calls[0].code : -1;
    g_hook_calls.clear();
    return code;
  }
};

// Calls dos_fail directly, with no file involved, so a wrong row points at the mapping itself and
// not at the request that met the error.
TEST_F(DosErrors, ErrnoTable) {
  struct Row {
    int err;
    ErrAt at;
    int dos;
    int critical;  // -1: none
  };
  // The same errno can give different results depending on the place it came from. ENOENT is
  // DOS_ENOFILE for the last part of a path but DOS_ENOPATH for a parent, and EAGAIN is DOS_ENOMEM
  // when starting a program but a critical error elsewhere. A row with a critical code expects
  // DOS_EGENERAL as its result.
  const Row rows[] = {
      {ENOENT, ErrAt::last, DOS_ENOFILE, -1},      {ENOENT, ErrAt::parent, DOS_ENOPATH, -1},
      {ENOTDIR, ErrAt::last, DOS_ENOPATH, -1},     {ENAMETOOLONG, ErrAt::last, DOS_ENOPATH, -1},
      {ELOOP, ErrAt::last, DOS_ENOPATH, -1},       {EMFILE, ErrAt::last, DOS_EMFILE, -1},
      {ENFILE, ErrAt::last, DOS_EMFILE, -1},       {EACCES, ErrAt::last, DOS_EACCES, -1},
      {EPERM, ErrAt::last, DOS_EACCES, -1},        {EISDIR, ErrAt::last, DOS_EACCES, -1},
      {ENOTEMPTY, ErrAt::make_dir, DOS_EACCES, -1}, {EEXIST, ErrAt::make_dir, DOS_EACCES, -1},
      {EEXIST, ErrAt::create_new, DOS_EEXIST, -1}, {EBADF, ErrAt::last, DOS_EBADF, -1},
      {ENOMEM, ErrAt::last, DOS_ENOMEM, -1},       {EXDEV, ErrAt::last, DOS_EXDEV, -1},
      {ENOSPC, ErrAt::last, DOS_EDISKFULL, -1},    {EDQUOT, ErrAt::last, DOS_EDISKFULL, -1},
      {EROFS, ErrAt::last, DOS_EGENERAL, CRIT_WRITE_PROTECT},
      {ENOMEDIUM, ErrAt::last, DOS_EGENERAL, CRIT_NOT_READY},
      {ENXIO, ErrAt::last, DOS_EGENERAL, CRIT_NOT_READY},
      {ENODEV, ErrAt::last, DOS_EGENERAL, CRIT_NOT_READY},
      {ETIMEDOUT, ErrAt::last, DOS_EGENERAL, CRIT_NOT_READY},
      {ESTALE, ErrAt::last, DOS_EGENERAL, CRIT_NOT_READY},
      {ENOTCONN, ErrAt::last, DOS_EGENERAL, CRIT_NOT_READY},
      {EMEDIUMTYPE, ErrAt::last, DOS_EGENERAL, CRIT_UNKNOWN_MEDIUM},
      {EUCLEAN, ErrAt::last, DOS_EGENERAL, CRIT_UNKNOWN_MEDIUM},
      {EIO, ErrAt::last, DOS_EGENERAL, CRIT_GENERAL},
      // Starting a program: a file that is no program, and no room for it.
      {ENOEXEC, ErrAt::exec, DOS_EBADFMT, -1},     {EAGAIN, ErrAt::exec, DOS_ENOMEM, -1},
      {E2BIG, ErrAt::exec, DOS_ENOMEM, -1},        {ENOENT, ErrAt::exec, DOS_ENOFILE, -1},
      {EACCES, ErrAt::exec, DOS_EACCES, -1},
      // Elsewhere a host that cannot go on now is a device fault.
      {EAGAIN, ErrAt::last, DOS_EGENERAL, CRIT_GENERAL},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(dos_fail(r.err, 2, r.at), r.dos) << strerror(r.err);
    // Reading the log also empties it, so each row starts clean and a stray call from one row
    // cannot satisfy the next.
    EXPECT_EQ(hook_code(), r.critical) << strerror(r.err);
  }
}

TEST_F(DosErrors, CriticalErrorsFailTheRequestAndReachTheHook) {
  write_host_file(t.sub("file.txt"), "content");
  int h = -1;
  // Armed only after the host file is written, and cleared before the next open, which has to
  // succeed.
  host_fault(HostCall::open, EROFS, 0);
  EXPECT_EQ(dos_create("C:\\NEW.TXT", 0, &h), DOS_EGENERAL);
  EXPECT_EQ(hook_code(), CRIT_WRITE_PROTECT);
  host_clear_faults();

  ASSERT_EQ(dos_open("C:\\FILE.TXT", 0, &h), 0);
  host_fault(HostCall::read, EIO, 0);
  char buf[16];
  // Starts at a value the read cannot produce, so the 0 checked below proves that the failing call
  // stored a count.
  uint32_t done = 99;
  EXPECT_EQ(dos_read(h, buf, sizeof buf, &done), DOS_EGENERAL);
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(hook_code(), CRIT_GENERAL);
  host_clear_faults();
  dos_close(h);

  uint64_t free_bytes;
  host_fault(HostCall::statvfs, EMEDIUMTYPE, 0);
  EXPECT_EQ(dos_free_space(3, &free_bytes, nullptr, nullptr), DOS_EGENERAL);
  EXPECT_EQ(hook_code(), CRIT_UNKNOWN_MEDIUM);
  host_clear_faults();

  // Without a hook the request still fails.
  dos_set_critical_hook(nullptr);
  // The log cannot show anything here because no hook is installed; the returned code is the whole
  // check. TearDown clears this fault.
  host_fault(HostCall::open, EIO, 0);
  EXPECT_EQ(dos_open("C:\\FILE.TXT", 0, &h), DOS_EGENERAL);
}

TEST_F(DosErrors, DriveWhoseRootVanishedIsNotReady) {
  make_host_dir(t.sub("media/dir"));
  // Starts again with a second drive, whose root lies inside C: and can be removed while C: stays
  // usable. The hook from SetUp stays installed.
  ASSERT_EQ(start_headless_pc("C=" + t.path + ",A=" + t.sub("media"), t.path), 0);
  DosFindData dta;
  ASSERT_EQ(dos_find_first(&dta, "A:\\*.*", 0xFF), 0);  // names of A: are known now
  // rmdir takes only empty directories, so the inner one has to go before the root of A:.
  ASSERT_EQ(rmdir(t.sub("media/dir").c_str()), 0);
  ASSERT_EQ(rmdir(t.sub("media").c_str()), 0);
  uint64_t free_bytes;
  EXPECT_EQ(dos_free_space(1, &free_bytes, nullptr, nullptr), DOS_EGENERAL);
  ASSERT_EQ(g_hook_calls.size(), 1u);
  EXPECT_EQ(g_hook_calls[0].code, CRIT_NOT_READY);
  // The hook counts drives from 0, so A: is 0, while dos_free_space counts from 1 and keeps 0 for
  // the current drive. That is why the request above passes 1 for the same drive.
  EXPECT_EQ(g_hook_calls[0].drive, 0);
  g_hook_calls.clear();
  EXPECT_EQ(dos_find_first(&dta, "A:\\*.*", 0xFF), DOS_EGENERAL);
  EXPECT_EQ(hook_code(), CRIT_NOT_READY);
  // DIR was listed before it vanished. The answer must still be the drive error, not a success
  // from remembered names and not DOS_ENOPATH.
  EXPECT_EQ(dos_chdir("A:\\DIR"), DOS_EGENERAL);
  EXPECT_EQ(hook_code(), CRIT_NOT_READY);
  // An unmapped letter is invalid, not a drive error.
  EXPECT_EQ(dos_free_space(5, &free_bytes, nullptr, nullptr), DOS_EINVDRV);
  EXPECT_EQ(hook_code(), -1);
}

TEST_F(DosErrors, DiskFullIsAShortWriteThenAnError) {
  int h = -1;
  ASSERT_EQ(dos_create("C:\\BIG.DAT", 0, &h), 0);
  std::string data(100, 'z');
  uint32_t done = 0;
  // The last argument lets 40 bytes through before the error. The first write of 100 therefore
  // succeeds with a count of 40, and the second, with no room left, stores 0 and returns
  // DOS_EDISKFULL.
  host_fault(HostCall::write, ENOSPC, 40);
  EXPECT_EQ(dos_write(h, data.data(), 100, &done), 0);
  EXPECT_EQ(done, 40u);
  EXPECT_EQ(dos_write(h, data.data(), 100, &done), DOS_EDISKFULL);
  EXPECT_EQ(done, 0u);
  // A full disk is an ordinary error code and does not go through the critical hook.
  EXPECT_EQ(hook_code(), -1);
  host_clear_faults();
  EXPECT_EQ(dos_close(h), 0);
  EXPECT_EQ(read_host_file(t.sub("big.dat")), std::string(40, 'z'));
}

TEST_F(DosErrors, VerifyReadsBackEveryWrite) {
  int h = -1;
  uint32_t done = 0;
  ASSERT_EQ(dos_create("C:\\V.DAT", 0, &h), 0);
  dos_set_verify(1);
  EXPECT_EQ(dos_get_verify(), 1);
  ASSERT_EQ(dos_write(h, "checked", 7, &done), 0);
  EXPECT_EQ(done, 7u);
  // With verify on, a write also depends on fsync and pread. Failing each in turn shows that
  // either one turns the write into a critical error, although the bytes have already reached the
  // file.
  host_fault(HostCall::pread, EIO, 0);
  EXPECT_EQ(dos_write(h, "again", 5, &done), DOS_EGENERAL);
  EXPECT_EQ(hook_code(), CRIT_GENERAL);
  host_clear_faults();
  host_fault(HostCall::fsync, EIO, 0);
  EXPECT_EQ(dos_write(h, "again", 5, &done), DOS_EGENERAL);
  EXPECT_EQ(hook_code(), CRIT_GENERAL);
  host_clear_faults();
  // Verify off: nothing is read back.
  dos_set_verify(0);
  // The same fault that failed the verified write is armed again; success now shows that pread is
  // not called.
  host_fault(HostCall::pread, EIO, 0);
  EXPECT_EQ(dos_write(h, "!", 1, &done), 0);
  host_clear_faults();
  EXPECT_EQ(dos_close(h), 0);
  // Both writes reported as failed are in the file and moved the position on: 7 + 5 + 5 + 1 = 18
  // bytes.
  EXPECT_EQ(read_host_file(t.sub("v.dat")), "checkedagainagain!");
}

TEST_F(DosErrors, SpecialFilesAreEmptySystemFilesThatNeverBlock) {
  alarm(20);  // a request that blocks ends the test program instead of hanging it
  ASSERT_EQ(mkfifo(t.sub("pipe").c_str(), 0644), 0);
  ASSERT_EQ(symlink(t.sub("nowhere").c_str(), t.sub("broken").c_str()), 0);
  ASSERT_EQ(symlink("/dev/null", t.sub("device").c_str()), 0);
  write_host_file(t.sub("target.txt"), "12345");
  ASSERT_EQ(symlink(t.sub("target.txt").c_str(), t.sub("link.txt").c_str()), 0);
  int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  struct sockaddr_un addr = {};
  addr.sun_family = AF_UNIX;
  snprintf(addr.sun_path, sizeof addr.sun_path, "%s", t.sub("sock").c_str());
  // The host may refuse the socket, for instance on a file system without support for them; the
  // SOCK checks are then left out and the rest still runs.
  bool have_socket = bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;

  struct Want {
    uint8_t attr;
    uint32_t size;
  };
  std::vector<std::pair<std::string, Want>> want = {
      {"BROKEN", {DOS_ATTR_SYSTEM, 0}},
      {"DEVICE", {DOS_ATTR_SYSTEM, 0}},
      {"LINK.TXT", {DOS_ATTR_ARCHIVE, 5}},
      {"PIPE", {DOS_ATTR_SYSTEM, 0}},
      {"TARGET.TXT", {DOS_ATTR_ARCHIVE, 5}},
  };
  // Index 4 lies between PIPE and TARGET.TXT, which keeps the expected list in the name order the
  // search returns.
  if (have_socket) want.insert(want.begin() + 4, {"SOCK", {DOS_ATTR_SYSTEM, 0}});
  DosFindData dta;
  size_t i = 0;
  for (int err = dos_find_first(&dta, "C:\\*.*", 0xFF); err == 0; err = dos_find_next(&dta), ++i) {
    // Guards want[i] below: an unexpected extra entry ends the test instead of reading past the
    // list.
    ASSERT_LT(i, want.size());
    EXPECT_EQ(dta.name, want[i].first);
    EXPECT_EQ(dta.attr, want[i].second.attr) << dta.name;
    EXPECT_EQ(+dta.size, want[i].second.size) << dta.name;
  }
  EXPECT_EQ(i, want.size());
  int h = -1;
  for (const char* name : {"C:\\PIPE", "C:\\BROKEN", "C:\\DEVICE", "C:\\SOCK"}) {
    if (!have_socket && !strcmp(name, "C:\\SOCK")) continue;
    EXPECT_EQ(dos_open(name, 0, &h), DOS_EACCES) << name;
    EXPECT_EQ(dos_open(name, 1, &h), DOS_EACCES) << name;
    EXPECT_EQ(dos_create(name, 0, &h), DOS_EACCES) << name;
  }
  ASSERT_EQ(dos_open("C:\\LINK.TXT", 0, &h), 0);  // links are followed
  dos_close(h);
  close(sock);
  alarm(0);
}

TEST_F(DosErrors, TimesAreClampedToWhatDosHolds) {
  struct Case {
    int year, mon, day, hour, min, sec;
    uint16_t date, time;
  };
  // A date outside the range moves to the nearest end with its time: 1970 becomes 1980-01-01
  // 00:00:00, and 2200 becomes 2107-12-31 23:59:58. Seconds are stored in units of two, so 31
  // becomes 15, which reads back as 30.
  const Case cases[] = {
      {1970, 6, 1, 12, 0, 0, (0 << 9) | (1 << 5) | 1, 0},
      {2200, 3, 4, 5, 6, 7, (127 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29},
      {2024, 5, 17, 13, 45, 31, (44 << 9) | (5 << 5) | 17, (13 << 11) | (45 << 5) | 15},
  };
  for (const Case& c : cases) {
    write_host_file(t.sub("t.txt"), "");
    struct tm tm = {};
    tm.tm_year = c.year - 1900;
    tm.tm_mon = c.mon - 1;
    tm.tm_mday = c.day;
    tm.tm_hour = c.hour;
    tm.tm_min = c.min;
    tm.tm_sec = c.sec;
    tm.tm_isdst = -1;
    // UTIME_OMIT leaves the access time alone; only the modification time, the second element, is
    // set.
    struct timespec times[2] = {{0, UTIME_OMIT}, {mktime(&tm), 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, t.sub("t.txt").c_str(), times, 0), 0);
    DosFindData dta;
    ASSERT_EQ(dos_find_first(&dta, "C:\\T.TXT", 0), 0);
    // The unary plus makes a temporary value, so the macro binds its reference to that and not to
    // the field itself.
    EXPECT_EQ(+dta.date, c.date) << c.year;
    EXPECT_EQ(+dta.time, c.time) << c.year;
  }
  // Set through a handle: kept at close even after a later write.
  int h = -1;
  uint32_t done = 0;
  ASSERT_EQ(dos_open("C:\\T.TXT", 2, &h), 0);
  // This is 2000-02-29 08:30:20, the seconds field 10 standing for 20.
  uint16_t date = (20 << 9) | (2 << 5) | 29, time = (8 << 11) | (30 << 5) | 10;
  ASSERT_EQ(dos_set_file_time(h, date, time), 0);
  // On the host this write would move the modification time to now, so the chosen time must still
  // be in force when the handle is closed.
  ASSERT_EQ(dos_write(h, "x", 1, &done), 0);
  ASSERT_EQ(dos_close(h), 0);
  ASSERT_EQ(dos_open("C:\\T.TXT", 0, &h), 0);
  uint16_t got_date = 0, got_time = 0;
  ASSERT_EQ(dos_get_file_time(h, &got_date, &got_time), 0);
  EXPECT_EQ(got_date, date);
  EXPECT_EQ(got_time, time);
  dos_close(h);
}

// A date and time set through a handle is the moment mktime gives for it
// in the zone of the run: in zones east and west of UTC, in summer and
// winter time, on the days around the changes (outside the hour the clock
// skips or repeats), at the ends of DOS's range.
TEST_F(DosErrors, FileTimesAreLocalTimeInEveryZone) {
  struct Stamp {
    int year, mon, day, hour, min, sec;
  };
  // All seconds are even, because an odd one would lose a second in the DOS format and miss the
  // exact comparison with mktime.
  const Stamp kStamps[] = {
      {1980, 1, 1, 0, 0, 0},     {2024, 1, 15, 12, 30, 10}, {2024, 7, 15, 23, 59, 58},
      {2024, 3, 30, 23, 0, 0},   {2024, 3, 31, 4, 0, 0},    {2024, 10, 26, 23, 0, 0},
      {2024, 10, 27, 5, 0, 0},   {2107, 12, 31, 23, 59, 58}, {2000, 2, 29, 6, 7, 8},
      {2024, 3, 31, 1, 30, 0},   {2024, 3, 10, 3, 30, 0},   {2024, 4, 7, 3, 30, 0},
  };
  // In these POSIX strings the offset is what is added to local time to reach UTC, so a negative
  // number lies east. With EST5EDT, 2024-03-10 03:30 is already summer time and means 07:30 UTC.
  const char* kZones[] = {"UTC0", "CET-1CEST,M3.5.0,M10.5.0/3", "EST5EDT,M3.2.0,M11.1.0",
                          "<+0530>-5:30", "NZST-12NZDT,M9.5.0,M4.1.0/3"};
  const char* old = getenv("TZ");
  // Copied because a later setenv may invalidate the pointer from getenv; after this, old only
  // tells whether TZ was set.
  const std::string saved = old ? old : "";
  write_host_file(t.sub("z.txt"), "");
  for (const char* zone : kZones) {
    setenv("TZ", zone, 1);
    tzset();
    for (const Stamp& c : kStamps) {
      const uint16_t date = static_cast<uint16_t>(((c.year - 1980) << 9) | (c.mon << 5) | c.day);
      const uint16_t time = static_cast<uint16_t>((c.hour << 11) | (c.min << 5) | (c.sec / 2));
      int h = -1;
      ASSERT_EQ(dos_open("C:\\Z.TXT", 2, &h), 0);
      ASSERT_EQ(dos_set_file_time(h, date, time), 0);
      ASSERT_EQ(dos_close(h), 0);
      struct tm tm = {};
      tm.tm_year = c.year - 1900;
      tm.tm_mon = c.mon - 1;
      tm.tm_mday = c.day;
      tm.tm_hour = c.hour;
      tm.tm_min = c.min;
      tm.tm_sec = c.sec;
      // -1 lets mktime decide whether summer time applies on that day in the current zone.
      tm.tm_isdst = -1;
      struct stat st;
      ASSERT_EQ(stat(t.sub("z.txt").c_str(), &st), 0);
      EXPECT_EQ(st.st_mtime, mktime(&tm)) << zone << " " << c.year << "-" << c.mon << "-" << c.day
                                          << " " << c.hour << ":" << c.min;
    }
  }
  if (old)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

TEST_F(DosErrors, SizesBeyondFourGigabytes) {
  int fd = open(t.sub("huge.img").c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  const uint64_t size = (5ull << 30) + 123;
  // Extending with ftruncate writes no data, so on a file system with sparse files this takes
  // almost no space.
  ASSERT_EQ(ftruncate(fd, static_cast<off_t>(size)), 0);
  close(fd);
  DosFindData dta;
  ASSERT_EQ(dos_find_first(&dta, "C:\\HUGE.IMG", 0), 0);
  EXPECT_EQ(dos_find_size(&dta), size);
  // The 32-bit field keeps the low part: 5368709243 becomes 1073741947. The full size comes from
  // dos_find_size.
  EXPECT_EQ(+dta.size, static_cast<uint32_t>(size));
  int h = -1;
  int64_t pos = 0;
  ASSERT_EQ(dos_open("C:\\HUGE.IMG", 0, &h), 0);
  ASSERT_EQ(dos_seek(h, 0, 2, &pos), 0);
  EXPECT_EQ(static_cast<uint64_t>(pos), size);
  dos_close(h);
}

TEST_F(DosErrors, RefusalsAsDosMakesThem) {
  make_host_dir(t.sub("one/inner"));
  make_host_dir(t.sub("two"));
  make_host_dir(t.sub("d"));
  write_host_file(t.sub("one/f.txt"), "f");
  write_host_file(t.sub("two/g.txt"), "g");
  // D: is a directory inside C:, so the host could do the rename between them; DOS_EXDEV has to
  // come from the drive letters.
  ASSERT_EQ(start_headless_pc("C=" + t.path + ",D=" + t.sub("d"), t.path), 0);
  struct Case {
    const char* what;
    int got, want;
  };
  int h = -1;
  // The requests run while the array is being built, in the order written. Each is expected to be
  // refused, so the tree stays as set up for the next one.
  const Case cases[] = {
      {"dir to another parent", dos_rename("C:\\ONE\\INNER", "C:\\TWO\\INNER"), DOS_EACCES},
      {"onto an existing name", dos_rename("C:\\ONE\\F.TXT", "C:\\TWO\\G.TXT"), DOS_EACCES},
      {"to another drive", dos_rename("C:\\ONE\\F.TXT", "D:\\F.TXT"), DOS_EXDEV},
      {"missing source", dos_rename("C:\\ONE\\NO.TXT", "C:\\ONE\\YES.TXT"), DOS_ENOFILE},
      {"delete a directory", dos_delete("C:\\ONE"), DOS_EACCES},
      {"delete missing", dos_delete("C:\\ONE\\NO.TXT"), DOS_ENOFILE},
      {"delete in missing dir", dos_delete("C:\\NO\\F.TXT"), DOS_ENOPATH},
      {"rmdir not empty", dos_rmdir("C:\\ONE"), DOS_EACCES},
      {"mkdir existing", dos_mkdir("C:\\TWO"), DOS_EACCES},
      {"mkdir in missing dir", dos_mkdir("C:\\NO\\NEW"), DOS_ENOPATH},
      {"create new existing", dos_create_new("C:\\TWO\\G.TXT", 0, &h), DOS_EEXIST},
      {"open a directory", dos_open("C:\\TWO", 0, &h), DOS_EACCES},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  EXPECT_EQ(dos_chdir("C:\\ONE\\INNER"), 0);
  // INNER is empty, so the refusal can come only from its being the current directory. Going back
  // to the root afterwards frees it for the rename.
  EXPECT_EQ(dos_rmdir("C:\\ONE\\INNER"), DOS_ECURDIR);
  EXPECT_EQ(dos_chdir("C:\\"), 0);
  // Within its parent a directory may be renamed; files move between directories.
  EXPECT_EQ(dos_rename("C:\\ONE\\INNER", "C:\\ONE\\OUTER"), 0);
  EXPECT_EQ(dos_rename("C:\\ONE\\F.TXT", "C:\\TWO\\F.TXT"), 0);
  EXPECT_EQ(read_host_file(t.sub("two/f.txt")), "f");
  EXPECT_EQ(dos_rmdir("C:\\ONE\\OUTER"), 0);
  // Works now because F.TXT has moved to TWO and OUTER is gone; earlier the same call was refused
  // as not empty.
  EXPECT_EQ(dos_rmdir("C:\\ONE"), 0);
}

TEST_F(DosErrors, HandlesRunOutAndZeroWriteTruncates) {
  write_host_file(t.sub("f.txt"), "0123456789");
  std::vector<int> handles;
  int h = -1, err = 0;
  while ((err = dos_open("C:\\F.TXT", 0, &h)) == 0 && handles.size() < 100) handles.push_back(h);
  // The limit of 100 in the loop keeps the test finite if handles never run out; err would then be
  // 0 and fail here.
  EXPECT_EQ(err, DOS_EMFILE);
  EXPECT_GE(handles.size(), 10u);
  for (int each : handles) EXPECT_EQ(dos_close(each), 0);

  ASSERT_EQ(dos_open("C:\\F.TXT", 2, &h), 0);
  int64_t pos = 0;
  uint32_t done = 1;
  ASSERT_EQ(dos_seek(h, 4, 0, &pos), 0);
  // A write of no bytes sets the end of the file at the current position, so after the seek to 4
  // only "0123" remains.
  ASSERT_EQ(dos_write(h, "", 0, &done), 0);
  EXPECT_EQ(done, 0u);
  dos_close(h);
  EXPECT_EQ(read_host_file(t.sub("f.txt")), "0123");
}

// The calls behind seeking and a write of nothing failing: the request
// fails with the drive error, the file keeps every byte.
TEST_F(DosErrors, FailedSeeksAndTruncationsKeepTheFile) {
  write_host_file(t.sub("f.txt"), "0123456789");
  const struct {
    HostCall call;
    int whence;  // the seek made first (-1: none)
    bool truncate;
  } cases[] = {
      {HostCall::ftruncate, -1, true},  // the write of nothing that sets the end
      {HostCall::lseek, -1, true},      // where that write stands
      {HostCall::lseek, 0, false},      // a seek from the start
      {HostCall::fstat, 2, false},      // a seek from the end needs the size
  };
  for (const auto& k : cases) {
    int h = -1;
    ASSERT_EQ(dos_open("C:\\F.TXT", 2, &h), 0);
    int64_t pos = 0;
    // Made before the fault is armed, since lseek is itself one of the calls that fail. Position 4
    // also makes a wrong truncation visible, as the file would shrink from its ten bytes.
    ASSERT_EQ(dos_seek(h, 4, 0, &pos), 0);
    g_hook_calls.clear();
    host_fault(k.call, EIO, 0);
    if (k.whence >= 0) {
      EXPECT_EQ(dos_seek(h, 1, k.whence, &pos), DOS_EGENERAL) << static_cast<int>(k.call);
    }
    if (k.truncate) {
      uint32_t done = 1;
      EXPECT_EQ(dos_write(h, "", 0, &done), DOS_EGENERAL) << static_cast<int>(k.call);
    }
    EXPECT_EQ(hook_code(), CRIT_GENERAL) << static_cast<int>(k.call);
    host_clear_faults();
    EXPECT_EQ(dos_close(h), 0);
    EXPECT_EQ(read_host_file(t.sub("f.txt")), "0123456789") << static_cast<int>(k.call);
  }
}

// The major version is in the low byte and the minor in the high byte: 0x1E03 is 3.30 and 0x0B02
// is 2.11. The second call shows that a changed variable takes effect within the same process.
TEST(DosVersion, DefaultAndChosen) {
  unsetenv("VELK_DOS_VERSION");
  EXPECT_EQ(dos_version(), 0x1E03);
  setenv("VELK_DOS_VERSION", "2.11", 1);
  EXPECT_EQ(dos_version(), 0x0B02);
  unsetenv("VELK_DOS_VERSION");
}

}  // namespace
