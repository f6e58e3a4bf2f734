// Drive mapping, the current drive and directory, free space and the
// directory search over real temporary directories.
#include <gtest/gtest.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/host.h"
#include "platform/pc_state.h"
#include "platform/platform.h"
#include "support/test_support.h"

namespace {

std::vector<std::string> list(const std::string& pattern, uint8_t mask) {
  std::vector<std::string> out;
  DosFindData dta;
  for (int err = dos_find_first(&dta, pattern.c_str(), mask); err == 0; err = dos_find_next(&dta))
    out.push_back(dta.name);
  return out;
}

std::string cwd_of(uint8_t drive) {
  char buf[64];
  if (dos_get_cwd(drive, buf) != 0) return "<invalid>";
  return buf;
}

TEST(DosDrives, StartDirectoryPicksDeepestDriveAndItsPath) {
  TempDir t;
  make_host_dir(t.sub("home/projects/app"));
  std::string map = "C=" + t.sub("home") + ",Z=" + t.path + ",A=" + t.sub("home/projects");
  ASSERT_EQ(start_headless_pc(map, t.sub("home/projects/app")), 0);
  EXPECT_EQ(dos_get_drive(), 0);  // A: is the deepest ancestor
  EXPECT_EQ(cwd_of(1), "APP");
  EXPECT_EQ(cwd_of(3), "");          // other drives stand at their root
  EXPECT_EQ(cwd_of(26), "");
  EXPECT_EQ(cwd_of(4), "<invalid>");  // D: not mapped
  EXPECT_EQ(platform_floppy_bits(), 0x0001);

  ASSERT_EQ(start_headless_pc("B=" + t.sub("home") + ",A=" + t.path, t.sub("home/projects")), 0);
  EXPECT_EQ(dos_get_drive(), 1);
  EXPECT_EQ(cwd_of(0), "PROJECTS");
  EXPECT_EQ(platform_floppy_bits(), 0x0041);
}

TEST(DosDrives, StartOutsideEveryDriveOrTooDeepMapsD) {
  TempDir t;
  make_host_dir(t.sub("a"));
  make_host_dir(t.sub("elsewhere"));
  ASSERT_EQ(start_headless_pc("C=" + t.sub("a"), t.sub("elsewhere")), 0);
  EXPECT_EQ(dos_get_drive(), 3);
  EXPECT_EQ(cwd_of(0), "");
  char host[4096];
  ASSERT_TRUE(dos_host_path("D:\\", host, sizeof host));
  EXPECT_EQ(std::string(host), t.sub("elsewhere"));

  // A DOS path of more than 63 characters: the start directory becomes D:.
  std::string deep = t.sub("a");
  for (int i = 0; i < 8; ++i) deep += "/dir" + std::to_string(i) + "xxxx";
  make_host_dir(deep);
  ASSERT_EQ(start_headless_pc("C=" + t.sub("a") + ",D=" + t.path, deep), 0);
  EXPECT_EQ(dos_get_drive(), 4);  // D: taken, so E:
  ASSERT_TRUE(dos_host_path("E:\\", host, sizeof host));
  EXPECT_EQ(std::string(host), deep);
}

// A start directory that cannot be used gives way to its nearest usable
// ancestor, or to the first usable drive's root, and the note says so.
TEST(DosDrives, StartDirectoryThatCannotBeUsedGivesWayAndIsNoted) {
  TempDir t;
  make_host_dir(t.sub("c/sub/gone"));
  ASSERT_EQ(chdir(t.sub("c/sub/gone").c_str()), 0);
  ASSERT_EQ(rmdir(t.sub("c/sub/gone").c_str()), 0);
  setenv("PWD", t.sub("c/sub/gone").c_str(), 1);
  ASSERT_EQ(start_headless_pc("C=" + t.sub("c")), 0);
  EXPECT_EQ(dos_get_drive(), 2);
  EXPECT_EQ(cwd_of(3), "SUB");
  EXPECT_EQ(std::string(platform_start_note()),
            "\n\tThe start directory " + t.sub("c/sub/gone") +
                " no longer exists; showing C:\\SUB instead\n");

  // Gone, and the shell does not say where it was: the first drive from C:.
  ASSERT_EQ(chdir(t.sub("c/sub").c_str()), 0);
  make_host_dir(t.sub("c/sub/gone"));
  ASSERT_EQ(chdir(t.sub("c/sub/gone").c_str()), 0);
  ASSERT_EQ(rmdir(t.sub("c/sub/gone").c_str()), 0);
  unsetenv("PWD");
  make_host_dir(t.sub("a"));
  ASSERT_EQ(start_headless_pc("A=" + t.sub("a") + ",D=" + t.sub("c/sub")), 0);
  EXPECT_EQ(dos_get_drive(), 3);
  EXPECT_EQ(cwd_of(4), "");
  EXPECT_EQ(std::string(platform_start_note()),
            "\n\tThe start directory no longer exists; showing D:\\ instead\n");

  // The way up stays in the drive: a drive gone with the start directory
  // in it gives way to the next usable drive, no parent outside the drives.
  make_host_dir(t.sub("e/x"));
  make_host_dir(t.sub("f"));
  ASSERT_EQ(chdir(t.sub("e/x").c_str()), 0);
  ASSERT_EQ(rmdir(t.sub("e/x").c_str()), 0);
  ASSERT_EQ(rmdir(t.sub("e").c_str()), 0);
  setenv("PWD", t.sub("e/x").c_str(), 1);
  ASSERT_EQ(start_headless_pc("E=" + t.sub("e") + ",F=" + t.sub("f")), 0);
  EXPECT_EQ(dos_get_drive(), 5);
  EXPECT_EQ(cwd_of(4), "<invalid>");  // D: not mapped onto a parent
  EXPECT_EQ(std::string(platform_start_note()),
            "\n\tThe start directory " + t.sub("e/x") +
                " no longer exists; showing F:\\ instead\n");
  unsetenv("PWD");

  // A start directory the host cannot name (here too long for a host
  // path): the shell's name for it is not trusted.
  setenv("PWD", t.sub("c/sub").c_str(), 1);
  host_fault(HostCall::getcwd, ENAMETOOLONG, 0);
  ASSERT_EQ(start_headless_pc("C=" + t.sub("c")), 0);
  host_clear_faults();
  unsetenv("PWD");
  EXPECT_EQ(dos_get_drive(), 2);
  EXPECT_EQ(cwd_of(3), "");
  EXPECT_EQ(std::string(platform_start_note()),
            "\n\tThe start directory cannot be found; showing C:\\ instead\n");

  // Every letter mapped and the start directory in none of them.
  std::string map;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    std::string root = t.sub(std::string("letters/") + letter);
    make_host_dir(root);
    map += std::string(map.empty() ? "" : ",") + letter + "=" + root;
  }
  make_host_dir(t.sub("elsewhere"));
  ASSERT_EQ(start_headless_pc(map, t.sub("elsewhere")), 0);
  EXPECT_EQ(dos_get_drive(), 2);
  EXPECT_EQ(std::string(platform_start_note()),
            "\n\tThe start directory " + t.sub("elsewhere") +
                " is in no drive and no drive letter is free; showing C:\\ instead\n");

  // A usable start directory: no note.
  ASSERT_EQ(start_headless_pc("C=" + t.sub("c"), t.sub("c/sub")), 0);
  EXPECT_EQ(cwd_of(3), "SUB");
  EXPECT_STREQ(platform_start_note(), "");
}

TEST(DosDrives, DefaultMapIsHomeAndRoot) {
  TempDir t;
  make_host_dir(t.sub("sub"));
  unsetenv("VELK_DRIVES");
  std::string old_home = getenv("HOME") ? getenv("HOME") : "";
  setenv("HOME", t.path.c_str(), 1);
  ASSERT_EQ(chdir(t.sub("sub").c_str()), 0);
  ASSERT_EQ(platform_init_drives(), 0);
  setenv("HOME", old_home.c_str(), 1);
  EXPECT_EQ(dos_get_drive(), 2);
  EXPECT_EQ(cwd_of(0), "SUB");
  char host[4096];
  ASSERT_TRUE(dos_host_path("Z:\\", host, sizeof host));
  EXPECT_EQ(std::string(host), "/");
  EXPECT_EQ(platform_floppy_bits(), 0);
}

TEST(DosDrives, MalformedEntriesAreRefused) {
  TempDir t;
  const char* bad[] = {"C/x", "1=/x", "CC=/x", "C=relative", "C=/x,C=/y", "C:TWELVECHARSX=/x", "C="};
  for (const char* b : bad) {
    std::string map = b;
    if (map.find("/x") != std::string::npos)
      map.replace(map.find("/x"), 2, t.path);
    EXPECT_EQ(start_headless_pc(map, t.path), 1) << b;
  }
  EXPECT_EQ(start_headless_pc("C:ELEVENCHARS=" + t.path, t.path), 0);
}

// Entries joined by something other than a comma would map the first drive
// to a path that runs on into the next entry: the map is refused, naming
// the entry. A path that merely holds such a character is taken.
TEST(DosDrives, EntriesJoinedByAnotherSeparatorAreRefused) {
  TempDir t;
  struct Case {
    std::string map;
    int result;
  };
  const Case cases[] = {
      {"C=" + t.path + ";D=/b", 1},        {"C=" + t.path + " D=/b", 1},
      {"C=" + t.path + ":D=/b", 1},        {"C=" + t.path + ";D:DATA=/b", 1},
      {"C=" + t.path + "\tD=/b", 1},       {"C=" + t.path + "/a;b", 0},
      {"C=" + t.path + "/x=y", 0},         {"C=" + t.path + "/two words", 0},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(start_headless_pc(c.map, t.path), c.result) << c.map;
    const std::string msg = testing::internal::GetCapturedStderr();
    if (c.result == 1) {
      EXPECT_NE(msg.find("VELK_DRIVES entry \""), std::string::npos) << c.map;
      EXPECT_NE(msg.find("entries are separated by commas"), std::string::npos) << msg;
    } else {
      EXPECT_EQ(msg, "") << c.map;
    }
  }
}

// The message about a bad entry shows the entry's bytes, but none of them
// can reach the terminal as a control: an escape sequence in the value
// would retitle or clear the terminal.
TEST(DosDrives, BadEntryMessageShowsControlsEscaped) {
  TempDir t;
  testing::internal::CaptureStderr();
  EXPECT_EQ(start_headless_pc("C\x1b]0;owned\x07\\\n=relative", t.path), 1);
  const std::string msg = testing::internal::GetCapturedStderr();
  EXPECT_EQ(msg, "velk: VELK_DRIVES entry \"C\\x1b]0;owned\\x07\\\\\\n=relative\": "
                 "the drive letter must be one letter A to Z\n");
  for (char c : msg.substr(0, msg.size() - 1))
    EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "raw byte " << static_cast<int>(c);
}

// A label holds what a DOS volume label can: the characters of a DOS name
// and blanks, no dot and none of the separators (a comma ends the entry).
TEST(DosDrives, LabelWithACharacterDosCannotHoldIsRefused) {
  TempDir t;
  const char* bad[] = {"ABCDEFGH.IJ", "A*B", "A?B", "A/B", "A\\B", "A|B", "A;B", "A:B",
                       "A+B", "A[B]", "A<B>", "A\"B", "A\tB", "A\x1b" "B", "\xc3\xa9T"};
  for (const char* label : bad) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(start_headless_pc(std::string("C:") + label + "=" + t.path, t.path), 1) << label;
    const std::string msg = testing::internal::GetCapturedStderr();
    EXPECT_NE(msg.find("the label holds a character a DOS label cannot hold"), std::string::npos)
        << msg;
    EXPECT_EQ(std::count(msg.begin(), msg.end(), '\n'), 1) << msg;
  }
  const char* good[] = {"MY DISK", "DATA_2024", "A!#$%&'()-@", "^_`{}~"};
  for (const char* label : good)
    EXPECT_EQ(start_headless_pc(std::string("C:") + label + "=" + t.path, t.path), 0) << label;
}

TEST(DosDrives, ChdirStaysOnItsDriveAndPerDrive) {
  TempDir t;
  make_host_dir(t.sub("c/one/two"));
  make_host_dir(t.sub("d/x"));
  ASSERT_EQ(start_headless_pc("C=" + t.sub("c") + ",D=" + t.sub("d"), t.sub("c")), 0);
  EXPECT_EQ(dos_chdir("ONE\\TWO"), 0);
  EXPECT_EQ(cwd_of(0), "ONE\\TWO");
  EXPECT_EQ(dos_chdir("..\\..\\..\\..\\ONE"), 0);  // .. at the root stays there
  EXPECT_EQ(cwd_of(3), "ONE");
  EXPECT_EQ(dos_chdir("D:X"), 0);  // another drive's directory; current drive unchanged
  EXPECT_EQ(dos_get_drive(), 2);
  EXPECT_EQ(cwd_of(4), "X");
  EXPECT_EQ(cwd_of(3), "ONE");
  EXPECT_EQ(dos_chdir("C:\\NOPE"), DOS_ENOPATH);
  EXPECT_EQ(dos_set_drive(3), 0);
  EXPECT_EQ(dos_get_drive(), 3);
  EXPECT_EQ(dos_set_drive(7), DOS_EINVDRV);
}

TEST(DosDrives, HostAndDosPathsStayOnTheirDrive) {
  TempDir t;
  make_host_dir(t.sub("c/Program Files/app"));
  ASSERT_EQ(start_headless_pc("C=" + t.sub("c") + ",Z=" + t.path, t.sub("c")), 0);
  char host[4096];
  ASSERT_TRUE(dos_host_path("C:\\..\\..\\PROGRA~1\\..\\..\\PROGRA~1\\APP", host, sizeof host));
  EXPECT_EQ(std::string(host), t.sub("c/Program Files/app"));
  ASSERT_TRUE(dos_host_path("C:\\PROGRA~1\\NEW.TXT", host, sizeof host));  // missing: lower case
  EXPECT_EQ(std::string(host), t.sub("c/Program Files/new.txt"));
  EXPECT_FALSE(dos_host_path("C:\\NOWHERE\\NEW.TXT", host, sizeof host));
  EXPECT_FALSE(dos_host_path("Q:\\", host, sizeof host));
  EXPECT_FALSE(dos_host_path("C:\\PROGRA~1", host, 8));  // does not fit

  char dos[128];
  ASSERT_TRUE(platform_dos_path(t.sub("c/Program Files/app").c_str(), dos, sizeof dos));
  EXPECT_STREQ(dos, "C:\\PROGRA~1\\APP");
  ASSERT_TRUE(platform_dos_path(t.path.c_str(), dos, sizeof dos));
  EXPECT_STREQ(dos, "Z:\\");
  EXPECT_FALSE(platform_dos_path("/", dos, sizeof dos));
}

TEST(DosDrives, FreeSpaceIsSixtyFourBitAndInvalidDriveRefused) {
  TempDir t;
  ASSERT_EQ(start_headless_pc("C=" + t.path, t.path), 0);
  uint64_t free_bytes = 0, total = 0;
  uint32_t cluster = 0;
  ASSERT_EQ(dos_free_space(0, &free_bytes, &cluster, &total), 0);
  EXPECT_GT(total, 0u);
  EXPECT_LE(free_bytes, total);
  EXPECT_GT(cluster, 0u);
  EXPECT_EQ(dos_free_space(5, &free_bytes, &cluster, &total), DOS_EINVDRV);
}

TEST(DosFind, OrderDotsLabelAndMask) {
  TempDir t;
  make_host_dir(t.sub("sub"));
  write_host_file(t.sub("b.txt"), "bb");
  write_host_file(t.sub("A.TXT"), "a");
  write_host_file(t.sub("sub/z"), "zzz");
  write_host_file(t.sub(".hidden"), "");
  ASSERT_EQ(start_headless_pc("C:MY LABEL=" + t.path, t.path), 0);
  EXPECT_EQ(list("C:\\*.*", 0xFF),
            (std::vector<std::string>{"MY LABEL", "HIDDEN~1", "A.TXT", "B.TXT", "SUB"}));
  EXPECT_EQ(list("C:\\*.*", 0x00), (std::vector<std::string>{"A.TXT", "B.TXT"}));
  EXPECT_EQ(list("C:\\*.*", 0x10), (std::vector<std::string>{"A.TXT", "B.TXT", "SUB"}));
  EXPECT_EQ(list("C:\\*.*", 0x08), (std::vector<std::string>{"MY LABEL"}));
  EXPECT_EQ(list("C:\\SUB\\*.*", 0xFF), (std::vector<std::string>{".", "..", "Z"}));
  EXPECT_EQ(list("C:\\SUB\\*.*", 0x00), (std::vector<std::string>{"Z"}));
  EXPECT_EQ(list("C:\\?.TXT", 0x00), (std::vector<std::string>{"A.TXT", "B.TXT"}));
  EXPECT_EQ(list("C:\\*", 0x00), (std::vector<std::string>{}));
  EXPECT_EQ(list("C:\\SUB\\???", 0x10), (std::vector<std::string>{".", "..", "Z"}));
  EXPECT_EQ(list("C:\\B*.T?T", 0x00), (std::vector<std::string>{"B.TXT"}));

  DosFindData dta;
  ASSERT_EQ(dos_find_first(&dta, "C:\\B.TXT", 0), 0);
  EXPECT_EQ(+dta.size, 2u);
  EXPECT_EQ(dta.attr, DOS_ATTR_ARCHIVE);
  EXPECT_EQ(dos_find_next(&dta), DOS_ENMFILE);
  EXPECT_EQ(dos_find_first(&dta, "C:\\NONE\\*.*", 0xFF), DOS_ENOPATH);
  EXPECT_NE(dos_find_first(&dta, "C:\\*.DOC", 0xFF), 0);
}

TEST(DosFind, InterleavedSearchesKeepTheirOwnPlace) {
  TempDir t;
  for (const char* n : {"a1", "a2", "a3", "b/x1", "b/x2"}) {
    if (strchr(n, '/')) make_host_dir(t.sub("b"));
    write_host_file(t.sub(n), "");
  }
  ASSERT_EQ(start_headless_pc("C=" + t.path, t.path), 0);
  DosFindData outer, inner;
  std::vector<std::string> seen;
  for (int err = dos_find_first(&outer, "C:\\A*", 0); err == 0; err = dos_find_next(&outer)) {
    seen.push_back(outer.name);
    // Another search in between, run to its end, and a copy of it left half done.
    for (int e = dos_find_first(&inner, "C:\\B\\*.*", 0); e == 0; e = dos_find_next(&inner))
      seen.push_back(inner.name);
    ASSERT_EQ(dos_find_first(&inner, "C:\\B\\*.*", 0), 0);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"A1", "X1", "X2", "A2", "X1", "X2", "A3", "X1", "X2"}));
}

TEST(DosFiles, OpenReadSeekClose) {
  TempDir t;
  write_host_file(t.sub("data.bin"), "hello world");
  ASSERT_EQ(start_headless_pc("C=" + t.path, t.path), 0);
  int h = -1;
  ASSERT_EQ(dos_open("data.bin", 0, &h), 0);
  char buf[32] = {0};
  uint32_t done = 0;
  ASSERT_EQ(dos_read(h, buf, 5, &done), 0);
  EXPECT_EQ(std::string(buf, done), "hello");
  int64_t pos = 0;
  ASSERT_EQ(dos_seek(h, -5, 2, &pos), 0);
  EXPECT_EQ(pos, 6);
  ASSERT_EQ(dos_read(h, buf, sizeof buf, &done), 0);
  EXPECT_EQ(std::string(buf, done), "world");
  EXPECT_EQ(dos_seek(h, -12, 2, &pos), DOS_EINVFN);
  EXPECT_EQ(dos_seek(h, -3, 1, &pos), 0);
  EXPECT_EQ(pos, 8);
  EXPECT_EQ(dos_write(h, "x", 1, &done), DOS_EACCES);
  EXPECT_EQ(dos_close(h), 0);
  EXPECT_EQ(dos_close(h), DOS_EBADF);
  EXPECT_EQ(dos_open("C:\\MISSING.TXT", 0, &h), DOS_ENOFILE);
  EXPECT_EQ(dos_open("C:\\NODIR\\MISSING.TXT", 0, &h), DOS_ENOPATH);
}

}  // namespace
