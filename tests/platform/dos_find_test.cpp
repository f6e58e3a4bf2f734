// Searches over big directories: entries read ahead in blocks give the
// same answers as entries asked for one at a time, and a directory read
// once is listed again without a new reading only while nothing changed.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/host.h"
#include "platform/platform.h"
#include "support/test_support.h"

namespace {

// One search result as a line: name, attribute, size, date and time.
std::vector<std::string> listing(const char* pattern) {
  std::vector<std::string> out;
  DosFindData dta;
  for (int err = dos_find_first(&dta, pattern, 0xFF); err == 0; err = dos_find_next(&dta)) {
    char line[80];
    snprintf(line, sizeof line, "%s %02x %llu %04x %04x", dta.name, dta.attr,
             static_cast<unsigned long long>(dos_find_size(&dta)), dta.date, dta.time);
    out.push_back(line);
  }
  return out;
}

// The line of `name` in a listing ("" when missing).
std::string line_of(const std::vector<std::string>& lines, const std::string& name) {
  for (const std::string& l : lines)
    if (l.compare(0, name.size() + 1, name + " ") == 0) return l;
  return "";
}

std::vector<std::string> names_only(const char* pattern) {
  std::vector<std::string> out;
  DosFindData dta;
  for (int err = dos_find_first(&dta, pattern, 0xFF); err == 0; err = dos_find_next(&dta))
    out.push_back(dta.name);
  return out;
}

// The short name the layer gives a host entry (its DOS path's last part).
std::string short_of(const std::string& host_path) {
  char dos[256];
  if (!platform_dos_path(host_path.c_str(), dos, sizeof dos)) return "<none>";
  const char* slash = strrchr(dos, '\\');
  return slash ? slash + 1 : dos;
}

void set_mtime(const std::string& path, time_t t) {
  struct timespec ts[2] = {{0, UTIME_OMIT}, {t, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), ts, AT_SYMLINK_NOFOLLOW), 0);
}

TEST(DosFindBig, ReadAheadGivesWhatOneAtATimeGives) {
  TempDir t;
  // More entries than one block read ahead, of every kind, spread over it.
  const int kCount = 4300;
  bool xattrs = true;
  for (int i = 0; i < kCount; ++i) {
    char name[40];
    snprintf(name, sizeof name, i % 3 ? "f%05d.txt" : "long name %05d.text", i);
    std::string path = t.sub(name);
    if (i % 997 == 5) {
      make_host_dir(path);
    } else if (i % 1009 == 7) {
      ASSERT_EQ(symlink("nowhere", path.c_str()), 0);
      continue;
    } else {
      write_host_file(path, std::string(static_cast<size_t>(i % 50), 'x'));
      if (i % 211 == 3) chmod(path.c_str(), 0444);
      if (i % 401 == 2 && setxattr(path.c_str(), "user.DOSATTRIB", "0x6", 3, 0) != 0) xattrs = false;
    }
    set_mtime(path, 1700000000 + i * 7);
  }
  ASSERT_EQ(start_headless_pc("C=" + t.path, t.path), 0);
  std::vector<std::string> ahead = listing("C:\\*.*");
  ASSERT_EQ(ahead.size(), static_cast<size_t>(kCount));
  EXPECT_EQ(ahead[0].substr(0, 16), "F00001.TXT 20 1 ");
  // The last of 1434 long names, in byte order of the host names.
  const std::string last = short_of(t.sub("long name 04299.text"));
  EXPECT_EQ(ahead[kCount - 1].substr(0, last.size() + 4), last + " 20 ");
  EXPECT_EQ(line_of(ahead, "F00005.TXT").substr(0, 16), "F00005.TXT 10 0 ");    // directory
  EXPECT_EQ(line_of(ahead, "F00007.TXT").substr(0, 16), "F00007.TXT 04 0 ");    // broken link
  const std::string read_only = short_of(t.sub("long name 00003.text"));
  EXPECT_EQ(line_of(ahead, read_only).substr(0, read_only.size() + 6), read_only + " 21 3 ");
  if (xattrs) {
    EXPECT_EQ(line_of(ahead, "F00002.TXT").substr(0, 16), "F00002.TXT 06 2 ");  // hidden, system
  }
  // Each line is what a search for that one name says.
  const std::string long_one = short_of(t.sub("long name 00300.text"));
  for (const std::string& one : {std::string("F04297.TXT"), long_one, std::string("F00005.TXT"),
                                 std::string("F00002.TXT")})
    EXPECT_EQ(listing(("C:\\" + one).c_str()), std::vector<std::string>{line_of(ahead, one)})
        << one;

  // Any armed fault plan makes the search ask for each entry in turn.
  host_fault(HostCall::rename, EIO, 1000000);
  std::vector<std::string> one_by_one = listing("C:\\*.*");
  host_clear_faults();
  EXPECT_EQ(ahead, one_by_one);
  // A pattern picks its entries out of the blocks in the same way.
  std::vector<std::string> picked = listing("C:\\L*.TEX");
  ASSERT_EQ(picked.size(), 1434u);
  for (const std::string& p : picked) EXPECT_EQ(line_of(ahead, p.substr(0, p.find(' '))), p);
}

// A search that takes one entry (whether a drive's root can be read) looks
// at that entry only; the search that goes on reads the rest ahead.
TEST(DosFindBig, TheFirstEntryIsLookedAtAlone) {
  TempDir t;
  for (int i = 0; i < 500; ++i) {
    char name[16];
    snprintf(name, sizeof name, "f%03d.txt", i);
    write_host_file(t.sub(name), "x");
  }
  ASSERT_EQ(start_headless_pc("C=" + t.path, t.path), 0);
  auto looks = [] {
    return host_calls(HostCall::lstat) + host_calls(HostCall::stat) +
           host_calls(HostCall::getxattr);
  };
  DosFindData dta{};
  long before = looks();
  ASSERT_EQ(dos_find_first(&dta, "C:\\*.*", 0xFF), 0);
  EXPECT_LE(looks() - before, 6) << "the first entry alone, with its directory";
  int found = 1;
  before = looks();
  while (dos_find_next(&dta) == 0) ++found;
  EXPECT_EQ(found, 500);
  EXPECT_GE(looks() - before, 499) << "the others read ahead";
}

TEST(DosFindBig, ListingAgainSeesHostChangesMadeBesideOurOwn) {
  TempDir t;
  for (const char* n : {"a.txt", "b.txt"}) write_host_file(t.sub(n), "");
  set_mtime(t.path, time(nullptr) - 3600);  // quiet for an hour: the reading is settled
  ASSERT_EQ(start_headless_pc("C=" + t.path, t.path), 0);
  EXPECT_EQ(names_only("C:\\*.*"), (std::vector<std::string>{"A.TXT", "B.TXT"}));
  EXPECT_EQ(names_only("C:\\*.*"), (std::vector<std::string>{"A.TXT", "B.TXT"}));
  write_host_file(t.sub("c.txt"), "");
  EXPECT_EQ(names_only("C:\\*.*"), (std::vector<std::string>{"A.TXT", "B.TXT", "C.TXT"}));
  ASSERT_EQ(dos_delete("C:\\A.TXT"), 0);
  EXPECT_EQ(names_only("C:\\*.*"), (std::vector<std::string>{"B.TXT", "C.TXT"}));

  // A file made through DOS, and one by the host in the same time step
  // (the directory's time put back to what it was after our own change).
  set_mtime(t.path, time(nullptr) - 3600);
  EXPECT_EQ(names_only("C:\\*.*"), (std::vector<std::string>{"B.TXT", "C.TXT"}));
  int h = -1;
  ASSERT_EQ(dos_create("C:\\OWN.TXT", 0, &h), 0);
  ASSERT_EQ(dos_close(h), 0);
  struct stat st;
  ASSERT_EQ(stat(t.path.c_str(), &st), 0);
  write_host_file(t.sub("host.txt"), "");
  struct timespec back[2] = {{0, UTIME_OMIT}, st.st_mtim};
  ASSERT_EQ(utimensat(AT_FDCWD, t.path.c_str(), back, 0), 0);
  EXPECT_EQ(names_only("C:\\*.*"),
            (std::vector<std::string>{"B.TXT", "C.TXT", "HOST.TXT", "OWN.TXT"}));
}

}  // namespace
