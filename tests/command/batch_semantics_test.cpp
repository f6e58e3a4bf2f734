// Batch files and command lines run through the built interpreter, each
// with the output MS-DOS 3.30 gives for it: ERRORLEVEL set by programs
// only, IF EXIST of a directory's NUL, COPY joining text, quotes as plain
// characters, the parsing of SET, GOTO, FOR, REM and IF, the echo state
// around a batch, drive messages, DEL's question, the FIND, MORE and SORT
// filters, and what the interpreter hands to the programs it starts.
//
// Each case runs over a fresh C: (and D:):
//   C:\A.TXT      "alpha"          C:\LIST.TXT  pear Apple banana zeta 1 alpha
//   C:\B.TXT      "bravo"          C:\SUB\IN.TXT, C:\TOOLS\FIRSTPATH (host script)
//   D:\DEEP (a directory)
// plus the files the case names. Host programs on the host PATH: err2
// (exit 2), ok0 (exit 0), showargs, showcwds (prints VELK_CWDS).
#include <regex>
#include <utility>

#include "command/command_fixture.h"

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

const std::string kZ = "\x1a";  // Ctrl-Z
const std::string kList = "pear\r\nApple\r\nbanana\r\nzeta 1\r\nalpha\r\n";

// A batch file's text: its lines with CR LF.
std::string bat(std::initializer_list<const char*> lines) {
  std::string out;
  for (const char* l : lines) out += std::string(l) + "\r\n";
  return out;
}

struct BatchCase {
  const char* what;
  Files files;                    // host path under the test folder -> content
  std::string line;               // the /c line (with `session`: standard input)
  std::string out;                // exactly what it writes
  int code = 0;
  Files after{};                  // files and their contents afterwards
  std::vector<std::string> gone{};  // host files removed
  std::string input{};
  std::vector<std::string> env{};
  bool session = false;
};

class BatchSemantics : public CommandTest {
 public:
  void SetUp() override {
    CommandTest::SetUp();
    program("err2", "exit 2");
    program("ok0", "exit 0");
    program("showcwds", "printf '%s\\n' \"$VELK_CWDS\"");
  }
  void fill(const Files& extra) {
    empty_drives();
    put("c/a.txt", "alpha\r\n");
    put("c/b.txt", "bravo\r\n");
    put("c/list.txt", kList);
    make_host_dir(c + "/sub");
    put("c/sub/in.txt", "inner\r\n");
    make_host_dir(c + "/tools");
    put("c/tools/firstpath", "#!/bin/sh\necho \"${PATH%%:*}\"\n");
    chmod((c + "/tools/firstpath").c_str(), 0755);
    make_host_dir(d + "/deep");
    for (const auto& [path, content] : extra) put(path, content);
  }
};

TEST_F(BatchSemantics, LinesAndBatchFilesGiveWhatDosGives) {
  const BatchCase cases[] = {
      // ERRORLEVEL: set by a program that ends, never by an internal command.
      {"the usual ladder",
       {{"c/ladder.bat", bat({"@echo off", "err2", "if errorlevel 3 echo three",
                              "if errorlevel 2 echo two", "if errorlevel 1 echo one"})}},
       "ladder", "two\r\none\r\n"},
      {"internal commands keep it, a refusal too",
       {{"c/keep.bat", bat({"@echo off", "err2", "echo x", "del nosuch.txt", "set v=1",
                            "if errorlevel 2 echo still-2"})}},
       "keep", "x\r\nFile not found\r\nstill-2\r\n"},
      {"a program ending with 0 clears it",
       {{"c/clear.bat", bat({"@echo off", "err2", "ok0", "if errorlevel 1 echo set",
                             "if not errorlevel 1 echo clear"})}},
       "clear", "clear\r\n"},
      {"the last program of a pipe sets it",
       {{"c/pipe.bat", bat({"@echo off", "type list.txt | find \"zzz\"",
                            "if errorlevel 1 echo none found"})}},
       "pipe", "none found\r\n"},
      {"the line's exit code is its program's", {}, "err2", "", 2},

      // IF EXIST of a directory's NUL.
      {"an existing directory", {}, "if exist sub\\nul echo yes", "yes\r\n"},
      {"a drive's root", {}, "if exist d:\\nul echo root", "root\r\n"},
      {"a missing directory", {}, "if exist nosuch\\nul echo yes", ""},
      {"NOT of an existing one", {}, "if not exist sub\\nul echo no", ""},

      // COPY: joined files are text unless /B; a plain copy is bytes.
      {"joined: each source up to its Ctrl-Z, one Ctrl-Z at the end",
       {{"c/z.txt", "one" + kZ + "two"}}, "copy a.txt+z.txt+b.txt az.txt",
       "A.TXT\r\nZ.TXT\r\nB.TXT\r\n        1 File(s) copied\r\n", 0,
       {{"c/az.txt", "alpha\r\none" "bravo\r\n" + kZ}}},
      {"/B joins the bytes", {{"c/z.txt", "one" + kZ + "two"}}, "copy /b a.txt+z.txt azb.txt",
       "A.TXT\r\nZ.TXT\r\n        1 File(s) copied\r\n", 0, {{"c/azb.txt", "alpha\r\none" + kZ + "two"}}},
      {"a plain copy is bytes", {{"c/z.txt", "one" + kZ + "two"}}, "copy z.txt zz.txt",
       "        1 File(s) copied\r\n", 0, {{"c/zz.txt", "one" + kZ + "two"}}},
      {"/A before a plain copy", {{"c/z.txt", "one" + kZ + "two"}}, "copy /a z.txt za.txt",
       "        1 File(s) copied\r\n", 0, {{"c/za.txt", "one" + kZ}}},
      {"/A after the target is the target's", {{"c/z.txt", "one" + kZ + "two"}},
       "copy z.txt za.txt /a", "        1 File(s) copied\r\n", 0,
       {{"c/za.txt", "one" + kZ + "two" + kZ}}},
      {"/B and /A each from the file before them", {{"c/z.txt", "one" + kZ + "two"}},
       "copy a.txt /b + z.txt /a am.txt", "A.TXT\r\nZ.TXT\r\n        1 File(s) copied\r\n", 0,
       {{"c/am.txt", "alpha\r\none" + kZ}}},
      {"a wildcard onto one file joins as text", {{"c/z.txt", "one" + kZ + "two"}},
       "copy *.txt all.dat", "A.TXT\r\nB.TXT\r\nLIST.TXT\r\nZ.TXT\r\n        1 File(s) copied\r\n", 0,
       {{"c/all.dat", "alpha\r\nbravo\r\n" + kList + "one" + kZ}}},
      {"each source named, then the destination's loss", {}, "copy a.txt+b.txt b.txt",
       "A.TXT\r\nB.TXT\r\nContent of destination lost before copy\r\n        1 File(s) copied\r\n", 0,
       {{"c/b.txt", "alpha\r\n" + kZ}}},
      {"onto itself: the first file stops the copy", {}, "copy *.txt",
       "A.TXT\r\nFile cannot be copied onto itself\r\n        0 File(s) copied\r\n", 1},

      // Quotes are characters; a host program's words are split as a DOS C
      // runtime splits its tail.
      {"an unpaired quote", {}, "echo 5\" floppy", "5\" floppy\r\n"},
      {"batch parameters keep their quotes",
       {{"c/args.bat", bat({"@echo off", "echo [%1] [%2] [%3]"})}}, "call args \"y z\" w",
       "[\"y] [z\"] [w]\r\n"},
      {"FOR's set keeps them", {{"c/f.bat", bat({"@echo off", "for %%a in (\"x y\") do echo %%a"})}},
       "f", "\"x\r\ny\"\r\n"},
      {"a quote hides no pipe", {}, "echo \"a|b\"", "Bad command or file name\r\n", 1},
      {"a host program's quoted word", {}, "showargs \"y z\" w", "[y z]\n[w]\n"},
      {"a host program's unpaired quote", {}, "showargs 5\" floppy", "[5 floppy]\n"},

      // SET, GOTO, FOR, REM.
      {"SET with a second =", {}, "set c3=x=y", "Syntax error\r\n", 1},
      {"SET with no name", {}, "set =y", ""},
      {"SET, then %NAME%", {{"c/sv.bat", bat({"@echo off", "set v3=abc", "echo [%v3%]"})}}, "sv",
       "[abc]\r\n"},
      {"GOTO :label", {{"c/g.bat", bat({"@echo off", "goto :there", "echo skipped", ":there", "echo there"})}},
       "g", "there\r\n"},
      {"FOR's variable has a case", {{"c/fc.bat", bat({"@echo off", "for %%a in (1 2) do echo %%a %%A"})}},
       "fc", "1 %A\r\n2 %A\r\n"},
      {"ECHO on shows each command FOR runs", {}, "for %a in (1 2) do echo %a",
       "\r\nC>echo 1\r\n1\r\n\r\nC>echo 2\r\n2\r\n"},
      {"an @ keeps it quiet", {}, "for %a in (1 2) do @echo %a", "1\r\n2\r\n"},
      {"FOR inside FOR", {}, "for %a in (1) do for %b in (2) do echo %b", "FOR cannot be nested\r\n", 1},
      {"REM's redirection is acted on", {}, "rem > f.txt", "", 0, {{"c/f.txt", ""}}},

      // DIR /W, MD, RD, messages of the error routine.
      {"DIR /W: entries apart by a tab", {}, "dir /w | find \"TXT\"",
       "A        TXT\tB        TXT\tLIST     TXT\tSUB         \tTOOLS       \r\n"},
      {"an error message stays on the screen", {}, "del nosuch.txt > nul", "File not found\r\n", 1},
      {"MD without a name", {}, "md", "Invalid number of parameters\r\n", 1},
      {"RD without a name", {}, "rd", "Invalid number of parameters\r\n", 1},

      // The echo state around a batch run.
      {"it comes back after a batch from the prompt",
       {{"c/quiet.bat", bat({"@echo off", "echo q"})}, {"c/loud.bat", bat({"echo l"})}},
       "quiet\r\nloud\r\n", "q\r\n\r\nC>echo l\r\nl\r\n", 0, {}, {}, "", {}, true},
      {"ECHO OFF at the prompt stays", {{"c/loud.bat", bat({"echo l"})}}, "echo off\r\nloud\r\n",
       "l\r\n", 0, {}, {}, "", {}, true},
      {"a CALLed batch's ECHO OFF holds for its caller",
       {{"c/outer.bat", bat({"echo a", "call inner", "echo b"})}, {"c/inner.bat", bat({"@echo off"})}},
       "outer", "\r\nC>echo a\r\na\r\n\r\nC>call inner\r\nb\r\n"},

      // IF with an empty side.
      {"an empty parameter", {{"c/e.bat", bat({"@echo off", "if %1==x echo x", "echo after"})}}, "e",
       "Syntax error\r\nafter\r\n"},
      {"the parameter given", {{"c/e.bat", bat({"@echo off", "if %1==x echo x", "echo after"})}}, "e x",
       "x\r\nafter\r\n"},
      {"the quoted guard", {{"c/q.bat", bat({"@echo off", "if \"%1\"==\"\" echo none"})}}, "q",
       "none\r\n"},

      // Drives, %0, DEL's question.
      {"a drive that is not there", {}, "q:", "Invalid drive specification\r\n", 1},
      {"VOL of one", {}, "vol q:", "Invalid drive specification\r\n", 1},
      {"%0 as typed", {{"c/show0.bat", bat({"@echo off", "echo %0"})}}, "sHoW0", "sHoW0\r\n"},
      {"%0 as CALL names it", {{"c/show0.bat", bat({"@echo off", "echo %0"})}}, "call Show0",
       "Show0\r\n"},
      {"DEL *.*: a line that is no answer asks again", {}, "del *.*",
       "Are you sure (Y/N)? \r\nAre you sure (Y/N)? N\r\n", 0, {{"c/a.txt", "alpha\r\n"}}, {},
       "x\r\n n\r\n"},
      {"DEL *.*: Y and Enter", {}, "del *.*", "Are you sure (Y/N)? Y\r\n", 0, {{"c/sub/in.txt", "inner\r\n"}},
       {"c/a.txt", "c/list.txt"}, "yes\r\n"},

      // The filters: ours, ahead of the host's programs of these names.
      {"FIND on its input", {}, "type list.txt | find \"an\"", "banana\r\n"},
      {"FIND /V /N over a file", {}, "find /v /n \"a\" list.txt", "\r\n---------- LIST.TXT\r\n[2]Apple\r\n"},
      {"FIND /C over two files", {}, "find /c \"a\" list.txt b.txt",
       "\r\n---------- LIST.TXT: 4\r\n\r\n---------- B.TXT: 1\r\n"},
      {"FIND /C on its input", {}, "type list.txt | find /c \"e\"", "3\r\n"},
      {"FIND by a short name", {{"c/Long Name.text", "x marks\r\nnothing\r\n"}},
       "find \"x\" longna~1.tex", "\r\n---------- LONGNA~1.TEX\r\nx marks\r\n"},
      {"FIND of a file that is not there", {}, "find \"a\" nosuch.txt", "FIND: File not found NOSUCH.TXT\r\n", 2},
      {"FIND without a string", {}, "find", "FIND: Invalid number of parameters\r\n", 2},
      {"SORT", {}, "sort < list.txt", "alpha\r\nApple\r\nbanana\r\npear\r\nzeta 1\r\n"},
      {"SORT /R", {}, "sort /r < list.txt", "zeta 1\r\npear\r\nbanana\r\nApple\r\nalpha\r\n"},
      {"SORT /+2", {}, "sort /+2 < list.txt", "banana\r\npear\r\nzeta 1\r\nalpha\r\nApple\r\n"},
      {"SORT with a bad switch", {}, "sort /q < list.txt", "SORT: Invalid parameter\r\n", 1},
      {"three stages", {}, "type list.txt | sort | find \"a\"", "alpha\r\nbanana\r\npear\r\nzeta 1\r\n"},
      {"MORE with no console passes its input on", {}, "more < list.txt", kList},

      // What the interpreter hands on: PATH and the other drives' places.
      {"a PATH set inside reaches the host programs",
       {{"c/p.bat", bat({"@echo off", "path c:\\tools", "firstpath"})}}, "p", c + "/tools\n"},
      {"the other drives' places come in", {}, "cd d:", "D:\\DEEP\r\n", 0, {}, {}, "",
       {"VELK_CWDS=D:\\DEEP"}},
      {"and go on to the programs it starts",
       {{"c/cw.bat", bat({"@echo off", "cd d:\\deep", "showcwds"})}}, "cw", "D:\\DEEP\n"},
      {"SET does not show them", {}, "set | find \"VELK_CWDS\"", "", 1, {}, {}, "",
       {"VELK_CWDS=D:\\DEEP"}},
  };
  for (const BatchCase& k : cases) {
    fill(k.files);
    env = k.env;
    session = k.session;
    const CommandRun r = session ? run("", k.line) : run(k.line, k.input);
    EXPECT_EQ(r.out, k.out) << k.what << ": " << k.line;
    EXPECT_EQ(r.code, k.code) << k.what << ": " << k.line << "\n" << r.out;
    for (const auto& [path, content] : k.after) {
      ASSERT_TRUE(exists(path)) << k.what << ": " << path;
      EXPECT_EQ(file(path), content) << k.what << ": " << path;
    }
    for (const std::string& path : k.gone) EXPECT_FALSE(exists(path)) << k.what << ": " << path;
  }
}

TEST_F(BatchSemantics, DirsFreeBytesStayInTheirField) {
  fill({});
  const CommandRun r = run("dir");
  std::smatch m;
  const std::regex total("\r\n( {0,8}[0-9]+) File\\(s\\) ( *[0-9]+) bytes free\r\n$");
  ASSERT_TRUE(std::regex_search(r.out, m, total)) << r.out;
  EXPECT_EQ(m[1].length(), 9);
  EXPECT_EQ(m[2].length(), 9);
}

}  // namespace
