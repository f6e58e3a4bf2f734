// EXEC: small host scripts on a temporary drive C: run as programs. Their
// exit codes, the command tail as one untouched argument, the directory and
// environment they run in, programs ended by a signal, the caller's
// Ctrl-C kept away while it waits, and the errors of a program that cannot
// start (missing, not runnable, injected host faults).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <errno.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/dos.h"
#include "platform/host.h"
#include "support/test_support.h"

namespace {

// C:\ holds the scripts; C:\SUB is the current directory they run in.
class DosExec : public ::testing::Test {
 protected:
  TempDir c;
  void SetUp() override {
    make_host_dir(c.sub("sub"));
    script("exit3.sh", "exit 3");
    script("args.sh", "printf '%s|%s' \"$#\" \"$1\" > args.out");
    script("where.sh", "pwd -P > where.out");
    script("env.sh", "printf '%s|%s' \"$VELK_EXEC_PROBE\" \"$PATH\" > env.out");
    script("int.sh", "kill -INT $$\nsleep 5");
    script("term.sh", "kill -TERM $$\nsleep 5");
    script("parent.sh", "kill -INT $PPID\nexit 0");
    write_host_file(c.sub("plain.sh"), "#!/bin/sh\nexit 0\n");  // not executable
    write_host_file(c.sub("junk.bin"), std::string("\x01\x02\x03junk", 7));
    chmod(c.sub("junk.bin").c_str(), 0755);
    write_host_file(c.sub("lost.sh"), "#!/nonexistent/velk-sh\nexit 0\n");
    chmod(c.sub("lost.sh").c_str(), 0755);
    ASSERT_EQ(start_headless_pc("C=" + c.path, c.sub("sub")), 0);
  }
  void TearDown() override { host_clear_faults(); }

  void script(const std::string& name, const std::string& body) {
    write_host_file(c.sub(name), "#!/bin/sh\n" + body + "\n");
    chmod(c.sub(name).c_str(), 0755);
  }
  // A file a script wrote (a path relative to C:'s host directory).
  std::string output(const std::string& rel) { return read_host_file(c.sub(rel)); }
};

TEST_F(DosExec, ExitCodesComeBackAsDosGivesThem) {
  struct Case {
    const char* program;
    int exit_code;
  };
  const Case cases[] = {
      {"C:\\EXIT3.SH", 3},
      {"c:\\exit3.sh", 3},
      {"C:\\INT.SH", 0x100},   // Ctrl-C
      {"C:\\TERM.SH", 0x200},  // ended from outside in any other way
  };
  for (const Case& k : cases) {
    int code = -1;
    EXPECT_EQ(dos_exec(k.program, "", &code), DOS_OK) << k.program;
    EXPECT_EQ(code, k.exit_code) << k.program;
  }
}

TEST_F(DosExec, TheTailIsOneArgumentExactlyAsGiven) {
  struct Case {
    const char* tail;
    const char* seen;
  };
  const Case cases[] = {
      {" /c dir *.* > x | y", "1| /c dir *.* > x | y"},
      {"$HOME `true` \"q\" 'a b'", "1|$HOME `true` \"q\" 'a b'"},
      {"", "0|"},
      {nullptr, "0|"},
  };
  for (const Case& k : cases) {
    int code = -1;
    ASSERT_EQ(dos_exec("C:\\ARGS.SH", k.tail, &code), DOS_OK);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(output("sub/args.out"), k.seen) << (k.tail ? k.tail : "null");
  }
  // Nothing the tail names was made by a redirection.
  EXPECT_EQ(access(c.sub("sub/x").c_str(), F_OK), -1);
}

TEST_F(DosExec, TheProgramRunsInTheCurrentDirectoryWithTheBlocksVariables) {
  setenv("VELK_EXEC_PROBE", "probe value", 1);
  int code = -1;
  ASSERT_EQ(dos_exec("C:\\WHERE.SH", "", &code), DOS_OK);
  ASSERT_EQ(dos_exec("C:\\ENV.SH", "", &code), DOS_OK);
  unsetenv("VELK_EXEC_PROBE");
  char real[PATH_MAX];
  ASSERT_NE(realpath(c.sub("sub").c_str(), real), nullptr);
  EXPECT_EQ(output("sub/where.out"), std::string(real) + "\n");
  const char* path = getenv("PATH");
  EXPECT_EQ(output("sub/env.out"), std::string("probe value|") + (path ? path : ""));

  ASSERT_EQ(dos_chdir("C:\\"), DOS_OK);
  ASSERT_EQ(dos_exec("C:\\WHERE.SH", "", &code), DOS_OK);
  ASSERT_NE(realpath(c.path.c_str(), real), nullptr);
  EXPECT_EQ(output("where.out"), std::string(real) + "\n");
}

TEST_F(DosExec, CtrlCMeantForTheProgramLeavesTheCallerAlone) {
  struct sigaction before, quit_before;
  ASSERT_EQ(sigaction(SIGINT, nullptr, &before), 0);
  ASSERT_EQ(sigaction(SIGQUIT, nullptr, &quit_before), 0);
  int code = -1;
  // The program sends SIGINT to its parent: the caller ignores it while it
  // waits, and afterwards has its own handling back.
  EXPECT_EQ(dos_exec("C:\\PARENT.SH", "", &code), DOS_OK);
  EXPECT_EQ(code, 0);
  struct sigaction after;
  ASSERT_EQ(sigaction(SIGINT, nullptr, &after), 0);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
  struct sigaction quit;
  ASSERT_EQ(sigaction(SIGQUIT, nullptr, &quit), 0);
  EXPECT_EQ(quit.sa_handler, quit_before.sa_handler);
}

TEST_F(DosExec, AProgramThatCannotStartGivesTheDosError) {
  struct Case {
    const char* program;
    int error;
  };
  const Case cases[] = {
      {"C:\\NOPE.SH", DOS_ENOFILE},
      {"C:\\NODIR\\X.SH", DOS_ENOPATH},
      {"C:\\PLAIN.SH", DOS_EACCES},  // not marked as runnable
      {"C:\\SUB", DOS_EACCES},       // a directory
      {"C:\\JUNK.BIN", DOS_EBADFMT},
      {"C:\\LOST.SH", DOS_ENOFILE},  // its interpreter is missing
  };
  for (const Case& k : cases) {
    int code = -7;
    EXPECT_EQ(dos_exec(k.program, "", &code), k.error) << k.program;
    EXPECT_EQ(code, -7) << k.program;
  }
}

TEST_F(DosExec, InjectedHostFaultsBecomeDosErrors) {
  struct Case {
    HostCall call;
    int err;
    int error;
  };
  const Case cases[] = {
      {HostCall::fork, EAGAIN, DOS_ENOMEM},
      {HostCall::fork, ENOMEM, DOS_ENOMEM},
      {HostCall::pipe, EMFILE, DOS_EMFILE},
      {HostCall::execve, EACCES, DOS_EACCES},
      {HostCall::execve, E2BIG, DOS_ENOMEM},
      {HostCall::chdir, ENOENT, DOS_ENOPATH},  // the current directory went
      {HostCall::waitpid, ECHILD, DOS_EGENERAL},  // its end could not be seen
  };
  for (const Case& k : cases) {
    host_clear_faults();
    host_fault(k.call, k.err, 0);
    int code = -7;
    EXPECT_EQ(dos_exec("C:\\EXIT3.SH", "", &code), k.error) << static_cast<int>(k.call);
    EXPECT_EQ(code, -7);
    // A child whose end the layer could not see is reaped here.
    host_clear_faults();
    while (waitpid(-1, nullptr, 0) > 0) {
    }
  }
  host_clear_faults();
  int code = -7;
  EXPECT_EQ(dos_exec("C:\\EXIT3.SH", "", &code), DOS_OK);
  EXPECT_EQ(code, 3);
}

TEST_F(DosExec, TheReplacingFormReturnsOnlyWhenTheProgramCannotStart) {
  struct Case {
    const char* program;
    int error;
  };
  const Case cases[] = {
      {"C:\\NOPE.SH", DOS_ENOFILE},
      {"C:\\PLAIN.SH", DOS_EACCES},
      {"C:\\JUNK.BIN", DOS_EBADFMT},
  };
  char before[PATH_MAX];
  ASSERT_NE(getcwd(before, sizeof before), nullptr);
  for (const Case& k : cases) {
    EXPECT_EQ(dos_exec_replace(k.program, "/c x"), k.error) << k.program;
    char after[PATH_MAX];
    ASSERT_NE(getcwd(after, sizeof after), nullptr);
    EXPECT_STREQ(after, before) << k.program;  // the caller's directory is back
  }
}

TEST_F(DosExec, AProgramSeesTheDriveMapTheLayerUses) {
  script("map.sh", "printf '%s' \"$VELK_DRIVES\" > map.out");
  int code = -1;
  ASSERT_EQ(dos_exec("C:\\MAP.SH", "", &code), DOS_OK);
  char real[PATH_MAX];
  ASSERT_NE(realpath(c.path.c_str(), real), nullptr);
  EXPECT_EQ(output("sub/map.out"), std::string("C=") + real);
}

TEST_F(DosExec, ThePlaceOnEveryOtherDriveGoesToTheProgram) {
  // D: with a directory; C:\SUB stays the current directory.
  TempDir d;
  make_host_dir(d.sub("deep"));
  make_host_dir(d.sub("gone"));
  ASSERT_EQ(start_headless_pc("C=" + c.path + ",D=" + d.path, c.sub("sub")), 0);
  script("cwds.sh", "printf '%s' \"$VELK_CWDS\" > cwds.out");
  int code = -1;
  ASSERT_EQ(dos_exec("C:\\CWDS.SH", "", &code), DOS_OK);
  EXPECT_EQ(output("sub/cwds.out"), "");  // every other drive at its root
  ASSERT_EQ(dos_chdir("D:\\DEEP"), DOS_OK);
  ASSERT_EQ(dos_exec("C:\\CWDS.SH", "", &code), DOS_OK);
  EXPECT_EQ(output("sub/cwds.out"), "D:\\DEEP");

  // Taken at start: a directory that is there becomes the drive's current
  // one, one that is gone leaves the root; the variable is not passed on.
  struct Case {
    const char* handed;
    const char* d_cwd;
  };
  const Case cases[] = {{"D:\\DEEP", "DEEP"}, {"D:\\NOSUCH", ""}, {"C:\\,D:\\GONE", "GONE"},
                        {"garbage,,Q:\\X", ""}};
  for (const Case& k : cases) {
    setenv("VELK_CWDS", k.handed, 1);
    ASSERT_EQ(start_headless_pc("C=" + c.path + ",D=" + d.path, c.sub("sub")), 0);
    EXPECT_EQ(getenv("VELK_CWDS"), nullptr) << k.handed;
    char cwd[64];
    ASSERT_EQ(dos_get_cwd(4, cwd), DOS_OK);
    EXPECT_STREQ(cwd, k.d_cwd) << k.handed;
    ASSERT_EQ(dos_get_cwd(3, cwd), DOS_OK);
    EXPECT_STREQ(cwd, "SUB") << k.handed;  // the current drive keeps where it started
    unsetenv("VELK_CWDS");
  }
}

}  // namespace
