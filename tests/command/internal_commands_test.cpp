// The internal commands run through the interpreter over drives C: and
// D:: their output in DOS's layouts and messages, their exit codes and
// what they leave on disk.
#include <sys/stat.h>
#include <sys/statvfs.h>

#include "command/command_fixture.h"

namespace {

// The fixture lays one known tree on C: and leaves D: empty; the tests then run single command
// lines through run() and compare output, exit code and host files. Each run() starts a new
// interpreter process, so a changed directory or a VERIFY setting ends with its row, while changes
// on disk remain. The table of outputs fills the drives once and shares them among its rows; the
// table of file changes empties and refills them before each row. The remaining tests set the
// run's environment or the size of a file for one case of their own.
class InternalCommands : public CommandTest {
 public:
  void SetUp() override {
    CommandTest::SetUp();
    fill();
  }
  // Kept apart from SetUp so that a table can lay the tree again after empty_drives(). The
  // expected listings depend on it: the root holds six entries, counting both directories, and
  // "*.txt" matches three of them, because the short name of "Mixed Name.text" ends in TEX. The
  // sizes count too: "alpha\n" shows as 6 and "long name\n" as 10.
  void fill() {
    put("c/a.txt", "alpha\n");
    put("c/b.txt", "bravo\n");
    put("c/Mixed Name.text", "long name\n");
    make_host_dir(c + "/sub");
    put("c/sub/inner.txt", "inner\n");
    make_host_dir(c + "/empty");
    put("c/ro.txt", "keep\n");
    // The host decides on removal by the directory's permissions, not the file's, so the "Access
    // denied" expected from del does not come from a plain host unlink, and empty_drives() can
    // still clear the file. An ordinary user cannot open it for writing again, so fill() needs a
    // C: without it.
    chmod((c + "/ro.txt").c_str(), 0444);
  }
};

// An empty `shown` list leaves only the exit code to be checked, as for "cd sub".
struct ShowCase {
  const char* line;
  const char* input;
  std::vector<std::string> shown;  // each must appear, CR LF line ends
  int code;
};

// Rows run in order over the same files. The dir rows that count entries stand before the one that
// makes remark.txt, which would turn 6 entries into 7 and 3 "*.txt" matches into 4. A new row that
// adds or removes files has to respect those counts.
TEST_F(InternalCommands, OutputFollowsDosLayoutsAndMessages) {
  const ShowCase cases[] = {
      {"dir", "",
       {"\r\n Volume in drive C is WORK\r\n Directory of  C:\\\r\n\r\n",
        "\r\nA        TXT        6  ", "\r\nSUB          <DIR>     ", "MIXEDN~1 TEX       10  ",
        "        6 File(s) "," bytes free\r\n"},
       0},
      {"dir /w", "", {"A        TXT\tB        TXT\tEMPTY       \t", " File(s) "}, 0},
      {"dir *.txt", "", {"        3 File(s) "}, 0},
      {"dir a", "", {"A        TXT", "        1 File(s) "}, 0},
      {"dir sub", "", {" Directory of  C:\\SUB\r\n", ".            <DIR>", "INNER    TXT"}, 0},
      {"dir d:", "", {" Volume in drive D has no label\r\n Directory of  D:\\\r\n", "File not found\r\n"}, 1},
      {"dir *.bat", "", {"File not found\r\n"}, 1},
      {"dir q:", "", {"Invalid drive\r\n"}, 1},
      {"dir /x", "", {"Invalid switch\r\n"}, 1},
      {"vol", "", {"\r\n Volume in drive C is WORK\r\n"}, 0},
      {"vol d:", "", {" Volume in drive D has no label\r\n"}, 0},
      {"cd", "", {"C:\\\r\n"}, 0},
      {"cd d:", "", {"D:\\\r\n"}, 0},
      {"cd nosuch", "", {"Invalid directory\r\n"}, 1},
      {"cd a.txt", "", {"Invalid directory\r\n"}, 1},
      {"cd sub", "", {}, 0},
      {"cd..", "", {}, 0},
      {"echo hello  world", "", {"hello  world\r\n"}, 0},
      {"echo", "", {"ECHO is on\r\n"}, 0},
      {"echo.", "", {"\r\n"}, 0},
      {"ver", "", {"\r\nVELK DOS Version 3.30\r\n"}, 0},
      {"verify", "", {"VERIFY is off\r\n"}, 0},
      {"verify on", "", {}, 0},
      {"verify maybe", "", {"Must specify ON or OFF\r\n"}, 1},
      {"break", "", {"BREAK is off\r\n"}, 0},
      {"break sometimes", "", {"Must specify ON or OFF\r\n"}, 1},
      // The interpreter's folder is in no drive: the last free letter holds it.
      {"set", "", {"\r\nCOMSPEC=Z:\\COMMAND.COM\r\n", "VELK_DRIVES="}, 0},
      {"set novalue", "", {"Syntax error\r\n"}, 1},
      {"path", "", {"No Path\r\n"}, 0},
      {"cls", "", {"\x1b[H\x1b[2J"}, 0},
      {"date", "\n", {"Current date is ", "Enter new date (mm-dd-yy): "}, 0},
      {"date 1-1-99", "", {"System date not changed\r\n"}, 0},
      {"time", "\n", {"Current time is ", "Enter new time: "}, 0},
      {"pause", "x", {"Strike a key when ready . . . "}, 0},
      {"rem nothing > remark.txt", "", {}, 0},  // makes the file, empty
      {"type b.txt", "", {"bravo\n"}, 0},
      {"type nosuch.txt", "", {"File not found\r\n"}, 1},
      {"type *.txt", "", {"Invalid filename or file not found\r\n"}, 1},
      {"type", "", {"Required parameter missing\r\n"}, 1},
      {"d:", "", {}, 0},
      {"q:", "", {"Invalid drive specification\r\n"}, 1},
      {"exit", "", {}, 0},
      {"md sub", "", {"Unable to create directory\r\n"}, 1},
      {"rd sub", "", {"Invalid path, not directory,\r\nor directory not empty\r\n"}, 1},
      {"rd a.txt", "", {"Invalid path, not directory,\r\nor directory not empty\r\n"}, 1},
      {"del nosuch.txt", "", {"File not found\r\n"}, 1},
      {"del ro.txt", "", {"Access denied\r\n"}, 1},
      {"ren a.txt b.txt", "", {"Duplicate file name or File not found\r\n"}, 1},
      {"ren nosuch.txt z.txt", "", {"Duplicate file name or File not found\r\n"}, 1},
      {"ren a.txt d:\\z.txt", "", {"Invalid parameter\r\n"}, 1},
      {"copy nosuch.txt d:", "", {"File not found\r\n", "        0 File(s) copied\r\n"}, 1},
      {"copy a.txt a.txt", "", {"File cannot be copied onto itself\r\n", "        0 File(s) copied\r\n"}, 1},
      {"copy a.txt", "", {"File cannot be copied onto itself\r\n"}, 1},
      {"copy a.txt ro.txt", "", {"Access denied\r\n"}, 1},
      {"nosuchprogram", "", {"Bad command or file name\r\n"}, 1},
  };
  for (const ShowCase& k : cases) {
    const CommandRun r = run(k.line, k.input);
    // Each piece is searched for from the start of the output, so the order of the pieces among
    // themselves is not checked.
    for (const std::string& s : k.shown)
      EXPECT_NE(r.out.find(s), std::string::npos) << k.line << " shows\n" << r.out << "\nnot\n" << s;
    // A run ended by a signal has code -1, which no row expects, so it fails here even if the
    // right text came out first.
    EXPECT_EQ(r.code, k.code) << k.line << "\n" << r.out;
  }
  // Nothing that a refused command named was changed.
  EXPECT_EQ(file("c/a.txt"), "alpha\n");
  EXPECT_EQ(file("c/ro.txt"), "keep\n");
  EXPECT_EQ(file("c/remark.txt"), "");
  EXPECT_FALSE(exists("c/z.txt"));
}

// run_steps() unsets COMSPEC before it applies `env`, so the value given here reaches the
// interpreter. Without one, the "set" row above expects Z:\COMMAND.COM; with one, Z: must stay an
// invalid drive.
TEST_F(InternalCommands, AHostComspecIsKeptAndMapsNoDrive) {
  env = {"COMSPEC=C:\\SHELL.COM"};
  const CommandRun r = run("set");
  EXPECT_NE(r.out.find("COMSPEC=C:\\SHELL.COM\r\n"), std::string::npos) << r.out;
  EXPECT_EQ(run("dir z:").out, "Invalid drive\r\n");
}

TEST_F(InternalCommands, VersionFollowsTheLayersDosVersion) {
  env = {"VELK_DOS_VERSION=2.11"};
  // The whole output is compared, so the blank line after the version counts as well.
  EXPECT_EQ(run("ver").out, "\r\nVELK DOS Version 2.11\r\n\r\n");
}

TEST_F(InternalCommands, PathShowsTheHostPathInDosForm) {
  make_host_dir(c + "/tools");
  env = {};
  // The host PATH of the run holds bin (outside the drives); one inside C:
  // shows as its DOS path.
  const std::string path = "PATH=" + c + "/tools:" + bin + ":/usr/bin:/bin";
  // Entries of `env` are applied after the run's own PATH is set, so this one replaces it. The
  // interpreter itself is still found, since execl takes a path and does not search PATH.
  env.push_back(path);
  // Equality also proves that the three host folders outside the drives are left out, not shown in
  // some other form.
  EXPECT_EQ(run("path").out, "PATH=C:\\TOOLS\r\n");
}

// The check receives the fixture as a parameter because the lambdas in the table capture nothing.
struct ChangeCase {
  const char* line;
  const char* input;
  const char* shown;  // "" when nothing in particular
  int code;
  std::function<void(InternalCommands*)> check;
};

// Every row starts from the same fresh tree, so rows may destroy files and stand in any order.
// Joined files are expected with a closing 0x1A (6 + 6 + 1 = 13 bytes for ab.txt), single copies
// without one.
TEST_F(InternalCommands, FileCommandsChangeWhatTheyNameAndNothingElse) {
  const ChangeCase cases[] = {
      {"copy a.txt d:\\", "", "        1 File(s) copied\r\n", 0,
       [](InternalCommands* f) { EXPECT_EQ(f->file("d/a.txt"), "alpha\n"); }},
      {"copy *.txt d:", "", "A.TXT\r\nB.TXT\r\nRO.TXT\r\n        3 File(s) copied\r\n", 0,
       [](InternalCommands* f) {
         EXPECT_EQ(f->file("d/b.txt"), "bravo\n");
         EXPECT_EQ(f->file("d/ro.txt"), "keep\n");
       }},
      {"copy a.txt+b.txt ab.txt", "", "        1 File(s) copied\r\n", 0,
       [](InternalCommands* f) { EXPECT_EQ(f->file("c/ab.txt"), "alpha\nbravo\n\x1a"); }},
      {"copy a.txt + b.txt", "", "", 0,
       [](InternalCommands* f) { EXPECT_EQ(f->file("c/a.txt"), "alpha\nbravo\n\x1a"); }},
      {"copy /v b.txt c:\\sub\\v.txt", "", "        1 File(s) copied\r\n", 0,
       [](InternalCommands* f) { EXPECT_EQ(f->file("c/sub/v.txt"), "bravo\n"); }},
      {"copy *.txt *.bak", "", "        3 File(s) copied\r\n", 0,
       [](InternalCommands* f) {
         // The "*" of the target takes each source's base name, so a.txt becomes a.bak.
         EXPECT_EQ(f->file("c/a.bak"), "alpha\n");
         EXPECT_EQ(f->file("c/ro.bak"), "keep\n");
       }},
      {"copy b.txt a.txt", "", "        1 File(s) copied\r\n", 0,
       [](InternalCommands* f) { EXPECT_EQ(f->file("c/a.txt"), "bravo\n"); }},
      {"del a.txt", "", "", 0,
       [](InternalCommands* f) {
         EXPECT_FALSE(f->exists("c/a.txt"));
         EXPECT_TRUE(f->exists("c/b.txt"));
       }},
      {"erase sub\\inner.txt", "", "", 0,
       [](InternalCommands* f) { EXPECT_FALSE(f->exists("c/sub/inner.txt")); }},
      {"del *.*", "n\n", "Are you sure (Y/N)? N\r\n", 0,
       [](InternalCommands* f) { EXPECT_TRUE(f->exists("c/a.txt")); }},
      {"del *.*", "", "Are you sure (Y/N)? N\r\n", 0,
       [](InternalCommands* f) { EXPECT_TRUE(f->exists("c/b.txt")); }},
      {"del *.*", "y\n", "Access denied\r\n", 1,
       [](InternalCommands* f) {
         // The refusal of ro.txt sets the exit code to 1 but does not spare the other files.
         EXPECT_FALSE(f->exists("c/a.txt"));
         EXPECT_FALSE(f->exists("c/Mixed Name.text"));
         EXPECT_TRUE(f->exists("c/ro.txt"));  // read-only
         // Deleting "*.*" does not descend into subdirectories.
         EXPECT_TRUE(f->exists("c/sub/inner.txt"));
       }},
      {"del sub", "y\n", "Are you sure (Y/N)? Y\r\n", 0,
       [](InternalCommands* f) {
         // Naming a directory deletes the files in it, after the same question as "*.*", and keeps
         // the directory.
         EXPECT_FALSE(f->exists("c/sub/inner.txt"));
         EXPECT_TRUE(f->exists("c/sub"));
       }},
      {"del *.txt", "", "", 1,
       [](InternalCommands* f) {
         // With no input a question would count as N, as in the "del *.*" row above, so the
         // missing b.txt shows that "*.txt" is not asked about. The code is 1 because ro.txt
         // matches too.
         EXPECT_FALSE(f->exists("c/b.txt"));
         EXPECT_TRUE(f->exists("c/Mixed Name.text"));
       }},
      {"ren a.txt z.txt", "", "", 0,
       [](InternalCommands* f) { EXPECT_EQ(f->file("c/z.txt"), "alpha\n"); }},
      {"rename *.txt *.old", "", "", 0,
       [](InternalCommands* f) {
         // ro.txt matches the pattern as well, and the row still expects code 0.
         EXPECT_EQ(f->file("c/a.old"), "alpha\n");
         EXPECT_EQ(f->file("c/b.old"), "bravo\n");
         EXPECT_TRUE(f->exists("c/Mixed Name.text"));
       }},
      {"ren ?.txt ?1.txt", "", "", 0,
       [](InternalCommands* f) { EXPECT_EQ(f->file("c/a1.txt"), "alpha\n"); }},
      {"ren mixedn~1.tex plain.txt", "", "", 0,
       [](InternalCommands* f) { EXPECT_EQ(f->file("c/plain.txt"), "long name\n"); }},
      {"md newdir", "", "", 0, [](InternalCommands* f) { EXPECT_TRUE(f->exists("c/newdir")); }},
      {"mkdir d:\\deep", "", "", 0, [](InternalCommands* f) { EXPECT_TRUE(f->exists("d/deep")); }},
      {"rd empty", "", "", 0, [](InternalCommands* f) { EXPECT_FALSE(f->exists("c/empty")); }},
      {"rmdir c:\\empty", "", "", 0, [](InternalCommands* f) { EXPECT_FALSE(f->exists("c/empty")); }},
  };
  for (const ChangeCase& k : cases) {
    // Emptying comes first: it drops what the previous row left on either drive and makes the
    // roots that fill() writes into.
    empty_drives();
    fill();
    const CommandRun r = run(k.line, k.input);
    if (k.shown[0]) {
      EXPECT_NE(r.out.find(k.shown), std::string::npos) << k.line << "\n" << r.out;
    }
    EXPECT_EQ(r.code, k.code) << k.line << "\n" << r.out;
    k.check(this);
    // No new name was left beside a target.
    for (const char* dir : {"c", "d", "c/sub"}) {
      // The first letter picks the drive and a slash in second place picks the subdirectory: "d"
      // gives "dir d:\*.$*" and "c/sub" gives "dir c:\sub\*.$*". Finding no match is the wanted
      // result.
      const CommandRun listing = run(std::string("dir ") + (dir[0] == 'c' ? "c:" : "d:") +
                                     (dir[1] == '/' ? "\\sub\\*.$*" : "\\*.$*"));
      EXPECT_NE(listing.out.find("File not found"), std::string::npos) << k.line << "\n" << listing.out;
    }
  }
}

TEST_F(InternalCommands, CopyRefusesWhatDoesNotFitAndKeepsTheTarget) {
  // A file (a hole the file system need not store) larger than D: holds.
  struct statvfs fs;
  // Stops the test on failure, since the size below is computed from `fs`.
  ASSERT_EQ(statvfs(d.c_str(), &fs), 0);
  put("c/huge.dat", "");
  // The size is the space free now plus 1 GiB, so the file still does not fit if a little space is
  // freed before the copy runs: with 5 GiB free it is 6 GiB long. The cast makes the product 64
  // bits wide at least.
  resize_host_file(c + "/huge.dat", static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize + (1ULL << 30));
  // An existing target lets the last check tell a kept file from one that was truncated or removed
  // before the refusal.
  put("d/huge.dat", "old\n");
  const CommandRun r = run("copy huge.dat d:\\");
  EXPECT_NE(r.out.find("Insufficient disk space\r\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("        0 File(s) copied"), std::string::npos) << r.out;
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(file("d/huge.dat"), "old\n");
}

}  // namespace
