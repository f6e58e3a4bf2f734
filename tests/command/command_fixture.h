// Runs the built command interpreter as velk's EXEC does ("/c" and a
// command line) over drives the test makes: C: (label WORK) and D:, with
// a host folder of small programs on the host's PATH.
#pragma once
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/test_support.h"

struct CommandRun {
  std::string out;  // standard output and standard error, as written
  int code;         // exit code, -1 when ended by a signal
  int sig;          // the signal that ended it, 0 when none
};

class CommandTest : public ::testing::Test {
 public:
  TempDir t;
  std::string c, d, bin;
  std::vector<std::string> env{};  // extra NAME=value for the run
  std::string drive_map{};         // VELK_DRIVES of the run; empty: C: and D:
  bool session = false;            // no "/c": the lines come on standard input

  void SetUp() override {
    c = t.sub("c");
    d = t.sub("d");
    bin = t.sub("bin");
    make_host_dir(c);
    make_host_dir(d);
    make_host_dir(bin);
    // Host programs: every argument on a line of its own, a fixed exit
    // code, an end by a signal.
    program("showargs", "for a; do printf '[%s]\\n' \"$a\"; done");
    program("countargs", "echo $#");
    program("exit3", "exit 3");
    program("killterm", "kill -TERM $$\nsleep 5");
    program("killint", "kill -INT $$\nsleep 5");
  }

  // C: and D: emptied, for the next case of a table.
  void empty_drives() {
    std::filesystem::remove_all(c);
    std::filesystem::remove_all(d);
    make_host_dir(c);
    make_host_dir(d);
  }

  void program(const std::string& name, const std::string& body) {
    write_host_file(bin + "/" + name, "#!/bin/sh\n" + body + "\n");
    chmod((bin + "/" + name).c_str(), 0755);
  }
  std::string file(const std::string& rel) { return read_host_file(t.sub(rel)); }
  bool exists(const std::string& rel) { return access(t.sub(rel).c_str(), F_OK) == 0; }
  void put(const std::string& rel, const std::string& content) { write_host_file(t.sub(rel), content); }

  std::string drives() const { return drive_map.empty() ? "C:WORK=" + c + ",D=" + d : drive_map; }

  // The interpreter run in host directory `dir` (C:'s root by default)
  // with `line` (with `session`, without a line: it reads `input`);
  // `input` is its standard input. `during` runs with the
  // process id while it runs.
  CommandRun run(const std::string& line, const std::string& input = "",
                 const std::string& dir = "", std::function<void(pid_t)> during = nullptr) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return {"", -2, 0};
    const std::string host_path = bin + ":/usr/bin:/bin";
    const pid_t pid = fork();
    if (pid == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      dup2(out[1], 2);
      close(in[1]);
      close(out[0]);
      if (chdir((dir.empty() ? c : dir).c_str()) != 0) _exit(126);
      setenv("VELK_DRIVES", drives().c_str(), 1);
      setenv("PATH", host_path.c_str(), 1);
      unsetenv("COMSPEC");
      for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
      signal(SIGINT, SIG_DFL);
      const std::string tail = "/c " + line;
      if (session) execl(VELK_COMMAND_COM, "command.com", static_cast<char*>(nullptr));
      else execl(VELK_COMMAND_COM, "command.com", tail.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    signal(SIGPIPE, SIG_IGN);
    if (!input.empty()) (void)!write(in[1], input.data(), input.size());
    if (!during) close(in[1]);
    if (during) during(pid);
    if (during) close(in[1]);
    std::string text;
    char buf[4096];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    CommandRun r{text, -1, 0};
    if (WIFEXITED(status)) r.code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) r.sig = WTERMSIG(status);
    return r;
  }
};

// Lines as the interpreter writes them.
inline std::string crlf(const std::string& text) {
  std::string out;
  for (char ch : text) {
    if (ch == '\n') out += '\r';
    out += ch;
  }
  return out;
}
