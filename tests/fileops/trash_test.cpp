// Erasing into the trash: where an erased file goes, what its .trashinfo
// says, names taken twice, a trash that cannot be made (the file stays),
// and the deletions that never go to the trash.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "support/drives_fixture.h"
#include "platform/dos.h"
#include "platform/trash.h"

namespace fs = std::filesystem;

namespace {

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct EncodeCase {
  const char* path;
  const char* encoded;
};

const EncodeCase kEncodings[] = {
    {"/tmp/plain-name_1.txt", "/tmp/plain-name_1.txt"},
    {"/tmp/a b", "/tmp/a%20b"},
    {"/x/R\xc3\xa9sum\xc3\xa9", "/x/R%C3%A9sum%C3%A9"},
    {"/x/100%#?", "/x/100%25%23%3F"},
    {"/x/(it's)!~*", "/x/(it's)!~*"},
};

TEST(TrashPath, PercentEncoding) {
  for (const EncodeCase& c : kEncodings) {
    char out[64];
    ASSERT_TRUE(trash_encode_path(c.path, out, sizeof out)) << c.path;
    EXPECT_STREQ(out, c.encoded);
  }
  char small[6];
  EXPECT_FALSE(trash_encode_path("/a b c", small, sizeof small));
}

class TrashTest : public ::testing::Test {
 protected:
  TempDir c;
  TempDir data;
  std::string old_data;
  bool had_data = false;
  void SetUp() override {
    if (const char* v = std::getenv("XDG_DATA_HOME")) had_data = true, old_data = v;
    setenv("XDG_DATA_HOME", data.path.c_str(), 1);
    ASSERT_EQ(start_drives("C=" + c.path, c.path), 0);
    set_trash_enabled(true);
  }
  void TearDown() override {
    set_trash_enabled(false);
    remove_critical_hook();
    if (had_data) setenv("XDG_DATA_HOME", old_data.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
  }
  std::string trash() const { return data.path + "/Trash"; }
};

TEST_F(TrashTest, AnErasedFileGoesToTheTrashWithItsInfo) {
  write_host_file(c.sub("Old Report.txt"), "first");
  EXPECT_EQ(dos_erase("C:\\OLDREP~1.TXT"), DOS_OK);
  EXPECT_FALSE(fs::exists(c.sub("Old Report.txt")));
  EXPECT_EQ(slurp(trash() + "/files/Old Report.txt"), "first");
  const std::string info = slurp(trash() + "/info/Old Report.txt.trashinfo");
  const std::string path = fs::canonical(c.path).string() + "/Old%20Report.txt";
  EXPECT_TRUE(std::regex_match(info, std::regex("\\[Trash Info\\]\nPath=" + path +
                                                "\nDeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n")))
      << info;
  // A second file of the same name takes another one in the trash.
  write_host_file(c.sub("Old Report.txt"), "third");
  EXPECT_EQ(dos_erase("C:\\OLDREP~1.TXT"), DOS_OK);
  EXPECT_EQ(slurp(trash() + "/files/Old Report.2.txt"), "third");
  EXPECT_NE(slurp(trash() + "/info/Old Report.2.txt.trashinfo").find("Path=" + path), std::string::npos);
  EXPECT_EQ(slurp(trash() + "/files/Old Report.txt"), "first");
}

TEST_F(TrashTest, WithoutATrashTheFileStays) {
  // The trash would have to be made below a file: it cannot be.
  write_host_file(data.sub("blocker"), "");
  setenv("XDG_DATA_HOME", data.sub("blocker/data").c_str(), 1);
  write_host_file(c.sub("keep.txt"), "kept");
  EXPECT_EQ(dos_erase("C:\\KEEP.TXT"), DOS_EACCES);
  EXPECT_EQ(slurp(c.sub("keep.txt")), "kept");
}

TEST_F(TrashTest, OnlyErasingUsesTheTrash) {
  write_host_file(c.sub("a.txt"), "a");
  write_host_file(c.sub("b.txt"), "b");
  EXPECT_EQ(dos_delete("C:\\A.TXT"), DOS_OK);  // the layer's own deletions
  EXPECT_FALSE(fs::exists(c.sub("a.txt")));
  EXPECT_FALSE(fs::exists(trash() + "/files/a.txt"));
  set_trash_enabled(false);
  EXPECT_EQ(dos_erase("C:\\B.TXT"), DOS_OK);  // trash off: deleted
  EXPECT_FALSE(fs::exists(c.sub("b.txt")));
  EXPECT_FALSE(fs::exists(trash() + "/files/b.txt"));
}

TEST_F(TrashTest, EraseRefusesWhatDeleteRefuses) {
  fs::create_directories(c.sub("dir"));
  EXPECT_EQ(dos_erase("C:\\DIR"), DOS_EACCES);
  EXPECT_EQ(dos_erase("C:\\NONE.TXT"), DOS_ENOFILE);
  EXPECT_TRUE(fs::is_directory(c.sub("dir")));
  EXPECT_FALSE(fs::exists(trash() + "/files/dir"));
}

}  // namespace

namespace {

// A file on another file system than the home trash goes to .Trash-UID at
// the top of its own (here /dev/shm, a file system of its own where it is
// there); what the test puts there is taken away again.
TEST_F(TrashTest, AFileOnAnotherFileSystemGoesToTheTrashAtItsTop) {
  struct stat shm, here;
  if (stat("/dev/shm", &shm) != 0 || stat(data.path.c_str(), &here) != 0 ||
      shm.st_dev == here.st_dev || !S_ISDIR(shm.st_mode)) {
    GTEST_SKIP() << "no /dev/shm on a file system of its own";
  }
  const std::string top = "/dev/shm/.Trash-" + std::to_string(getuid());
  const bool had_top = fs::exists(top);
  char dir_template[] = "/dev/shm/velk-trash-XXXXXX";
  ASSERT_NE(mkdtemp(dir_template), nullptr);
  const std::string dir = dir_template;
  const std::string name = std::string("moved ") + (dir.c_str() + 20) + ".txt";
  const std::string file = dir + "/" + name;
  write_host_file(file, "on tmpfs");
  EXPECT_EQ(trash_file(file.c_str()), 0);
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(slurp(top + "/files/" + name), "on tmpfs");
  const std::string info = slurp(top + "/info/" + name + ".trashinfo");
  char encoded[256];
  ASSERT_TRUE(trash_encode_path(file.c_str(), encoded, sizeof encoded));
  EXPECT_NE(info.find(std::string("\nPath=") + encoded + "\n"), std::string::npos) << info;
  EXPECT_EQ(fs::status(top).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_FALSE(fs::exists(data.path + "/Trash/files/" + name));
  fs::remove(top + "/files/" + name);
  fs::remove(top + "/info/" + name + ".trashinfo");
  fs::remove(dir);
  if (!had_top) {
    std::error_code ec;
    fs::remove(top + "/files", ec);
    fs::remove(top + "/info", ec);
    fs::remove(top, ec);
  }
}

}  // namespace
