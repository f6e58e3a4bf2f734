// Redirection and pipes, host programs with DOS paths and wildcards in
// their arguments, exit codes and ends by a signal, and batch files.
#include <signal.h>
#include <sys/stat.h>

#include "command/command_fixture.h"

namespace {

// Every test starts from the same drive C:. The text files end their lines in a bare LF, while the
// interpreter's own output ends in CR LF, so the line ends in an expected output also show which
// side wrote it: CAT gives "charlie\n", SORT gives "alpha\r\n".
class Programs : public CommandTest {
 public:
  void SetUp() override {
    CommandTest::SetUp();
    put("c/a.txt", "alpha\n");
    put("c/b.txt", "bravo\n");
    // Out of order on purpose: a SORT that only copied its input would start with zulu, not alpha.
    put("c/lines.txt", "zulu\nmike\nalpha\n");
    make_host_dir(c + "/sub");
    put("c/sub/c.txt", "charlie\n");
    put("c/ro.txt", "keep\n");
    chmod((c + "/ro.txt").c_str(), 0444);
  }
};

struct LineCase {
  const char* line;
  std::string shown;  // the whole output ("*" before it: a part of it)
  int code;
};

// Runs the lines in order on one set of drives, so a later line can read what an earlier one
// wrote. The checks are EXPECTs, so one failing line does not hide the results of those after it.
void expect_cases(Programs* f, const std::vector<LineCase>& cases) {
  for (const LineCase& k : cases) {
    const CommandRun r = f->run(k.line);
    // Index 0 of an empty std::string is the null character, so an expected output of "" goes to
    // the exact comparison and means that nothing may be shown.
    if (k.shown[0] == '*') {
      EXPECT_NE(r.out.find(k.shown.substr(1)), std::string::npos) << k.line << "\n" << r.out;
    } else {
      EXPECT_EQ(r.out, k.shown) << k.line;
    }
    EXPECT_EQ(r.code, k.code) << k.line << "\n" << r.out;
    EXPECT_EQ(r.sig, 0) << k.line;
  }
}

TEST_F(Programs, RedirectionAndPipesWorkOnDosPaths) {
  expect_cases(this, {
      {"echo one > out.txt", "", 0},
      {"echo two >> OUT.TXT", "", 0},
      {"type out.txt", "one \r\ntwo \r\n", 0},
      {"dir sub > d:\\list.txt", "", 0},
      // SORT is the interpreter's own DOS filter: its lines end in CR LF.
      {"sort < lines.txt", "alpha\r\nmike\r\nzulu\r\n", 0},
      {"type lines.txt | sort", "alpha\r\nmike\r\nzulu\r\n", 0},
      {"echo hello | tr a-z A-Z", "HELLO \r\n", 0},
      {"type lines.txt | sort | head -n 1 > first.txt", "", 0},
      {"echo lost > nul", "", 0},
      {"sort < nosuch.txt", "File not found\r\n", 1},
      {"echo x > q:\\out.txt", "Invalid drive\r\n", 1},
      {"echo x > sub", "File creation error\r\n", 1},
      {"echo x > nodir\\out.txt", "File creation error\r\n", 1},
      {"echo x > ro.txt", "Access denied\r\n", 1},
      {"dir | nosuchprogram", "Bad command or file name\r\n", 1},
      {"echo x >", "Syntax error\r\n", 1},
      {"| sort", "Syntax error\r\n", 1},
  });
  // ECHO keeps the blank before the redirection sign, hence "one " and "two ". The append was
  // typed as OUT.TXT and still reached the lower-case host file.
  EXPECT_EQ(file("c/out.txt"), "one \r\ntwo \r\n");
  EXPECT_NE(file("d/list.txt").find(" Directory of  C:\\SUB\r\n"), std::string::npos);
  // Only sorted input makes alpha the first line; the unsorted file would give zulu. SORT's CR LF
  // passes through the host's head unchanged.
  EXPECT_EQ(file("c/first.txt"), "alpha\r\n");
  EXPECT_EQ(file("c/ro.txt"), "keep\n");
  EXPECT_FALSE(exists("c/x"));
  EXPECT_FALSE(exists("c/sub/out.txt"));
}

// SHOWARGS prints each argument in brackets, which shows both the splitting and the translation. A
// word with a drive or a directory becomes a full host path, even for a file that does not exist
// yet (C:NEW.TXT). A bare wildcard gives plain host names, while a quoted one, or one that matches
// nothing, is passed on as typed.
TEST_F(Programs, HostProgramsGetHostPathsAndExpandedWildcards) {
  expect_cases(this, {
      {"showargs C:\\A.TXT d:\\ sub\\c.txt /x plain 'q'",
       "[" + c + "/a.txt]\n[" + d + "]\n[" + c + "/sub/c.txt]\n[/x]\n[plain]\n['q']\n", 0},
      {"showargs *.TXT", "[a.txt]\n[b.txt]\n[lines.txt]\n[ro.txt]\n", 0},
      {"showargs sub\\*.*", "[" + c + "/sub/c.txt]\n", 0},
      {"showargs *.none \"*.TXT\" \"two words\"", "[*.none]\n[*.TXT]\n[two words]\n", 0},
      {"SHOWARGS C:NEW.TXT", "[" + c + "/new.txt]\n", 0},
      {"cat C:\\SUB\\C.TXT", "charlie\n", 0},
      {"exit3", "", 3},
      {"countargs a b c", "3\n", 0},
  });
}

TEST_F(Programs, DosProgramsAreFoundInTheDirectoryAndAlongTheDosPath) {
  make_host_dir(c + "/tools");
  put("c/tools/hello.exe", "#!/bin/sh\necho hello from exe \"$@\"\n");
  chmod((c + "/tools/hello.exe").c_str(), 0755);
  put("c/tools/greet.bat", "@echo greet %1\n");
  // The length is given because the fourth byte is zero: built from the pointer alone, the string
  // would end after three bytes. The execute bit set next does not make the file runnable; OLD is
  // still refused.
  put("c/old.com", std::string("MZ\x90\x00\x03", 5));
  chmod((c + "/old.com").c_str(), 0755);
  put("c/here.com", "#!/bin/sh\necho here\n");
  chmod((c + "/here.com").c_str(), 0755);
  // The list is in the host's form, with slashes and colons. HELLO and GREET are not in the
  // current directory, so without the tools entry their bare names would not be found.
  env = {"PATH=" + c + "/tools:" + bin + ":/usr/bin:/bin"};
  expect_cases(this, {
      {"hello x", "hello from exe x\n", 0},
      {"HELLO.EXE", "hello from exe\n", 0},
      {"greet you", "greet you\r\n", 0},
      {"here", "here\n", 0},
      {"old", "Bad command or file name\r\n", 1},
      {"c:\\tools\\hello", "hello from exe\n", 0},
      {"nosuch.exe", "Bad command or file name\r\n", 1},
  });
}

TEST_F(Programs, ACommandEndedByASignalEndsTheInterpreterTheSameWay) {
  struct Case {
    const char* line;
    int sig;
  };
  // In the last line the signal ends only the right side of the pipe, and the interpreter must
  // still end by it.
  const Case cases[] = {{"killint", SIGINT}, {"killterm", SIGTERM}, {"echo x | killint", SIGINT}};
  for (const Case& k : cases) {
    const CommandRun r = run(k.line);
    EXPECT_EQ(r.sig, k.sig) << k.line << "\n" << r.out;
    EXPECT_EQ(r.code, -1) << k.line;
  }
}

TEST_F(Programs, BatchFilesRunEveryControlStatement) {
  put("c/main.bat",
      "@echo off\r\n"
      "rem a remark > remark.txt\r\n"
      "echo start %0 %1 %2\r\n"
      "if \"%1\"==\"\" goto noargs\r\n"
      "shift\r\n"
      "echo shifted %1\r\n"
      ":noargs\r\n"
      "if exist a.txt echo a exists\r\n"
      "if not exist nosuch.txt echo nosuch missing\r\n"
      "if %1==two echo compared\r\n"
      "if not %1==two echo not reached\r\n"
      "exit3\r\n"
      "if errorlevel 3 echo level 3\r\n"
      "if errorlevel 4 echo level 4\r\n"
      "for %%f in (*.txt x) do echo item %%f\r\n"
      "set NAME=value\r\n"
      "echo name is %NAME% 100%%\r\n"
      "call sub.bat one\r\n"
      "echo back\r\n"
      "pause\r\n"
      "goto end\r\n"
      "echo skipped\r\n"
      ":end\r\n"
      "echo done\r\n"
      "chain.bat last\r\n"
      "echo not after a chain\r\n");
  put("c/sub.bat", "echo in sub %1\r\n");
  put("c/chain.bat", "echo chained %1\r\n");
  // SHIFT moves "two" into %1, which the later comparisons rely on. EXIT3 leaves level 3, so the
  // test for 3 holds and the one for 4 does not. The "k" is the key that PAUSE waits for.
  const CommandRun r = run("main one two", "k");
  EXPECT_EQ(r.out,
            crlf("start main one two\n"  // %0 as it was typed
                 "shifted two\n"
                 "a exists\n"
                 "nosuch missing\n"
                 "compared\n"
                 "level 3\n"
                 // REM's redirection made REMARK.TXT before the loop.
                 "item A.TXT\nitem B.TXT\nitem LINES.TXT\nitem REMARK.TXT\nitem RO.TXT\nitem x\n"
                 "name is value 100%\n"
                 "in sub one\n"
                 "back\n"
                 "Strike a key when ready . . . \n"
                 "done\n"
                 "chained last\n"));
  // EXIT3's code does not last to the end of the batch; the commands after it succeed.
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(file("c/remark.txt"), "");
}

TEST_F(Programs, BatchLinesAreShownWithThePromptWhileEchoIsOn) {
  put("c/shown.bat", "echo hi\r\n@echo quiet\r\nprompt $p$g\r\ncd sub\r\n");
  // The new prompt first shows before the line that follows PROMPT. The @ line shows its output
  // but neither prompt nor command.
  EXPECT_EQ(run("shown").out, crlf("\nC>echo hi\nhi\nquiet\n\nC>prompt $p$g\n\nC:\\>cd sub\n"));
}

TEST_F(Programs, BatchLabelsAndNestingAreBounded) {
  // CALL is what makes the files nest: a batch file named without it replaces the running one, as
  // LOOP.BAT does below, and would never reach the limit.
  put("c/self.bat", "@call self\r\n");
  put("c/nolabel.bat", "@goto nowhere\r\n@echo after\r\n");
  CommandRun r = run("self");
  EXPECT_NE(r.out.find("Batch files nested too deeply\r\n"), std::string::npos) << r.out;
  r = run("nolabel");
  // The exact comparison also shows that a missing label ends the batch, since "after" is not
  // printed.
  EXPECT_EQ(r.out, "Label not found\r\n");
}

TEST_F(Programs, CtrlCInABatchAsksWhetherToTerminateIt) {
  // A batch file that chains to itself for ever: only Ctrl-C ends it. Each
  // Ctrl-C is sent once the interpreter is seen running the loop again, so
  // that two of them never fall into one.
  put("c/loop.bat", "@echo off\r\n:top\r\necho round\r\nloop.bat\r\n");
  const std::string asked = "^C\r\nTerminate batch job (Y/N)? ";
  struct Case {
    const char* what;
    std::vector<Step> steps;
    int questions;  // how often the question is asked
  };
  const Case cases[] = {
      {"Y at once", {{"round\r\n", "", SIGINT}, {asked, "y\n", 0}}, 1},
      {"N goes on, then Y",
       {{"round\r\n", "", SIGINT},
        {asked, "n\n", 0},
        {"N\r\nround\r\n", "", SIGINT},
        {asked, "y\n", 0}},
       2},
      {"the end of the input answers Y", {{"round\r\n", "", SIGINT}}, 1},
  };
  for (const Case& k : cases) {
    const CommandRun r = run_steps("loop", "", k.steps);
    // The loop can print many rounds, so failures show only the last 300 characters. The size is
    // compared first because the subtraction is unsigned: 1000 characters start at 700, 120 start
    // at 0.
    const std::string tail = r.out.substr(r.out.size() > 300 ? r.out.size() - 300 : 0);
    int questions = 0;
    for (size_t at = r.out.find(asked); at != std::string::npos; at = r.out.find(asked, at + 1))
      ++questions;
    EXPECT_EQ(questions, k.questions) << k.what << "\n" << tail;
    // The answer is shown as a capital Y even where "y" was sent or the input had ended.
    EXPECT_NE(r.out.find(asked + "Y\r\n"), std::string::npos) << k.what << "\n" << tail;
    // Nothing of the batch runs after the answer Y.
    EXPECT_EQ(r.out.find("round", r.out.rfind(asked)), std::string::npos) << k.what << "\n" << tail;
    // Answering Y does not turn the Ctrl-C into an ordinary exit: the interpreter itself still
    // ends by SIGINT.
    EXPECT_EQ(r.sig, SIGINT) << k.what;
  }
}

}  // namespace
