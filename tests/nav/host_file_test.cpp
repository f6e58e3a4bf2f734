// F9's popup texts: the host path in full (cut into lines, the end of a
// very long one), where a link leads, size, permissions, owner, time and
// DOS attributes, for the DOS path of an entry.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <pwd.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "nav/host_file.h"
#include "support/test_support.h"

namespace {

// Copies the lines out of the static store, so a result stays valid when the next call overwrites
// it. The pointer array has one place more than the store for the null that ends it. An empty
// result means the call gave no lines.
std::vector<std::string> popup_of(const char* dos_path) {
  static char store[kHostFileLines][kHostFileWidth + 1];
  const char* lines[kHostFileLines + 1];
  std::vector<std::string> out;
  if (!host_file_lines(dos_path, store, lines)) return out;
  for (int i = 0; lines[i]; ++i) out.push_back(lines[i]);
  return out;
}

// The host path as the popup's lines after the first give it.
std::string path_in(const std::vector<std::string>& lines) {
  // Joins the cut path again. Path lines are indented by two blanks while the fields have one, so
  // the first field ends the loop; the link line also has two blanks and is told apart by its
  // arrow.
  std::string p;
  for (size_t i = 1; i < lines.size() && lines[i].compare(0, 2, "  ") == 0 &&
                     lines[i].compare(0, 5, "  -> ") != 0;
       ++i)
    p += lines[i].substr(2);
  return p;
}

// Gives an empty string when no line matches, which is how a case with link "" checks that no link
// line is there.
std::string line_with(const std::vector<std::string>& lines, const std::string& start) {
  for (const std::string& l : lines)
    if (l.compare(0, start.size(), start) == 0) return l;
  return "";
}

// Everything is made on the host before the drive is started, and the entries are then asked for
// by their short DOS names, such as ANDANO~1 for the second directory.
TEST(HostFile, ShowsTheHostFileOfAnEntry) {
  TempDir t;
  const std::string deep = "a directory with a rather long name/and another one below it";
  make_host_dir(t.sub("a directory with a rather long name"));
  make_host_dir(t.sub(deep));
  write_host_file(t.sub(deep + "/README.Debian.gz"), std::string(1234, 'x'));
  // Set explicitly so that the expected -rw-r----- does not depend on the umask of whoever runs
  // the test.
  chmod(t.sub(deep + "/README.Debian.gz").c_str(), 0640);
  // Leaves the access time alone and fixes the modification time; it has to follow the write,
  // which would set the time anew.
  struct timespec when[2] = {{0, UTIME_OMIT}, {1700000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, t.sub(deep + "/README.Debian.gz").c_str(), when, 0), 0);
  ASSERT_EQ(symlink("README.Debian.gz", t.sub(deep + "/link").c_str()), 0);
  ASSERT_EQ(start_headless_pc("C=" + t.path, t.path), 0);
  struct passwd* me = getpwuid(geteuid());
  ASSERT_NE(me, nullptr);
  struct tm tm;
  time_t secs = 1700000000;
  // The expected text is made in local time too, so the test holds in any time zone.
  localtime_r(&secs, &tm);
  char modified[64];
  strftime(modified, sizeof modified, " Modified:    %Y-%m-%d %H:%M:%S", &tm);

  struct Case {
    const char* what;
    const char* dos;
    std::string host;
    const char* size;
    const char* perms;  // the start of the permission text
    const char* attr;
    const char* link;   // "" for none
  };
  // The link case mixes two sources: its size is the 1234 bytes of the file it leads to, while its
  // permissions are those of the link itself. The directory has no expected size, so that line is
  // not compared.
  const Case cases[] = {
      {"a file of a long host name", "C:\\ADIREC~1\\ANDANO~1\\README~1.GZ",
       t.sub(deep + "/README.Debian.gz"), " Size:        1234 bytes",
       " Permissions: -rw-r-----  owner ", " Attributes:  ....A", ""},
      {"a link", "C:\\ADIREC~1\\ANDANO~1\\LINK", t.sub(deep + "/link"),
       " Size:        1234 bytes", " Permissions: lrwxrwxrwx  owner ", " Attributes:  ....A",
       "  -> README.Debian.gz"},
      {"a directory", "C:\\ADIREC~1", t.sub("a directory with a rather long name"), nullptr,
       " Permissions: d", " Attributes:  ...D.", ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = popup_of(c.dos);
    ASSERT_FALSE(lines.empty()) << c.what;
    EXPECT_EQ(lines[0], std::string(" Host file of ") + c.dos) << c.what;
    EXPECT_EQ(path_in(lines), c.host) << c.what;
    // Holds for the long host paths as well, which must be cut into several lines to fit.
    for (const std::string& l : lines) EXPECT_LE(l.size(), size_t{kHostFileWidth}) << c.what;
    if (c.size) {
      EXPECT_EQ(line_with(lines, " Size:"), c.size) << c.what;
    }
    EXPECT_EQ(line_with(lines, " Permissions:").substr(0, strlen(c.perms)), c.perms) << c.what;
    EXPECT_NE(line_with(lines, " Permissions:").find(std::string("owner ") + me->pw_name),
              std::string::npos)
        << c.what;
    EXPECT_EQ(line_with(lines, " Attributes:"), c.attr) << c.what;
    EXPECT_EQ(line_with(lines, "  -> "), c.link) << c.what;
  }
  // Only the regular file was given a known time, so the other cases are left out.
  EXPECT_EQ(line_with(popup_of(cases[0].dos), " Modified:"), modified);
  EXPECT_TRUE(popup_of("C:\\NOSUCH.TXT").empty());
}

// The 24 nested names alone come to 997 characters, more than the popup shows, so the start of the
// path has to give way to its end.
TEST(HostFile, AVeryLongPathShowsItsEnd) {
  TempDir t;
  std::string rel;
  for (int i = 0; i < 24; ++i) {
    // Grows by one level per turn, so each parent exists before its child is made.
    rel += (rel.empty() ? "" : "/") + std::string("level number ") + std::to_string(i) +
           " of a deep tree of folders";
    make_host_dir(t.sub(rel));
  }
  write_host_file(t.sub(rel + "/last file.txt"), "x");
  // The drive's root is the deepest directory, which keeps the DOS path short while the host path
  // stays very long.
  ASSERT_EQ(start_headless_pc("C=" + t.sub(rel), t.sub(rel)), 0);
  std::vector<std::string> lines = popup_of("C:\\LASTFI~1.TXT");
  ASSERT_GT(lines.size(), 12u);
  const std::string shown = path_in(lines);
  const std::string full = t.sub(rel + "/last file.txt");
  // Proves that something was cut, and keeps the start computed for the comparison below from
  // going under zero.
  ASSERT_GT(full.size(), shown.size());
  EXPECT_EQ(shown.substr(0, 3), "...");
  // Without the three dots, what is shown must be exactly the tail of the full path: 603
  // characters shown would have to equal its last 600.
  EXPECT_EQ(full.substr(full.size() - (shown.size() - 3)), shown.substr(3));
}

}  // namespace
