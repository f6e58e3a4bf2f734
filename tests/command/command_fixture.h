// Runs the built command interpreter as velk's EXEC does ("/c" and a
// command line) over drives the test makes: C: (label WORK) and D:, with
// a host folder of small programs on the host's PATH.
#pragma once
#include <gtest/gtest.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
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

  // One step of a conversation with a running interpreter: once `after`
  // has appeared in the output since the previous step, `input` is written
  // to its standard input and then `sig` (when not 0) is sent to it.
  struct Step {
    std::string after;
    std::string input;
    int sig;
  };

  // How long a run may take before the test kills it: far beyond what any
  // of these commands needs, so that only a run that never ends reaches it.
  static constexpr int kRunLimitMs = 20 * 1000;
  // Output kept of a run that goes on writing (a loop that does not stop).
  static constexpr size_t kOutputKept = 8u << 20;

  // The interpreter run in host directory `dir` (C:'s root by default)
  // with `line` (with `session`, without a line: it reads `input`);
  // `input` is its standard input. `during` runs with the
  // process id while it runs.
  CommandRun run(const std::string& line, const std::string& input = "",
                 const std::string& dir = "", std::function<void(pid_t)> during = nullptr) {
    return run_steps(line, input, {}, dir, during);
  }

  // As run(), with `steps` taken in order while the output is read; the
  // standard input is closed after the last step. A run that does not end
  // within kRunLimitMs is killed and fails the test, naming the step it
  // waited for.
  CommandRun run_steps(const std::string& line, const std::string& input,
                       const std::vector<Step>& steps, const std::string& dir = "",
                       std::function<void(pid_t)> during = nullptr) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return {"", -2, 0};
    const std::string host_path = bin + ":/usr/bin:/bin";
    const pid_t pid = fork();
    if (pid == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      dup2(out[1], 2);
      close(in[0]);
      close(in[1]);
      close(out[0]);
      close(out[1]);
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
    int to_child = in[1];
    auto send = [&](const std::string& bytes) {
      if (to_child >= 0 && !bytes.empty()) (void)!write(to_child, bytes.data(), bytes.size());
    };
    auto close_input = [&] {
      if (to_child >= 0) close(to_child);
      to_child = -1;
    };
    send(input);
    if (during) during(pid);
    size_t step = 0, from = 0;  // the next step, and where its text is looked for
    if (steps.empty()) close_input();

    std::string text;
    bool timed_out = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRunLimitMs);
    for (;;) {
      while (step < steps.size()) {
        const size_t at = text.find(steps[step].after, from);
        if (at == std::string::npos) break;
        from = at + steps[step].after.size();
        send(steps[step].input);
        if (steps[step].sig) kill(pid, steps[step].sig);
        if (++step == steps.size()) close_input();
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now()).count();
      if (left <= 0) {
        timed_out = true;
        break;
      }
      pollfd p{out[0], POLLIN, 0};
      const int ready = poll(&p, 1, static_cast<int>(left > 1000 ? 1000 : left));
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) continue;
      char buf[4096];
      const ssize_t n = read(out[0], buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      if (text.size() < kOutputKept) text.append(buf, static_cast<size_t>(n));
    }
    if (timed_out) kill(pid, SIGKILL);
    close(out[0]);
    close_input();
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    CommandRun r{text, -1, 0};
    if (WIFEXITED(status)) r.code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) r.sig = WTERMSIG(status);
    if (timed_out) {
      ADD_FAILURE() << "command.com /c " << line << " did not end within " << kRunLimitMs / 1000
                    << " s and was killed"
                    << (step < steps.size() ? ", waiting for \"" + steps[step].after + "\"" : "")
                    << "; its last output:\n"
                    << text.substr(text.size() > 300 ? text.size() - 300 : 0);
      r.sig = SIGKILL;
    }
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
