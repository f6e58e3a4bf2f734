// Attributes: read-only from the owner's write permission, hidden, system
// and archive from user.DOSATTRIB in its text and binary forms, the archive
// bit coming back after a change on the host, and refusals where the file
// system keeps no extended attributes.
#include <gtest/gtest.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/host.h"
#include "platform/platform.h"
#include "support/test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A directory where user extended attributes work, or why not.
bool xattrs_work(const std::string& dir, std::string* why) {
  std::string probe = dir + "/.probe";
  write_host_file(probe, "");
  int rc = setxattr(probe.c_str(), "user.velk.probe", "1", 1, 0);
  int err = errno;
  unlink(probe.c_str());
  if (rc != 0) *why = std::string("no user extended attributes here: ") + strerror(err);
  return rc == 0;
}

class DosAttrs : public ::testing::Test {
 protected:
  TempDir t;
  void SetUp() override {
    std::string why;
    if (!xattrs_work(t.path, &why)) GTEST_SKIP() << why;
    ASSERT_EQ(start_headless_pc("C=" + t.path, t.path), 0);
  }
  void TearDown() override { host_clear_faults(); }
  std::string file(const std::string& name, const std::string& content = "x") {
    write_host_file(t.sub(name), content);
    return t.sub(name);
  }
  static void set_raw(const std::string& path, const Bytes& b) {
    ASSERT_EQ(setxattr(path.c_str(), "user.DOSATTRIB", b.data(), b.size(), 0), 0);
  }
  static Bytes raw(const std::string& path) {
    uint8_t buf[256];
    ssize_t n = getxattr(path.c_str(), "user.DOSATTRIB", buf, sizeof buf);
    return n < 0 ? Bytes{} : Bytes(buf, buf + n);
  }
  static int attr(const char* dos) {
    uint8_t a = 0;
    int err = dos_get_attr(dos, &a);
    return err ? -err : a;
  }
};

Bytes text(const char* s) { return Bytes(s, s + strlen(s)); }

TEST_F(DosAttrs, DefaultsWithoutExtendedAttribute) {
  file("plain.txt");
  file(".dotfile");
  make_host_dir(t.sub("dir"));
  chmod(file("ro.txt").c_str(), 0444);
  EXPECT_EQ(attr("C:\\PLAIN.TXT"), DOS_ATTR_ARCHIVE);
  EXPECT_EQ(attr("C:\\DOTFIL~1"), DOS_ATTR_ARCHIVE | DOS_ATTR_HIDDEN);
  EXPECT_EQ(attr("C:\\DIR"), DOS_ATTR_DIR);
  EXPECT_EQ(attr("C:\\RO.TXT"), DOS_ATTR_ARCHIVE | DOS_ATTR_READONLY);
}

TEST_F(DosAttrs, ReadsTextAndBinaryForms) {
  struct Case {
    const char* name;
    Bytes value;
    int expected;
  };
  const std::vector<Case> cases = {
      {"text.a", text("0x22"), DOS_ATTR_HIDDEN | DOS_ATTR_ARCHIVE},
      {"textnul.a", Bytes{'0', 'x', '4', 0}, DOS_ATTR_SYSTEM},
      // version 1: version, level, then the attribute at info+0
      {"v1.a", Bytes{1, 0, 1, 0, 0x06, 0, 0, 0, 0, 0, 0, 0}, DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM},
      // version 3: valid flags at info+0, attribute at info+4
      {"v3.a", Bytes{3, 0, 3, 0, 1, 0, 0, 0, 0x02, 0, 0, 0, 0, 0, 0, 0}, DOS_ATTR_HIDDEN},
      {"v5.a", Bytes{5, 0, 5, 0, 1, 0, 0, 0, 0x20, 0, 0, 0}, DOS_ATTR_ARCHIVE},
      // the hex text, its NUL, padding, then a version 4 value
      {"v4txt.a", Bytes{'0', 'x', '4', 0, 4, 0, 4, 0, 1, 0, 0, 0, 0x04, 0, 0, 0}, DOS_ATTR_SYSTEM},
      // an empty hex text (its NUL), version at 2, level at 4, the version 4
      // info from 8: valid flags, then the attribute at 12
      {"v4nul.a", Bytes{0, 0, 4, 0, 4, 0, 0, 0, 1, 0, 0, 0, 0x22, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0},
       DOS_ATTR_HIDDEN | DOS_ATTR_ARCHIVE},
  };
  for (const Case& c : cases) set_raw(file(c.name), c.value);
  for (const Case& c : cases)
    EXPECT_EQ(attr((std::string("C:\\") + c.name).c_str()), c.expected) << c.name;
}

TEST_F(DosAttrs, WritesTextFormOrPatchesBinaryInPlace) {
  std::string plain = file("plain.txt");
  ASSERT_EQ(dos_set_attr("C:\\PLAIN.TXT", DOS_ATTR_HIDDEN | DOS_ATTR_ARCHIVE), 0);
  EXPECT_EQ(raw(plain), text("0x22"));  // no NUL
  EXPECT_EQ(attr("C:\\PLAIN.TXT"), DOS_ATTR_HIDDEN | DOS_ATTR_ARCHIVE);

  std::string v3 = file("v3.a");
  Bytes b3 = {3, 0, 3, 0, 1, 0, 0, 0, 0x20, 0, 0, 0, 9, 9, 9, 9};
  set_raw(v3, b3);
  ASSERT_EQ(dos_set_attr("C:\\V3.A", DOS_ATTR_SYSTEM | DOS_ATTR_ARCHIVE), 0);
  b3[8] = 0x24;
  EXPECT_EQ(raw(v3), b3);

  std::string v1 = file("v1.a");
  Bytes b1 = {1, 0, 1, 0, 0x20, 0, 0, 0, 7, 7};
  set_raw(v1, b1);
  ASSERT_EQ(dos_set_attr("C:\\V1.A", DOS_ATTR_HIDDEN), 0);
  b1[4] = 0x02;
  EXPECT_EQ(raw(v1), b1);
  EXPECT_EQ(attr("C:\\V1.A"), DOS_ATTR_HIDDEN);

  // Text before a binary value: both say the new attribute afterwards.
  std::string pre = file("pre.a");
  set_raw(pre, Bytes{'0', 'x', '4', 0, 4, 0, 4, 0, 1, 0, 0, 0, 0x04, 0, 0, 0, 5, 5});
  ASSERT_EQ(dos_set_attr("C:\\PRE.A", DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM | DOS_ATTR_ARCHIVE), 0);
  EXPECT_EQ(raw(pre),
            (Bytes{'0', 'x', '2', '6', 0, 0, 4, 0, 4, 0, 0, 0, 1, 0, 0, 0, 0x26, 0, 0, 0, 5, 5}));
  EXPECT_EQ(attr("C:\\PRE.A"), DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM | DOS_ATTR_ARCHIVE);

  // After an empty hex text: the attribute field changes, nothing else.
  std::string empty = file("empty.a");
  Bytes b5 = {0, 0, 5, 0, 5, 0, 0, 0, 1, 0, 0, 0, 0x22, 0, 0, 0, 3, 3, 3, 3, 3, 3, 3, 3};
  set_raw(empty, b5);
  ASSERT_EQ(dos_set_attr("C:\\EMPTY.A", DOS_ATTR_SYSTEM), 0);
  b5[12] = 0x04;
  EXPECT_EQ(raw(empty), b5);
  EXPECT_EQ(attr("C:\\EMPTY.A"), DOS_ATTR_SYSTEM);

  // A value of no known form is never overwritten; "normal" goes when a bit is set.
  std::string odd = file("odd.a");
  set_raw(odd, text("garbage"));
  EXPECT_EQ(attr("C:\\ODD.A"), DOS_ATTR_ARCHIVE);
  EXPECT_EQ(dos_set_attr("C:\\ODD.A", DOS_ATTR_HIDDEN), DOS_EACCES);
  EXPECT_EQ(raw(odd), text("garbage"));
  std::string normal = file("normal.a");
  set_raw(normal, text("0x80"));
  ASSERT_EQ(dos_set_attr("C:\\NORMAL.A", DOS_ATTR_ARCHIVE), 0);
  EXPECT_EQ(raw(normal), text("0x20"));
}

TEST_F(DosAttrs, ReadOnlyIsTheOwnerWritePermission) {
  std::string f = file("f.txt");
  ASSERT_EQ(dos_set_attr("C:\\F.TXT", DOS_ATTR_READONLY | DOS_ATTR_HIDDEN | DOS_ATTR_ARCHIVE), 0);
  struct stat st;
  ASSERT_EQ(stat(f.c_str(), &st), 0);
  EXPECT_FALSE(st.st_mode & S_IWUSR);
  EXPECT_EQ(attr("C:\\F.TXT"), DOS_ATTR_READONLY | DOS_ATTR_HIDDEN | DOS_ATTR_ARCHIVE);
  // A read-only file is neither opened for writing nor deleted.
  int h = -1;
  EXPECT_EQ(dos_open("C:\\F.TXT", 2, &h), DOS_EACCES);
  EXPECT_EQ(dos_delete("C:\\F.TXT"), DOS_EACCES);
  ASSERT_EQ(dos_set_attr("C:\\F.TXT", DOS_ATTR_ARCHIVE), 0);
  ASSERT_EQ(stat(f.c_str(), &st), 0);
  EXPECT_TRUE(st.st_mode & S_IWUSR);
  EXPECT_EQ(attr("C:\\F.TXT"), DOS_ATTR_ARCHIVE);
  EXPECT_EQ(dos_set_attr("C:\\F.TXT", DOS_ATTR_DIR), DOS_EACCES);
}

TEST_F(DosAttrs, ArchiveBitReturnsAfterAHostEdit) {
  std::string f = file("backup.txt", "first");
  ASSERT_EQ(dos_set_attr("C:\\BACKUP.TXT", 0), 0);
  EXPECT_EQ(attr("C:\\BACKUP.TXT"), 0);
  EXPECT_EQ(attr("C:\\BACKUP.TXT"), 0);  // reading does not change it
  // Changed on the host (a different time and size).
  write_host_file(f, "second version");
  struct timespec later[2] = {{0, UTIME_OMIT}, {time(nullptr) + 10, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, f.c_str(), later, 0), 0);
  EXPECT_EQ(attr("C:\\BACKUP.TXT"), DOS_ATTR_ARCHIVE);

  // Written through DOS: needs backing up again too, even when the time
  // and size come out as they were.
  ASSERT_EQ(dos_set_attr("C:\\BACKUP.TXT", DOS_ATTR_HIDDEN), 0);
  struct stat before;
  ASSERT_EQ(stat(f.c_str(), &before), 0);
  int h = -1;
  uint32_t done = 0;
  ASSERT_EQ(dos_open("C:\\BACKUP.TXT", 1, &h), 0);
  ASSERT_EQ(dos_write(h, "SECOND", 6, &done), 0);
  ASSERT_EQ(dos_close(h), 0);
  struct timespec same[2] = {{0, UTIME_OMIT}, before.st_mtim};
  ASSERT_EQ(utimensat(AT_FDCWD, f.c_str(), same, 0), 0);
  EXPECT_EQ(attr("C:\\BACKUP.TXT"), DOS_ATTR_ARCHIVE | DOS_ATTR_HIDDEN);
}

TEST_F(DosAttrs, NoExtendedAttributesRefusesHiddenSystemArchive) {
  file("plain.txt");
  host_fault(HostCall::getxattr, ENOTSUP, 0);
  host_fault(HostCall::setxattr, ENOTSUP, 0);
  EXPECT_EQ(attr("C:\\PLAIN.TXT"), DOS_ATTR_ARCHIVE);
  EXPECT_EQ(dos_set_attr("C:\\PLAIN.TXT", DOS_ATTR_HIDDEN | DOS_ATTR_ARCHIVE), DOS_EACCES);
  EXPECT_EQ(dos_set_attr("C:\\PLAIN.TXT", 0), DOS_EACCES);
  // What the defaults already say needs nothing written.
  EXPECT_EQ(dos_set_attr("C:\\PLAIN.TXT", DOS_ATTR_ARCHIVE | DOS_ATTR_READONLY), 0);
  EXPECT_EQ(attr("C:\\PLAIN.TXT"), DOS_ATTR_ARCHIVE | DOS_ATTR_READONLY);
}

}  // namespace
