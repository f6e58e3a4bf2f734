// Short names: which host names keep their own, how the others are
// numbered, that they stay put for a run and are the same in every run, and
// that DOS operations on them reach the right host entries.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/dos.h"
#include "platform/platform.h"
#include "support/test_support.h"

namespace {

std::vector<std::string> names_in(const std::string& pattern) {
  std::vector<std::string> out;
  DosFindData dta;
  for (int err = dos_find_first(&dta, pattern.c_str(), 0xFF); err == 0; err = dos_find_next(&dta))
    out.push_back(dta.name);
  return out;
}

std::string content_of(const char* dos_path) {
  int h = -1;
  if (dos_open(dos_path, 0, &h) != 0) return "<not opened>";
  char buf[64];
  uint32_t done = 0;
  dos_read(h, buf, sizeof buf, &done);
  dos_close(h);
  return std::string(buf, done);
}

bool host_exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

TEST(DosNames, ShortNamesOfAwkwardHostNames) {
  TempDir t;
  // host name -> short name; listed in byte order of the host names.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {".bashrc", "BASHRC~1"},          // leading dot skipped
      {"CASE.C", "CASE~1.C"},           // case twins: both numbered, byte order
      {"Case.c", "CASE~2.C"},
      {"My Documents.htm", "MYDOCU~1.HTM"},
      {"My Documents.html", "MYDOCU~2.HTM"},
      {"a+b.txt", "A_B~1.TXT"},         // illegal character turned to '_'
      {"archive.tar.gz", "ARCHIV~1.GZ"},  // the last extension counts
      {"caf\xc3\xa9.txt", "CAF_~1.TXT"},  // one '_' for a non-ASCII character
      {"con", "CON~1"},                 // device names are never shown as such
      {"longfilename.txt", "LONGFI~1.TXT"},
      {"lpt1.txt", "LPT1~1.TXT"},
      {"ok_name", "OK_NAME"},
      {"readme.txt", "README.TXT"},     // valid: kept, upper-cased
      {"x.y.z", "XY~1.Z"},
  };
  for (const auto& c : cases) write_host_file(t.sub(c.first), c.first);
  ASSERT_EQ(start_headless_pc("C=" + t.path, t.path), 0);
  std::vector<std::string> expected;
  for (const auto& c : cases) expected.push_back(c.second);
  EXPECT_EQ(names_in("C:\\*.*"), expected);
  // Each short name reaches its own host file.
  for (const auto& c : cases) EXPECT_EQ(content_of(("C:\\" + c.second).c_str()), c.first) << c.second;
  EXPECT_EQ(content_of("C:\\ReadMe.Txt"), "readme.txt");  // DOS names ignore case
}

TEST(DosNames, NumbersPastNineShortenTheBase) {
  TempDir t;
  for (int i = 1; i <= 11; ++i) write_host_file(t.sub("reportfile" + std::to_string(100 + i) + ".txt"), "");
  ASSERT_EQ(start_headless_pc("C=" + t.path, t.path), 0);
  std::vector<std::string> names = names_in("C:\\*.*");
  ASSERT_EQ(names.size(), 11u);
  EXPECT_EQ(names[0], "REPORT~1.TXT");
  EXPECT_EQ(names[8], "REPORT~9.TXT");
  EXPECT_EQ(names[9], "REPOR~10.TXT");
  EXPECT_EQ(names[10], "REPOR~11.TXT");
}

TEST(DosNames, StableWithinARunSameInTheNext) {
  TempDir t;
  write_host_file(t.sub("readme.txt"), "lower");
  write_host_file(t.sub("long name one.txt"), "1");
  ASSERT_EQ(start_headless_pc("C=" + t.path, t.path), 0);
  EXPECT_EQ(names_in("C:\\*.*"), (std::vector<std::string>{"LONGNA~1.TXT", "README.TXT"}));
  // New host entries appear: names handed out stay, newcomers take the next free numbers.
  write_host_file(t.sub("README.TXT"), "upper");
  write_host_file(t.sub("long name a.txt"), "a");
  EXPECT_EQ(names_in("C:\\*.*"),
            (std::vector<std::string>{"README~1.TXT", "LONGNA~2.TXT", "LONGNA~1.TXT", "README.TXT"}));
  EXPECT_EQ(content_of("C:\\README.TXT"), "lower");
  EXPECT_EQ(content_of("C:\\LONGNA~1.TXT"), "1");

  // A new run numbers by the directory's contents alone, twice the same.
  ASSERT_EQ(start_headless_pc("C=" + t.path, t.path), 0);
  std::vector<std::string> first = names_in("C:\\*.*");
  EXPECT_EQ(first,
            (std::vector<std::string>{"README~1.TXT", "LONGNA~1.TXT", "LONGNA~2.TXT", "README~2.TXT"}));
  ASSERT_EQ(start_headless_pc("C=" + t.path, t.path), 0);
  EXPECT_EQ(names_in("C:\\*.*"), first);
  EXPECT_EQ(content_of("C:\\README~2.TXT"), "lower");
  EXPECT_EQ(content_of("C:\\LONGNA~2.TXT"), "1");
}

TEST(DosNames, HostChangesShowAfterAQuietSpellAndFreedNumbersAreReused) {
  TempDir t;
  write_host_file(t.sub("long name a.txt"), "a");
  write_host_file(t.sub("long name b.txt"), "b");
  // The directory has been quiet for an hour when it is read.
  struct timespec old[2] = {{0, UTIME_OMIT}, {time(nullptr) - 3600, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, t.path.c_str(), old, 0), 0);
  ASSERT_EQ(start_headless_pc("C=" + t.path, t.path), 0);
  EXPECT_EQ(names_in("C:\\*.*"), (std::vector<std::string>{"LONGNA~1.TXT", "LONGNA~2.TXT"}));
  write_host_file(t.sub("late.txt"), "late");
  EXPECT_EQ(content_of("C:\\LATE.TXT"), "late");
  // A number given back through DOS is the lowest free one again.
  ASSERT_EQ(dos_delete("C:\\LONGNA~1.TXT"), 0);
  write_host_file(t.sub("long name c.txt"), "c");
  EXPECT_EQ(content_of("C:\\LONGNA~1.TXT"), "c");
  write_host_file(t.sub("long name d.txt"), "d");
  EXPECT_EQ(content_of("C:\\LONGNA~3.TXT"), "d");
}

// Lookups in a subdirectory trust its table while its modification time
// stands; a change on the host, seen through that time, must show at once,
// also after a copy has been put in place there through DOS.
TEST(DosNames, HostChangesInSubdirectoriesShowAfterLookupsAndPuttingInPlace) {
  struct Case {
    const char* what;
    const char* host_dir;  // where the files are
    const char* link;      // a link to host_dir the DOS path goes through, or ""
    const char* dos_dir;
  };
  const Case cases[] = {
      {"subdirectory", "sub", "", "C:\\SUB"},
      {"nested", "sub/deeper", "", "C:\\SUB\\DEEPER"},
      {"through a link", "real", "lnk", "C:\\LNK"},
  };
  for (const Case& c : cases) {
    TempDir t;
    const std::string dir = t.sub(c.host_dir);
    make_host_dir(t.sub("sub"));
    make_host_dir(dir);
    if (c.link[0]) {
      ASSERT_EQ(symlink(dir.c_str(), t.sub(c.link).c_str()), 0) << c.what;
    }
    write_host_file(dir + "/long name a.txt", "a");
    // Quiet for an hour: the table read is trusted while the time stands.
    auto set_mtime = [&dir](time_t when) {
      struct timespec ts[2] = {{0, UTIME_OMIT}, {when, 0}};
      ASSERT_EQ(utimensat(AT_FDCWD, dir.c_str(), ts, 0), 0);
    };
    set_mtime(time(nullptr) - 3600);
    ASSERT_EQ(start_headless_pc("C=" + t.path, t.path), 0) << c.what;
    const std::string d = c.dos_dir;
    EXPECT_EQ(names_in(d + "\\*.*"), (std::vector<std::string>{".", "..", "LONGNA~1.TXT"})) << c.what;
    EXPECT_EQ(content_of((d + "\\LATE.TXT").c_str()), "<not opened>") << c.what;
    // Made on the host: the directory's time moves on.
    write_host_file(dir + "/late.txt", "late");
    set_mtime(time(nullptr) - 1800);
    EXPECT_EQ(content_of((d + "\\LATE.TXT").c_str()), "late") << c.what;
    DosFindData dta;
    EXPECT_EQ(dos_find_first(&dta, (d + "\\LATE.TXT").c_str(), 0xFF), 0) << c.what;

    // A copy put in place: the new name is there, the temporary one gone.
    int h = -1;
    const std::string temp = d + "\\~VELK000.$$$";
    ASSERT_EQ(dos_create_temp(temp.c_str(), 0, &h), 0) << c.what;
    uint32_t done = 0;
    ASSERT_EQ(dos_write(h, "copy", 4, &done), 0);
    ASSERT_EQ(dos_close(h), 0);
    ASSERT_EQ(dos_replace(temp.c_str(), (d + "\\COPY.TXT").c_str()), 0) << c.what;
    EXPECT_EQ(content_of((d + "\\COPY.TXT").c_str()), "copy") << c.what;
    EXPECT_NE(dos_find_first(&dta, temp.c_str(), 0xFF), 0) << c.what;
    EXPECT_EQ(names_in(d + "\\*.*"),
              (std::vector<std::string>{".", "..", "COPY.TXT", "LATE.TXT", "LONGNA~1.TXT"}))
        << c.what;

    // Removed and added on the host after that.
    ASSERT_EQ(unlink((dir + "/late.txt").c_str()), 0);
    write_host_file(dir + "/long name b.txt", "b");
    set_mtime(time(nullptr) - 900);
    EXPECT_EQ(content_of((d + "\\LATE.TXT").c_str()), "<not opened>") << c.what;
    EXPECT_EQ(content_of((d + "\\LONGNA~2.TXT").c_str()), "b") << c.what;
  }
}

TEST(DosNames, EntriesMadeThroughDosAreLowerCase) {
  TempDir t;
  make_host_dir(t.sub("Mixed Case Dir"));
  ASSERT_EQ(start_headless_pc("C=" + t.path, t.path), 0);
  int h = -1;
  ASSERT_EQ(dos_create("C:\\MIXEDC~1\\NEW.TXT", 0, &h), 0);
  uint32_t done = 0;
  ASSERT_EQ(dos_write(h, "abc", 3, &done), 0);
  ASSERT_EQ(dos_close(h), 0);
  EXPECT_TRUE(host_exists(t.sub("Mixed Case Dir/new.txt")));
  ASSERT_EQ(dos_mkdir("C:\\SUBDIR.X"), 0);
  EXPECT_TRUE(host_exists(t.sub("subdir.x")));
  ASSERT_EQ(dos_rename("C:\\MIXEDC~1\\NEW.TXT", "C:\\SUBDIR.X\\MOVED.TXT"), 0);
  EXPECT_TRUE(host_exists(t.sub("subdir.x/moved.txt")));
  EXPECT_FALSE(host_exists(t.sub("Mixed Case Dir/new.txt")));
  EXPECT_EQ(content_of("C:\\SUBDIR.X\\MOVED.TXT"), "abc");
  EXPECT_EQ(names_in("C:\\SUBDIR.X\\*.*"), (std::vector<std::string>{".", "..", "MOVED.TXT"}));
  // Device names are never made: creating one opens the device.
  ASSERT_EQ(dos_create("C:\\NUL.TXT", 0, &h), DOS_OK);
  EXPECT_EQ(dos_close(h), DOS_OK);
  EXPECT_FALSE(host_exists(t.sub("nul.txt")));
  EXPECT_EQ(dos_mkdir("C:\\COM1"), DOS_EACCES);
  EXPECT_FALSE(host_exists(t.sub("com1")));
}

}  // namespace
