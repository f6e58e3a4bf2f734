// Host calls failing under the commands of the list, one kind of call at a
// time: each command tells the user in a popup of its own words (or, where
// the failure harms nothing, finishes), and nothing on disk is lost or
// half-written.
//
//   C:\SRC\A.TXT    3000 bytes of 'a' (the cursor stands on it)
//   C:\DST\A.TXT    "old" (owned by uid 1000 when the test runs as root)
//   C:\OTHER\       on disk, not listed, its names not yet read
//   D:\             empty
#include "copy_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "fileops/move_erase.h"
#include "dos/dos_state.h"

namespace {

const std::string kSource(3000, 'a');

struct Matrix : CopyTest {
  void arrange() {
    std::filesystem::remove_all(host("c"));
    std::filesystem::remove_all(host("d"));
    CopyTest::SetUp();
    put("c/src/a.txt", kSource);
    put("c/dst/a.txt", "old");
    if (geteuid() == 0) {
      ASSERT_EQ(chown(host("c/dst/a.txt").c_str(), 1000, 1000), 0);
    }
    make_host_dir(host("c/other"));
    start();
    paint();
    cursor_on(entry(src, "A.txt"));
  }
  // Every file as the arrangement left it, nothing beside them.
  void expect_untouched(const char* what) {
    EXPECT_TRUE(read_host_file(host("c/src/a.txt")) == kSource) << what;
    EXPECT_EQ(read_host_file(host("c/dst/a.txt")), "old") << what;
    EXPECT_EQ(listing("c/src"), std::vector<std::string>{"a.txt"}) << what;
    EXPECT_EQ(listing("c/dst"), std::vector<std::string>{"a.txt"}) << what;
    EXPECT_TRUE(listing("c/other").empty()) << what;
    EXPECT_EQ(listing("c"), (std::vector<std::string>{"dst", "other", "src"})) << what;
    EXPECT_TRUE(listing("d").empty()) << what;
  }
};

struct MatrixCase {
  const char* what;
  HostCall call;
  int err;
  long after;  // calls that go through first
  char letter;
  std::vector<const char*> answers;
  const char* popup;  // a text of the popup that tells it ("" for none)
  enum { kUntouched, kCopiedToOther, kBackedUp } outcome;
  bool root_only;
  mode_t target_mode = 0;  // the old target's permission, when not the usual
};

TEST_F(Matrix, EveryKindOfHostCallFailingLosesNothingAndIsTold) {
  const MatrixCase cases[] = {
      {"copy, stat of the target", HostCall::stat, EIO, 0, 'C', {"C:\\DST\r", "Y", "\r"},
       "open failure from copy", MatrixCase::kUntouched, false},
      {"copy, lstat in the lookup", HostCall::lstat, EIO, 0, 'C', {"C:\\DST\r", "\r"},
       "Copy failed, drive not ready.", MatrixCase::kUntouched, false},
      {"copy, reading a directory not read before", HostCall::readdir, EIO, 0, 'C',
       {"C:\\OTHER\r", "\r"}, "Copy failed, drive not ready.", MatrixCase::kUntouched, false},
      {"copy, fstat of the opened source", HostCall::fstat, EIO, 0, 'C', {"C:\\DST\r", "Y", "\r"},
       "open failure from copy", MatrixCase::kUntouched, false},
      // A target the umask would narrow: the new file is given its bits.
      {"copy, the new file's permission", HostCall::chmod, EIO, 0, 'C', {"C:\\DST\r", "Y", "\r"},
       "open failure from copy", MatrixCase::kUntouched, false, 0666},
      {"copy, the new file's owner", HostCall::chown, EIO, 0, 'C', {"C:\\DST\r", "Y", "\r"},
       "open failure from copy", MatrixCase::kUntouched, true},
      {"copy, the source's date and time", HostCall::utime, EIO, 0, 'C', {"C:\\DST\r", "Y", "\r"},
       "A.txt not copied,", MatrixCase::kUntouched, false},
      {"copy, making the missing target directory", HostCall::mkdir, EIO, 0, 'C',
       {"C:\\NEWD\r", "Y", "\r"}, "Make directory failed", MatrixCase::kUntouched, false},
      // Closing a directory after reading it whole harms nothing.
      {"copy, closing a directory read", HostCall::closedir, EIO, 0, 'C', {"C:\\OTHER\r"}, "",
       MatrixCase::kCopiedToOther, false},
      {"backup, clearing the source's archive bit", HostCall::setxattr, EIO, 0, 'B',
       {"D:\\\r", "\r"}, "archive bit could not be cleared", MatrixCase::kBackedUp, false},
      {"view, the size of the file", HostCall::fstat, EIO, 0, 'V', {"\r", "\x1b"},
       "Cannot open:", MatrixCase::kUntouched, false},
      {"view, seeking in the file", HostCall::lseek, EIO, 0, 'V', {"\r", "\r", "\x1b"},
       "Cannot open:", MatrixCase::kUntouched, false},
      // A drive error at the lookup of the new name ends Rename without a
      // word of its own.
      {"rename, the lookup of the new name", HostCall::lstat, EIO, 0, 'R', {"Q.TXT\r", "\r"},
       "", MatrixCase::kUntouched, false},
      {"erase, the lookup of the file", HostCall::lstat, EIO, 0, 'E', {"Y", "\r"},
       "Erase failed for:", MatrixCase::kUntouched, false},
  };
  const mode_t old_mask = umask(022);
  for (const MatrixCase& k : cases) {
    if (k.root_only && geteuid() != 0) continue;
    arrange();
    if (k.target_mode) chmod(host("c/dst/a.txt").c_str(), k.target_mode);
    const Tables before = tables_now();
    host_fault(k.call, k.err, k.after);
    const std::vector<const char*>& a = k.answers;
    switch (a.size()) {
      case 1: press(k.letter, {a[0]}); break;
      case 2: press(k.letter, {a[0], a[1]}); break;
      default: press(k.letter, {a[0], a[1], a[2]}); break;
    }
    host_clear_faults();
    const std::string shown = waits();
    if (k.popup[0]) {
      EXPECT_NE(shown.find(k.popup), std::string::npos) << k.what << "\n" << shown;
    }
    EXPECT_EQ(dos.drive_error, 255) << k.what;
    switch (k.outcome) {
      case MatrixCase::kUntouched:
        expect_untouched(k.what);
        EXPECT_EQ(tables_now(), before) << k.what;
        EXPECT_EQ(message().find(" done"), std::string::npos) << k.what << message();
        break;
      case MatrixCase::kCopiedToOther:
        EXPECT_TRUE(read_host_file(host("c/other/a.txt")) == kSource) << k.what;
        EXPECT_EQ(listing("c/other"), std::vector<std::string>{"a.txt"}) << k.what;
        EXPECT_NE(message().find("Copy done"), std::string::npos) << k.what;
        break;
      case MatrixCase::kBackedUp:
        EXPECT_TRUE(read_host_file(host("d/a.txt")) == kSource) << k.what;
        EXPECT_EQ(listing("d"), std::vector<std::string>{"a.txt"}) << k.what;
        // The bit could not be cleared: the source still needs backing up.
        EXPECT_EQ(dos_attr("C:\\SRC\\A.TXT") & DOS_ATTR_ARCHIVE, DOS_ATTR_ARCHIVE) << k.what;
        EXPECT_EQ(message().find("Copy done"), std::string::npos) << k.what;
        break;
    }
  }
  umask(old_mask);
}

// A copy whose bytes are in place but whose attributes could not be given:
// the user is told, the copy is complete.
TEST_F(Matrix, AttributesThatCannotBeGivenAreTold) {
  const mode_t old_mask = umask(022);
  arrange();
  ASSERT_EQ(dos_set_attr("C:\\SRC\\A.TXT", DOS_ATTR_READONLY | DOS_ATTR_ARCHIVE), DOS_OK);
  entry(src, "A.txt")->attr = DOS_ATTR_READONLY | DOS_ATTR_ARCHIVE;
  // The new file is made with its permission (the umask takes nothing
  // from 0644): the one chmod is the one that makes the copy read-only.
  host_fault(HostCall::chmod, EIO, 0);
  press('C', {"C:\\OTHER\r", "\r"});
  host_clear_faults();
  const std::string shown = waits();
  EXPECT_NE(shown.find("A.txt copied, but its"), std::string::npos) << shown;
  EXPECT_NE(shown.find("attributes could not be set"), std::string::npos) << shown;
  EXPECT_TRUE(read_host_file(host("c/other/a.txt")) == kSource);
  EXPECT_EQ(listing("c/other"), std::vector<std::string>{"a.txt"});
  EXPECT_EQ(dos.drive_error, 255);
  chmod(host("c/src/a.txt").c_str(), 0644);
  umask(old_mask);
}

}  // namespace
