// Paths over real temporary drives: tidying, joining, resolving a typed
// target, testing for a directory and making directories with their
// parents.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/drives_fixture.h"
#include "screen/cursor_entry.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "screen/layout.h"
#include "support/table_records.h"
#include "support/test_support.h"
#include "tables/drives.h"
#include "tables/scan.h"
#include "tables/tables.h"
#include "screen/screen_state.h"
#include "tables/tables_state.h"

namespace {

bool host_is_dir(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string tidied(std::string in) {
  std::vector<char> buf(in.begin(), in.end());
  buf.push_back('\0');
  tidy_path(buf.data());
  return buf.data();
}

TEST(TidyPath, CutsBlanksDoubledAndTrailingMarksButKeepsARoot) {
  const std::string a70(70, 'A');
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"C:\\", "C:\\"},
      {"C:\\.", "C:\\"},
      {"C:\\DOS\\", "C:\\DOS"},
      {"C:\\DOS\\..", "C:\\DOS"},
      {"C:\\ D O S \\ . ", "C:\\DOS"},
      {"C:\\\\\\DOS\\\\SUB", "C:\\DOS\\SUB"},
      {"C:\\ \\DOS\\ \\ \\SUB", "C:\\DOS\\SUB"},
      {"C:", "C:"},
      {"", ""},
      {"C:\\" + std::string(77, 'B'), "C:\\" + std::string(71, 'B')},
      // Cut at 74 before anything else: what lay behind is gone even though
      // the blanks taken out later would have made room for it.
      {"C:\\" + a70 + "\\ BCDEF", "C:\\" + a70},
  };
  for (const Case& c : cases) EXPECT_EQ(tidied(c.in), c.out) << c.in;
}

TEST(JoinPath, JoinsFixedWidthNameFields) {
  struct Fields {
    char name[8];
    char ext[3];
    char after[5];
  };
  const Fields full = {{'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}, {'T', 'X', 'T'}, "JUNK"};
  EXPECT_STREQ(join_path("C:\\", "A", "   "), "C:\\A");
  EXPECT_STREQ(join_path("C:\\DOS", "Format", "   "), "C:\\DOS\\Format");
  EXPECT_STREQ(join_path("c:\\dos", "Readme", "txt"), "C:\\dos\\Readme.txt");
  EXPECT_STREQ(join_path("C:\\D", full.name, full.ext), "C:\\D\\ABCDEFGH.TXT");
  EXPECT_STREQ(join_path("C:\\DOS", "*", "*"), "C:\\DOS\\*.*");
  // An overlong directory cannot push the result past the path limit.
  std::string deep = "C:\\" + std::string(120, 'X');
  EXPECT_EQ(std::string(join_path(deep.c_str(), "NAME", "EXT")).size(), size_t{kMaxPathLen});
}

// Drive C is a temporary directory with SUB\DEEP and a file; the program
// stands in C:\SUB. Drive D is a second, empty directory; drive E's host
// directory does not exist (a drive that is not ready).
class PathsOnDrives : public ::testing::Test {
 protected:
  TempDir c, d;
  void SetUp() override {
    make_host_dir(c.sub("sub/deep"));
    write_host_file(c.sub("file.txt"), "x");
    ASSERT_EQ(start_drives("C=" + c.path + ",D=" + d.path + ",E=" + d.sub("missing"), c.sub("sub")),
              0);
    ASSERT_EQ(read_drive_info(3), DriveRead::kRead);
    ASSERT_STREQ(tables.drive_table[3].cwd, "C:\\SUB");
  }
  void TearDown() override { remove_critical_hook(); }

  std::string dos_cwd(int drive) {
    char out[64] = "?";
    dos_get_cwd(static_cast<uint8_t>(drive), out);
    return out;
  }
};

TEST_F(PathsOnDrives, ResolveTargetGivesFullPathsAndTellsDirectoriesApart) {
  struct Case {
    std::string text;
    Resolved result;
    std::string out;
  };
  const Case cases[] = {
      {"\\", Resolved::kDirectory, "C:\\"},
      {"\\SUB\\DEEP", Resolved::kDirectory, "C:\\SUB\\DEEP"},
      {"DEEP", Resolved::kDirectory, "C:\\SUB\\DEEP"},
      {"deep\\", Resolved::kDirectory, "C:\\SUB\\DEEP"},
      {"C:", Resolved::kDirectory, "C:\\SUB"},
      {"C:DEEP", Resolved::kDirectory, "C:\\SUB\\DEEP"},
      {"c:\\", Resolved::kDirectory, "C:\\"},
      {"..", Resolved::kDirectory, "C:\\SUB"},
      {"D:", Resolved::kDirectory, "D:\\"},
      {"D:\\NONE", Resolved::kNotDirectory, "D:\\NONE"},
      {"\\FILE.TXT", Resolved::kNotDirectory, "C:\\FILE.TXT"},
      {"Q:\\X", Resolved::kRefused, ""},
      {"1:X", Resolved::kRefused, ""},
      // Only the letters A to Z name drives: the characters after Z do not.
      {"[:\\", Resolved::kRefused, ""},
      {"~:X", Resolved::kRefused, ""},
      {"{:", Resolved::kRefused, ""},
      // Blanks go before the length is judged: nothing behind them is cut.
      {"DEEP" + std::string(70, ' ') + "\\MISSING", Resolved::kNotDirectory, "C:\\SUB\\DEEP\\MISSING"},
      // Longer than any path: refused, not cut down to one that exists.
      {"DEEP\\" + std::string(70, 'X'), Resolved::kRefused, ""},
      {std::string(300, 'Y'), Resolved::kRefused, ""},
  };
  for (const Case& k : cases) {
    char out[kMaxPathLen + 1] = "junk";
    EXPECT_EQ(resolve_target(k.text.c_str(), out), k.result) << k.text;
    if (k.result != Resolved::kRefused) {
      EXPECT_EQ(std::string(out), k.out) << k.text;
    }
  }
  // Testing the targets left every drive where it stood.
  EXPECT_EQ(dos_cwd(3), "SUB");
  EXPECT_EQ(dos_cwd(4), "");
  EXPECT_STREQ(tables.drive_table[4].cwd, "D:\\");
}

TEST_F(PathsOnDrives, DirectoryExistsOnlyForDirectories) {
  EXPECT_TRUE(directory_exists("C:\\SUB\\DEEP"));
  EXPECT_TRUE(directory_exists("C:\\"));
  EXPECT_FALSE(directory_exists("C:\\FILE.TXT"));
  EXPECT_FALSE(directory_exists("C:\\NOPE"));
  EXPECT_FALSE(directory_exists("Q:\\"));
  EXPECT_EQ(dos_cwd(3), "SUB");
}

// A directory under C:\ whose DOS path is exactly len characters, made on
// the host: names of up to eight letters, one letter per level.
struct DeepDir {
  std::string dos, host;
};
DeepDir deep_directory(const TempDir& c, size_t len) {
  DeepDir d = {"C:", c.path};
  for (char letter = 'A'; d.dos.size() < len; ++letter) {
    size_t room = len - d.dos.size() - 1;  // after the backslash
    // Eight letters when they fit, seven when eight would leave only a
    // backslash for the next level.
    if (room > 8) room = room == 9 ? 7 : 8;
    d.dos += "\\" + std::string(room, letter);
    d.host += "/" + std::string(room, static_cast<char>(letter - 'A' + 'a'));
    make_host_dir(d.host);
  }
  return d;
}

TEST_F(PathsOnDrives, DirectoryExistsAtEveryLengthATableHolds) {
  for (size_t len : {size_t{60}, size_t{63}, size_t{64}, size_t{70}, size_t{kMaxPathLen}}) {
    DeepDir dir = deep_directory(c, len);
    ASSERT_EQ(dir.dos.size(), len);
    write_host_file(dir.host + "/f.txt", "x");
    EXPECT_TRUE(directory_exists(dir.dos.c_str())) << dir.dos;
    EXPECT_FALSE(directory_exists((dir.dos.substr(0, len - 1) + "Q").c_str())) << dir.dos;
    // A file at such a length is no directory.
    EXPECT_FALSE(directory_exists((dir.dos + "\\F.TXT").c_str())) << dir.dos;
    char out[kMaxPathLen + 1] = "junk";
    EXPECT_EQ(resolve_target(dir.dos.c_str(), out), Resolved::kDirectory) << dir.dos;
    EXPECT_EQ(std::string(out), dir.dos);
    EXPECT_EQ(dos_cwd(3), "SUB") << dir.dos;
  }
}

TEST_F(PathsOnDrives, DirOfPathFindsTheRecordWhosePathIsThePathInAnyCase) {
  DirEntry* root = add_dir_record("C:\\", 1);
  DirEntry* sub = add_dir_record("C:\\SUB", 1);
  DirEntry* ext = add_dir_record("C:\\SUB\\NEW.DIR", 1);
  struct Case {
    const char* path;
    DirEntry* found;
  };
  const Case cases[] = {
      {"C:\\", root},          {"c:\\sub", sub},  {"C:\\SUB\\new.dir", ext},
      {"C:\\SU", nullptr},     {"C:\\SUBX", nullptr}, {"C:\\SUB\\NEW", nullptr},
      {"D:\\SUB", nullptr},    {"", nullptr},       {nullptr, nullptr},
  };
  for (const Case& k : cases) EXPECT_EQ(dir_of_path(k.path), k.found) << (k.path ? k.path : "null");
}

TEST_F(PathsOnDrives, MakeDirectoryPathMakesEveryMissingParentAndListsThem) {
  add_dir_record("D:\\", 1);

  EXPECT_TRUE(make_directory_path("D:\\A\\B\\C"));
  EXPECT_TRUE(host_is_dir(d.sub("a/b/c")));
  std::vector<std::string> listed;
  for (DirEntry* e = tables.dir_first; e < tables.dir_end; ++e) listed.push_back(e->path);
  EXPECT_EQ(listed, (std::vector<std::string>{"D:\\", "D:\\A", "D:\\A\\B", "D:\\A\\B\\C"}));
  for (DirEntry* e = tables.dir_first + 1; e < tables.dir_end; ++e) {
    EXPECT_EQ(e->files_found, -2);
    EXPECT_TRUE(e->flags & DIR_UNREAD);
  }
}

TEST_F(PathsOnDrives, MakeDirectoryPathStopsAtANameInUseAsAFile) {
  write_host_file(d.sub("a"), "not a directory");
  EXPECT_FALSE(make_directory_path("D:\\A\\B\\C"));
  EXPECT_FALSE(host_is_dir(d.sub("a")));
  EXPECT_EQ(tables.dir_end, tables.dir_first);
}

TEST_F(PathsOnDrives, MakeOneDirectoryEntersAnUnlistedParentsChildByItsFullPath) {
  EXPECT_EQ(make_one_directory("D:\\NEW.DIR"), 0);
  ASSERT_EQ(tables.dir_end - tables.dir_first, 1);
  EXPECT_STREQ(tables.dir_first->path, "D:\\NEW.DIR");
  EXPECT_EQ(make_one_directory("D:\\NEW.DIR"), DOS_EACCES);
  EXPECT_EQ(make_one_directory("D:\\NO\\SUCH"), DOS_ENOPATH);
  EXPECT_EQ(tables.dir_end - tables.dir_first, 1);
}

TEST_F(PathsOnDrives, MakeOneDirectoryWithoutABackslashIsAnInternalError) {
  // DOS takes a bare name relative to the current directory; having made
  // it, the program cannot enter it and stops.
  try {
    make_one_directory("D:BARE");
    ADD_FAILURE() << "no end";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 1);
  }
}

TEST_F(PathsOnDrives, EntryPathNamesTheFileOrDirectoryUnderTheCursor) {
  add_dir_record("C:\\", 1);
  DirEntry* sub = add_dir_record("C:\\SUB", 1);
  FileEntry* f = add_file_record(sub, "Longname", "txt");  // no NUL: all 8 places used
  FileEntry* g = add_file_record(sub, "Bare", "   ");

  char buf[kMaxPathLen + 1];
  screen.slot_cur = screen.slot_first;
  screen.slot_cur->flags = SLOT_FILE;
  tables.file_cur = f;
  EXPECT_STREQ(entry_path(buf), "C:\\SUB\\Longname.txt");
  tables.file_cur = g;
  EXPECT_STREQ(entry_path(buf), "C:\\SUB\\Bare");
  // A header or subdirectory slot names the directory it stands for.
  screen.slot_cur->flags = SLOT_HEADER;
  screen.slot_cur->own_dir_no = sub->dir_no;
  EXPECT_STREQ(entry_path(buf), "C:\\SUB");
  screen.slot_cur->own_dir_no = 99;
  EXPECT_STREQ(entry_path(buf), "C:\\");
}

TEST_F(PathsOnDrives, DriveAndDirectoryServicesCarryResultsAndRefusals) {
  EXPECT_EQ(current_drive(), 3);  // C:, counted from A = 1
  char dir[64] = "?";
  EXPECT_TRUE(current_directory(3, dir));
  EXPECT_STREQ(dir, "SUB");
  std::strcpy(dir, "?");
  EXPECT_TRUE(current_directory(0, dir));  // the current drive
  EXPECT_STREQ(dir, "SUB");
  EXPECT_FALSE(change_directory("C:\\NOWHERE"));
  EXPECT_EQ(dos_chdir("C:\\NOWHERE"), DOS_ENOPATH);  // what the refusal was
  EXPECT_EQ(dos_cwd(3), "SUB");
  uint64_t free_bytes = 0, total = 0;
  uint32_t cluster = 0;
  EXPECT_EQ(dos_free_space(17, &free_bytes, &cluster, &total), DOS_EINVDRV);  // Q: is not mapped
  EXPECT_EQ(read_drive_info(17), DriveRead::kNoDrive);

  EXPECT_TRUE(select_drive(4));
  EXPECT_EQ(current_drive(), 4);
  EXPECT_TRUE(current_directory(0, dir));
  EXPECT_STREQ(dir, "");
  EXPECT_FALSE(select_drive(17));  // Q: is not mapped: D: stays current
  EXPECT_FALSE(select_drive(0));
  EXPECT_FALSE(select_drive(27));
  EXPECT_EQ(current_drive(), 4);
  EXPECT_FALSE(current_directory(27, dir));
  EXPECT_TRUE(change_directory("C:\\SUB\\DEEP"));
  EXPECT_EQ(dos_cwd(3), "SUB\\DEEP");
}

}  // namespace
