// Host names a shell would read as syntax, given to DEL, TYPE, COPY and a
// host program: each acts on its one file. And bad input: unbalanced
// quotes, long lines, binary garbage as a batch file, a wildcard that
// matches 20,000 names.
#include <dirent.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

#include "command/command_fixture.h"
#include "platform/dos.h"

namespace {

// Feeds the interpreter awkward names and lines and compares the whole host tree before and after,
// so that a stray effect anywhere under the test's folder shows up. The first test looks up the
// short DOS name of each host file through the DOS layer and then runs five commands on every one,
// over freshly filled drives. The others check refused lines, a garbage batch file and a very
// large wildcard match by output, exit state and what is left on disk.
class BadInput : public CommandTest {};

// Several of these would create a file if a shell parsed them. Some would make canary.txt and not
// canary, which the tree comparison catches and the exists checks do not.
const char* const kNames[] = {
    "semi;colon.txt", "dollar$(touch canary).txt", "back`touch canary`.txt", "amp&er.txt",
    "pipe|touch canary.txt", "gt>canary.txt", "lt<x.txt", "star*.txt", "q?.txt",
    "dq\"x.txt", "sq'x.txt", "bl ank.txt", "and;touch canary;.txt"};

// Every host entry under root, by path relative to it.
std::set<std::string> tree(const std::string& root) {
  // A set has a fixed order, so two snapshots compare equal whatever order the iterator delivers
  // the entries in.
  std::set<std::string> out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root))
    out.insert(std::filesystem::relative(e.path(), root).string());
  return out;
}

TEST_F(BadInput, ShellSyntaxInHostNamesChangesNothingACommandDoes) {
  // The short names of the files, as the layer lists them.
  std::map<std::string, std::string> short_of;
  // The short names are read once, after the first fill, and used after every later one, so the
  // test relies on the same files getting the same short names again.
  auto fill = [&] {
    empty_drives();
    make_host_dir(c + "/inj");
    for (const char* n : kNames) put(std::string("c/inj/") + n, std::string("content of ") + n);
  };
  fill();
  ASSERT_EQ(start_headless_pc("C=" + c, c), 0);
  DosFindData f;
  // The search yields short names only; mapping each back to its host path tells which of kNames
  // it belongs to.
  for (int rc = dos_find_first(&f, "C:\\INJ\\*.*", 0); rc == DOS_OK; rc = dos_find_next(&f)) {
    char host[4096];
    ASSERT_TRUE(dos_host_path((std::string("C:\\INJ\\") + f.name).c_str(), host, sizeof host));
    short_of[std::filesystem::path(host).filename().string()] = f.name;
  }
  // Fails when a file was not listed or two short names led to the same host file, before
  // short_of[n] could hand out an empty name.
  ASSERT_EQ(short_of.size(), std::size(kNames));

  for (const char* n : kNames) {
    const std::string dos = "C:\\INJ\\" + short_of[n];
    const std::string content = std::string("content of ") + n;
    struct Case {
      std::string line;
      std::string out;
      std::string gone;     // host entry the command removes ("" none)
      std::string made;     // host entry it makes in D: ("" none)
    };
    // showargs puts each argument in brackets on its own line, so a name split at its blank, as in
    // bl ank.txt, would print two lines. It is expected to get the host path, although the line
    // names the file by its DOS path.
    const Case cases[] = {
        {"type " + dos, content, "", ""},
        {"cat " + dos, content, "", ""},
        {"showargs " + dos, "[" + c + "/inj/" + n + "]\n", "", ""},
        {"copy " + dos + " d:\\", "        1 File(s) copied\r\n", "", "d"},
        {"del " + dos, "", std::string("c/inj/") + n, ""},
    };
    for (const Case& k : cases) {
      fill();
      const std::set<std::string> before = tree(t.path);
      const CommandRun r = run(k.line);
      EXPECT_EQ(r.out, k.out) << k.line;
      EXPECT_EQ(r.code, 0) << k.line;
      std::set<std::string> after = tree(t.path);
      std::set<std::string> expected = before;
      if (!k.gone.empty()) expected.erase(k.gone);
      // made is only tested for being empty or not. The name the copy gets in D: is not predicted
      // but taken from the tree, which works because fill has just emptied D:.
      if (!k.made.empty()) {
        // The copy: exactly one new file in D:, with the same content.
        std::set<std::string> in_d;
        for (const std::string& e : after)
          if (e.rfind("d/", 0) == 0) in_d.insert(e);
        ASSERT_EQ(in_d.size(), 1u) << k.line;
        EXPECT_EQ(file(*in_d.begin()), content) << k.line;
        expected.insert(*in_d.begin());
      }
      // Nothing else appeared (no canary) and nothing else went.
      EXPECT_EQ(after, expected) << k.line;
      EXPECT_FALSE(exists("canary")) << k.line;
      EXPECT_FALSE(exists("c/canary")) << k.line;
      EXPECT_FALSE(exists("c/inj/canary")) << k.line;
    }
  }
}

TEST_F(BadInput, BadLinesGetADosMessageAndTouchNothing) {
  put("c/a.txt", "alpha\n");
  const std::string x122(122, 'x');
  struct Case {
    std::string line;
    std::string out;
    int code;
  };
  const Case cases[] = {
      // A quote is a character of the name: no file is called that.
      {"del \"a.txt", "File not found\r\n", 1},
      {"type a.txt\"", "File not found\r\n", 1},
      {"echo " + x122, x122 + "\r\n", 0},
      {"echo " + std::string(995, 'y') + " > made.txt", "Line too long\r\n", 1},
      {"nosuchprogram > made.txt", "Bad command or file name\r\n", 1},
      {"del a.txt | nosuchprogram", "Bad command or file name\r\n", 1},
  };
  const std::set<std::string> before = tree(t.path);
  for (const Case& k : cases) {
    const CommandRun r = run(k.line);
    EXPECT_EQ(r.out, k.out) << k.line;
    EXPECT_EQ(r.code, k.code) << k.line;
  }
  EXPECT_EQ(file("c/a.txt"), "alpha\n");
  EXPECT_EQ(tree(t.path), before);
}

TEST_F(BadInput, BinaryGarbageAsABatchFileEndsWithMessages) {
  put("c/a.txt", "alpha\n");
  std::string garbage;
  // A fixed seed and unsigned arithmetic, which wraps, give the same garbage on every run.
  unsigned state = 12345;
  for (int i = 0; i < 8192; ++i) {
    state = state * 1103515245u + 12345u;
    char ch = static_cast<char>(state >> 16);
    // A forced line end at every 61st byte keeps each line to 60 bytes at most, so the batch file
    // has well over a hundred lines to try.
    if (i % 61 == 0) ch = '\n';
    garbage += ch;
  }
  put("c/garbage.bat", garbage);
  const std::set<std::string> before = tree(t.path);
  const CommandRun r = run("garbage");
  EXPECT_NE(r.out.find("Bad command or file name"), std::string::npos);
  // The exit code is left open; what counts is that no signal ended the interpreter.
  EXPECT_EQ(r.sig, 0);
  EXPECT_EQ(tree(t.path), before);
  EXPECT_EQ(file("c/a.txt"), "alpha\n");
}

TEST_F(BadInput, AWildcardMatchingTwentyThousandNames) {
  make_host_dir(c + "/many");
  for (int i = 0; i < 20000; ++i) {
    char name[32];
    // Five digits give f00000 to f19999, so f1*.txt below matches exactly the 10000 names from
    // f10000 on.
    snprintf(name, sizeof name, "/many/f%05d.txt", i);
    put("c" + std::string(name), "");
  }
  CommandRun r = run("countargs many\\*.txt");
  EXPECT_EQ(r.out, "20000\n");
  r = run("dir many > list.txt");
  EXPECT_EQ(r.code, 0);
  // The 20000 files and the entries . and .. are counted together. The listing itself goes to the
  // root of C:, outside the folder being counted.
  EXPECT_NE(file("c/list.txt").find("    20002 File(s) "), std::string::npos);
  r = run("del many\\f1*.txt");
  EXPECT_EQ(r.code, 0);
  r = run("countargs many\\*.txt");
  EXPECT_EQ(r.out, "10000\n");
}

}  // namespace
