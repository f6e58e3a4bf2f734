// One truth for short names: the program and the interpreter it starts see
// the same short name for every host file, a short name never reaches two
// host files in one run, and a name whose file is gone reaches nothing,
// over random sequences of files made and removed on the host, through
// DOS here and through the interpreter.
#include <gtest/gtest.h>
#include <libgen.h>
#include <limits.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "support/test_support.h"

namespace {

// Host names that share stems (longname_*, photo *), case twins and names
// of their own.
const char* const kPool[] = {"longname_a.txt", "longname_b.txt", "longname_c.txt",
                             "longname_d.txt", "longname_e.txt", "Photo 1.jpg",
                             "Photo 2.jpg",    "photo 3.jpg",    "README.TXT",
                             "readme.txt",     "My Documents.html", "x.y.z"};

std::string interpreter_dir() {
  char path[PATH_MAX];
  snprintf(path, sizeof path, "%s", VELK_COMMAND_COM);
  return dirname(path);
}

bool host_exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// The host files of the directory, by name.
std::set<std::string> present(const TempDir& c) {
  std::set<std::string> out;
  for (const char* n : kPool)
    if (host_exists(c.sub(n))) out.insert(n);
  return out;
}

struct NamesRun {
  TempDir c;
  // Every short name seen in the run and the host name it stood for.
  std::map<std::string, std::string> handed;

  // Runs one line through the interpreter as velk's EXEC does.
  int interpreter(const std::string& line) {
    int code = -1;
    EXPECT_EQ(dos_exec("Z:\\COMMAND.COM", ("/c " + line).c_str(), &code), 0) << line;
    return code;
  }

  // The listing: each short name reaches one host file, the same one as
  // every time before in the run.
  void check_listing(const char* when) {
    DosFindData dta;
    std::set<std::string> hosts;
    for (int err = dos_find_first(&dta, "C:\\*.*", 0x37); err == 0; err = dos_find_next(&dta)) {
      char host[PATH_MAX];
      ASSERT_TRUE(dos_host_path((std::string("C:\\") + dta.name).c_str(), host, sizeof host));
      const std::string name = strrchr(host, '/') + 1;
      EXPECT_TRUE(hosts.insert(name).second) << when << ": " << name << " listed twice";
      auto it = handed.find(dta.name);
      if (it == handed.end())
        handed[dta.name] = name;
      else
        EXPECT_EQ(it->second, name) << when << ": " << dta.name << " moved to another file";
    }
  }
};

TEST(NameTables, ProgramAndInterpreterAgreeOverRandomChanges) {
  for (unsigned seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    NamesRun run;
    std::mt19937 rng(seed);
    for (const char* n : kPool)
      if (rng() % 2) write_host_file(run.c.sub(n), n);
    ASSERT_EQ(start_headless_pc("C=" + run.c.path + ",Z=" + interpreter_dir(), run.c.path), 0);
    run.check_listing("first reading");
    for (int step = 0; step < 30; ++step) {
      const std::string pick = kPool[rng() % (sizeof kPool / sizeof kPool[0])];
      const int action = static_cast<int>(rng() % 5);
      const std::string what = "step " + std::to_string(step) + " action " +
                               std::to_string(action) + " on " + pick;
      if (action == 0) {
        write_host_file(run.c.sub(pick), pick);  // made or rewritten from outside
      } else if (action == 1) {
        unlink(run.c.sub(pick).c_str());  // removed from outside
      } else if (action == 2 || action == 3) {
        // A short name handed out in the run, its file there or gone,
        // erased here or by the interpreter: exactly its own file goes.
        if (run.handed.empty()) continue;
        auto it = run.handed.begin();
        std::advance(it, static_cast<long>(rng() % run.handed.size()));
        std::set<std::string> before = present(run.c);
        std::set<std::string> expected = before;
        expected.erase(it->second);
        const std::string dos = "C:\\" + it->first;
        if (action == 2) {
          const int err = dos_delete(dos.c_str());
          EXPECT_EQ(err, before.count(it->second) ? 0 : DOS_ENOFILE) << what << " " << dos;
        } else {
          run.interpreter("del " + dos);
        }
        EXPECT_EQ(present(run.c), expected) << what << " " << dos;
      } else {
        // The interpreter writes under a name handed out here: the file
        // the name stands for, never another one.
        if (run.handed.empty()) continue;
        auto it = run.handed.begin();
        std::advance(it, static_cast<long>(rng() % run.handed.size()));
        std::set<std::string> expected = present(run.c);
        expected.insert(it->second);
        EXPECT_EQ(run.interpreter("echo new> C:\\" + it->first), 0) << what;
        EXPECT_EQ(present(run.c), expected) << what << " " << it->first;
        EXPECT_EQ(read_host_file(run.c.sub(it->second)), "new\r\n") << what;
      }
      run.check_listing(what.c_str());
    }
  }
}

// Files the interpreter lists and makes in a directory the program has not
// read: the program then gives them the interpreter's names.
TEST(NameTables, NamesTheInterpreterHandsOutComeBack) {
  NamesRun run;
  make_host_dir(run.c.sub("sub"));
  write_host_file(run.c.sub("sub/longname_a.txt"), "a");
  ASSERT_EQ(start_headless_pc("C=" + run.c.path + ",Z=" + interpreter_dir(), run.c.path), 0);
  // The interpreter erases the one file, and an outsider makes another of
  // the same stem: the gone name is not passed on, here as there.
  ASSERT_EQ(run.interpreter("del C:\\SUB\\LONGNA~1.TXT"), 0);
  EXPECT_FALSE(host_exists(run.c.sub("sub/longname_a.txt")));
  write_host_file(run.c.sub("sub/longname_b.txt"), "b");
  int h = -1;
  EXPECT_EQ(dos_open("C:\\SUB\\LONGNA~1.TXT", 0, &h), DOS_ENOFILE);
  EXPECT_EQ(run.interpreter("type C:\\SUB\\LONGNA~1.TXT"), 1);
  EXPECT_EQ(run.interpreter("echo x> C:\\SUB\\LONGNA~1.TXT"), 0);
  EXPECT_EQ(read_host_file(run.c.sub("sub/longname_a.txt")), "x\r\n");
  EXPECT_EQ(read_host_file(run.c.sub("sub/longname_b.txt")), "b");
}

// The interpreter's COPY keeps host names under the source's own short
// name, and a case twin of a target is the target.
TEST(NameTables, TheInterpretersCopyKeepsNamesAndMeetsTwins) {
  struct Case {
    const char* what;
    const char* line;
    std::vector<std::string> dst;  // the host names in C:\DST after it
    const char* lower;             // readme.txt's bytes after it
  };
  const Case cases[] = {
      {"one file", "copy C:\\SRC\\README~1.GZ C:\\DST",
       {"README.Debian.gz", "README.TXT", "readme.txt"}, "lower"},
      {"a wildcard", "copy C:\\SRC\\*.* C:\\DST",
       {"CHANGES.gz", "README.Debian.gz", "README.TXT", "readme.txt"}, "lower"},
      {"under a typed name", "copy C:\\SRC\\CHANGES.GZ C:\\DST\\NEW.GZ",
       {"README.TXT", "new.gz", "readme.txt"}, "lower"},
      {"onto a case twin", "copy C:\\SRC\\CHANGES.GZ C:\\DST\\README.TXT",
       {"README.TXT", "readme.txt"}, "changes"},
      {"redirected onto a case twin", "echo x> C:\\DST\\README.TXT", {"README.TXT", "readme.txt"},
       "x\r\n"},
  };
  for (const Case& c : cases) {
    NamesRun run;
    make_host_dir(run.c.sub("src"));
    make_host_dir(run.c.sub("dst"));
    write_host_file(run.c.sub("src/README.Debian.gz"), "debian");
    write_host_file(run.c.sub("src/CHANGES.gz"), "changes");
    write_host_file(run.c.sub("dst/README.TXT"), "upper");
    write_host_file(run.c.sub("dst/readme.txt"), "lower");
    ASSERT_EQ(start_headless_pc("C=" + run.c.path + ",Z=" + interpreter_dir(), run.c.path), 0);
    EXPECT_EQ(run.interpreter(c.line), 0) << c.what;
    std::vector<std::string> names;
    DIR* d = opendir(run.c.sub("dst").c_str());
    ASSERT_NE(d, nullptr);
    while (struct dirent* e = readdir(d))
      if (e->d_name[0] != '.') names.push_back(e->d_name);
    closedir(d);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.dst) << c.what;
    // The upper-case twin is never the one written.
    EXPECT_EQ(read_host_file(run.c.sub("dst/README.TXT")), "upper") << c.what;
    EXPECT_EQ(read_host_file(run.c.sub("dst/readme.txt")), c.lower) << c.what;
  }
}

}  // namespace
