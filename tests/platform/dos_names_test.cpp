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

// The form a host name takes when other names share its stem: two
// characters of the stem, the four hexadecimal digits of the host name's
// hash (32-bit FNV-1a over its bytes, the two halves joined by exclusive
// or), ~1 and the extension.
std::string hashed(const std::string& host, const std::string& front, const std::string& ext) {
  uint32_t h = 2166136261u;
  for (unsigned char c : host) {
    h ^= c;
    h *= 16777619u;
  }
  char out[16];
  snprintf(out, sizeof out, "%s%04X~1%s%s", front.c_str(), (h >> 16) ^ (h & 0xFFFF),
           ext.empty() ? "" : ".", ext.c_str());
  return out;
}

TEST(DosNames, TheCharactersOfANameAndTheirCase) {
  // Every byte: letters, digits and the sixteen marks are name characters,
  // nothing else (no blank, period, path mark, wildcard, control or
  // byte above 127); only A-Z and a-z change case.
  const std::string marks = "!#$%&'()-@^_`{}~";
  int taken = 0;
  for (int c = 0; c < 256; ++c) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    const bool want = letter || (c >= '0' && c <= '9') || (c != 0 && marks.find(char(c)) != std::string::npos);
    EXPECT_EQ(dos_name_char(static_cast<unsigned char>(c)), want) << c;
    taken += want;
    const uint8_t b = static_cast<uint8_t>(c);
    if (c >= 'A' && c <= 'Z') {
      EXPECT_EQ(dos_lower(b), c - 'A' + 'a');
      EXPECT_EQ(dos_upper(dos_lower(b)), b);
    } else if (c >= 'a' && c <= 'z') {
      EXPECT_EQ(dos_lower(b), b);
    } else {
      EXPECT_EQ(dos_lower(b), b) << c;
      EXPECT_EQ(dos_upper(b), b) << c;
    }
  }
  EXPECT_EQ(taken, 26 + 26 + 10 + 16);
  EXPECT_EQ(dos_lower('Q'), 'q');
}

TEST(DosNames, ShortNamesOfAwkwardHostNames) {
  TempDir t;
  // host name -> short name; listed in byte order of the host names.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {".bashrc", "BASHRC~1"},          // leading dot skipped
      {"CASE.C", hashed("CASE.C", "CA", "C")},  // case twins share their stem
      {"Case.c", hashed("Case.c", "CA", "C")},
      {"My Documents.htm", hashed("My Documents.htm", "MY", "HTM")},  // six letters alike
      {"My Documents.html", hashed("My Documents.html", "MY", "HTM")},
      {"a+b.txt", "A_B~1.TXT"},         // illegal character turned to '_'
      {"archive.tar.gz", "ARCHIV~1.GZ"},  // the last extension counts
      {"caf\xc3\xa9.txt", "CAF_~1.TXT"},  // one '_' for a non-ASCII character
      {"con", "CON~1"},                 // device names are never shown as such
      {"longfilename.txt", "LONGFI~1.TXT"},
      {"lpt1.txt", "LPT1~1.TXT"},
      {"my documents.doc", "MYDOCU~1.DOC"},  // alone with its stem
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

// Names of one stem: each its own name from its own host name, whatever
// else of that stem comes or goes; names of another stem never move them.
TEST(DosNames, NamesSharingAStemDependOnTheirOwnHostNameOnly) {
  TempDir t;
  std::vector<std::string> hosts;
  for (int i = 1; i <= 11; ++i) hosts.push_back("reportfile" + std::to_string(100 + i) + ".txt");
  for (const std::string& h : hosts) write_host_file(t.sub(h), h);
  write_host_file(t.sub("other long name.txt"), "other");
  ASSERT_EQ(start_headless_pc("C=" + t.path, t.path), 0);
  std::vector<std::string> first = names_in("C:\\*.*");
  ASSERT_EQ(first.size(), 12u);
  EXPECT_EQ(first[0], "OTHERL~1.TXT");
  for (size_t i = 0; i < hosts.size(); ++i) {
    EXPECT_EQ(first[i + 1], hashed(hosts[i], "RE", "TXT")) << hosts[i];
    EXPECT_EQ(content_of(("C:\\" + first[i + 1]).c_str()), hosts[i]);
  }
  // The next run, with one of them and the unrelated name gone and a new
  // one of the stem there: every other name is as it was.
  ASSERT_EQ(unlink(t.sub(hosts[0]).c_str()), 0);
  ASSERT_EQ(unlink(t.sub("other long name.txt").c_str()), 0);
  write_host_file(t.sub("reportfile999.txt"), "new");
  ASSERT_EQ(start_headless_pc("C=" + t.path, t.path), 0);
  std::vector<std::string> next = names_in("C:\\*.*");
  ASSERT_EQ(next.size(), 11u);
  for (size_t i = 1; i < hosts.size(); ++i) EXPECT_EQ(next[i - 1], first[i + 1]) << hosts[i];
  EXPECT_EQ(next[10], hashed("reportfile999.txt", "RE", "TXT"));
}

TEST(DosNames, StableWithinARunSameInTheNext) {
  TempDir t;
  write_host_file(t.sub("readme.txt"), "lower");
  write_host_file(t.sub("long name one.txt"), "1");
  ASSERT_EQ(start_headless_pc("C=" + t.path, t.path), 0);
  EXPECT_EQ(names_in("C:\\*.*"), (std::vector<std::string>{"LONGNA~1.TXT", "README.TXT"}));
  // New host entries appear: names handed out stay, newcomers take names
  // that no entry of the run has had.
  write_host_file(t.sub("README.TXT"), "upper");
  write_host_file(t.sub("long name a.txt"), "a");
  const std::string a = hashed("long name a.txt", "LO", "TXT");
  EXPECT_EQ(names_in("C:\\*.*"),
            (std::vector<std::string>{"README~1.TXT", a, "LONGNA~1.TXT", "README.TXT"}));
  EXPECT_EQ(content_of("C:\\README.TXT"), "lower");
  EXPECT_EQ(content_of("C:\\README~1.TXT"), "upper");
  EXPECT_EQ(content_of("C:\\LONGNA~1.TXT"), "1");

  // A new run names by the host names alone, twice the same.
  ASSERT_EQ(start_headless_pc("C=" + t.path, t.path), 0);
  std::vector<std::string> first = names_in("C:\\*.*");
  EXPECT_EQ(first, (std::vector<std::string>{hashed("README.TXT", "RE", "TXT"), a,
                                             hashed("long name one.txt", "LO", "TXT"),
                                             hashed("readme.txt", "RE", "TXT")}));
  ASSERT_EQ(start_headless_pc("C=" + t.path, t.path), 0);
  EXPECT_EQ(names_in("C:\\*.*"), first);
  EXPECT_EQ(content_of(("C:\\" + first[3]).c_str()), "lower");
  EXPECT_EQ(content_of(("C:\\" + first[2]).c_str()), "1");
}

// A short name handed out is its host name's for the whole run: once the
// file is gone the name reaches nothing, whoever removed it and whatever
// comes after.
TEST(DosNames, AGoneNameReachesNothingAndIsNeverPassedOn) {
  TempDir t;
  write_host_file(t.sub("long name a.txt"), "a");
  write_host_file(t.sub("alpha long.txt"), "alpha");
  // The directory has been quiet for an hour when it is read.
  struct timespec old[2] = {{0, UTIME_OMIT}, {time(nullptr) - 3600, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, t.path.c_str(), old, 0), 0);
  ASSERT_EQ(start_headless_pc("C=" + t.path, t.path), 0);
  EXPECT_EQ(names_in("C:\\*.*"), (std::vector<std::string>{"ALPHAL~1.TXT", "LONGNA~1.TXT"}));
  write_host_file(t.sub("late.txt"), "late");
  EXPECT_EQ(content_of("C:\\LATE.TXT"), "late");
  // Removed through DOS, and from outside.
  ASSERT_EQ(dos_delete("C:\\LONGNA~1.TXT"), 0);
  ASSERT_EQ(unlink(t.sub("alpha long.txt").c_str()), 0);
  write_host_file(t.sub("long name c.txt"), "c");
  write_host_file(t.sub("alpha longer.txt"), "longer");
  for (const char* gone : {"C:\\LONGNA~1.TXT", "C:\\ALPHAL~1.TXT"}) {
    EXPECT_EQ(content_of(gone), "<not opened>") << gone;
    int h = -1;
    EXPECT_EQ(dos_open(gone, 0, &h), DOS_ENOFILE) << gone;
    EXPECT_EQ(dos_delete(gone), DOS_ENOFILE) << gone;
  }
  EXPECT_EQ(content_of(("C:\\" + hashed("long name c.txt", "LO", "TXT")).c_str()), "c");
  EXPECT_EQ(content_of(("C:\\" + hashed("alpha longer.txt", "AL", "TXT")).c_str()), "longer");
  EXPECT_TRUE(host_exists(t.sub("long name c.txt")));
  // Made through DOS under the gone name: the host name it stood for.
  int h = -1;
  ASSERT_EQ(dos_create("C:\\LONGNA~1.TXT", 0, &h), 0);
  ASSERT_EQ(dos_close(h), 0);
  EXPECT_TRUE(host_exists(t.sub("long name a.txt")));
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
    EXPECT_EQ(content_of((d + "\\" + hashed("long name b.txt", "LO", "TXT")).c_str()), "b")
        << c.what;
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

namespace {

// A DOS name whose new host name differs from an entry there only in case
// names that entry: every operation that would make it sees it existing.
TEST(DosNames, CaseTwinsCountAsExisting) {
  struct Case {
    const char* what;
    std::vector<std::string> hosts;  // the directory's host entries
    const char* twin;                // the one README.TXT stands for
  };
  const Case cases[] = {
      {"both cases", {"README.TXT", "readme.txt"}, "readme.txt"},
      {"mixed cases, no lower one", {"ReadMe.txt", "readme.TXT"}, "ReadMe.txt"},
  };
  for (const Case& c : cases) {
    TempDir t;
    for (const std::string& h : c.hosts) write_host_file(t.sub(h), h);
    write_host_file(t.sub("source.txt"), "source");
    ASSERT_EQ(start_headless_pc("C=" + t.path, t.path), 0) << c.what;
    // Listed under generated names, and found under the DOS name too.
    EXPECT_EQ(names_in("C:\\README.TXT"), std::vector<std::string>{"README.TXT"}) << c.what;
    int h = -1;
    EXPECT_EQ(dos_create_new("C:\\README.TXT", 0, &h), DOS_EEXIST) << c.what;
    EXPECT_EQ(dos_mkdir("C:\\README.TXT"), DOS_EACCES) << c.what;
    EXPECT_EQ(dos_rename("C:\\SOURCE.TXT", "C:\\README.TXT"), DOS_EACCES) << c.what;
    EXPECT_EQ(content_of("C:\\README.TXT"), c.twin) << c.what;
    // Put in place over it: the twin is replaced, nothing new is made.
    ASSERT_EQ(dos_create_temp("C:\\~VELK000.$$$", 0, &h), 0);
    uint32_t done = 0;
    ASSERT_EQ(dos_write(h, "new", 3, &done), 0);
    ASSERT_EQ(dos_close(h), 0);
    ASSERT_EQ(dos_replace("C:\\~VELK000.$$$", "C:\\README.TXT"), 0) << c.what;
    EXPECT_EQ(read_host_file(t.sub(c.twin)), "new") << c.what;
    for (const std::string& other : c.hosts) {
      if (other == c.twin) continue;
      EXPECT_EQ(read_host_file(t.sub(other)), other) << c.what;
    }
    EXPECT_EQ(names_in("C:\\*.*").size(), c.hosts.size() + 1) << c.what;  // and SOURCE.TXT
  }
}

// A copy or move whose target is the source's own short name gives the new
// host entry the source's host name; a name typed for it is lower case.
TEST(DosNames, CopiesAndMovesKeepHostNames) {
  struct Case {
    const char* what;
    const char* host;    // the source's host name, in C:\SRC
    bool move;
    const char* target;  // "" for the source's own short name
    const char* made;    // the host name made in C:\DST
  };
  const Case cases[] = {
      {"copy, two extensions", "README.Debian.gz", false, "", "README.Debian.gz"},
      {"copy, upper case", "CHANGES.gz", false, "", "CHANGES.gz"},
      {"move, blank in name", "My Documents.html", true, "", "My Documents.html"},
      {"move, valid name in capitals", "UPPER.TXT", true, "", "UPPER.TXT"},
      {"copy under a typed name", "CHANGES.gz", false, "NEWNAME.GZ", "newname.gz"},
      {"move under a typed name", "UPPER.TXT", true, "OTHER.TXT", "other.txt"},
  };
  for (const Case& c : cases) {
    TempDir t;
    make_host_dir(t.sub("src"));
    make_host_dir(t.sub("dst"));
    write_host_file(t.sub("src/") + c.host, "data");
    write_host_file(t.sub("src/My Documents.htm"), "other");  // shares the stem of one
    ASSERT_EQ(start_headless_pc("C=" + t.path, t.path), 0) << c.what;
    char dos[256];
    ASSERT_TRUE(platform_dos_path(t.sub("src/").append(c.host).c_str(), dos, sizeof dos)) << c.what;
    const std::string source = dos;
    const std::string short_name = source.substr(source.rfind('\\') + 1);
    const std::string target = "C:\\DST\\" + (c.target[0] ? std::string(c.target) : short_name);
    if (c.move) {
      ASSERT_EQ(dos_rename(source.c_str(), target.c_str()), 0) << c.what;
      EXPECT_FALSE(host_exists(t.sub("src/") + c.host)) << c.what;
    } else {
      int h = -1;
      ASSERT_EQ(dos_create_temp("C:\\DST\\~VELK000.$$$", 0, &h), 0) << c.what;
      ASSERT_EQ(dos_close(h), 0);
      ASSERT_EQ(dos_replace("C:\\DST\\~VELK000.$$$", target.c_str(), source.c_str()), 0) << c.what;
    }
    EXPECT_TRUE(host_exists(t.sub("dst/") + c.made)) << c.what;
    EXPECT_EQ(names_in("C:\\DST\\*.*").size(), 3u) << c.what;  // ".", ".." and the one made
    int h = -1;
    EXPECT_EQ(dos_open(target.c_str(), 0, &h), 0) << c.what;
    if (h >= 0) dos_close(h);
  }
}

// The source's host name is kept only where no entry has it but for case;
// else the DOS name in lower case is made (or found existing).
TEST(DosNames, AKeptNameNeverReplacesAnEntryOfThatName) {
  TempDir t;
  make_host_dir(t.sub("src"));
  make_host_dir(t.sub("dst"));
  write_host_file(t.sub("src/CHANGES.gz"), "new");
  write_host_file(t.sub("dst/changes.GZ"), "old");  // a twin of the source's host name
  write_host_file(t.sub("dst/Changes.Gz"), "old2");
  ASSERT_EQ(start_headless_pc("C=" + t.path, t.path), 0);
  // In C:\DST both twins have generated names; CHANGES.GZ finds a twin.
  EXPECT_EQ(names_in("C:\\DST\\CHANGES.GZ"), std::vector<std::string>{"CHANGES.GZ"});
  int h = -1;
  ASSERT_EQ(dos_create_temp("C:\\DST\\~VELK000.$$$", 0, &h), 0);
  ASSERT_EQ(dos_close(h), 0);
  EXPECT_EQ(dos_rename("C:\\SRC\\CHANGES.GZ", "C:\\DST\\CHANGES.GZ"), DOS_EACCES);
  EXPECT_EQ(read_host_file(t.sub("dst/changes.GZ")), "old");
  EXPECT_EQ(read_host_file(t.sub("dst/Changes.Gz")), "old2");
  EXPECT_FALSE(host_exists(t.sub("dst/CHANGES.gz")));
}

}  // namespace
