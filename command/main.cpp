// The command interpreter: "/c" and a command line run it once, as
// velk's EXEC starts it; without "/c" it reads command lines from its
// standard input after a prompt until EXIT or the end of the input.
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "command/cmd_host.h"
#include "command/cmd_io.h"
#include "command/cmd_run.h"
#include "command/command_state.h"
#include "command/cmd_temp.h"
#include "platform/dos.h"
#include "platform/host.h"
#include "platform/platform.h"

namespace {

void on_interrupt(int) { cmd.break_flag = 1; }

// Stopped from outside: nothing half-written stays behind.
void on_stop(int sig) {
  temp_remove_all();
  signal(sig, SIG_DFL);
  raise(sig);
}

void install_signals() {
  struct sigaction act;
  memset(&act, 0, sizeof act);
  sigemptyset(&act.sa_mask);
  act.sa_handler = on_interrupt;  // no restart: a read waiting for a key ends
  host_sigaction(SIGINT, &act, nullptr);
  act.sa_handler = on_stop;
  host_sigaction(SIGTERM, &act, nullptr);
  host_sigaction(SIGHUP, &act, nullptr);
  act.sa_handler = SIG_IGN;
  host_sigaction(SIGPIPE, &act, nullptr);
}

// The end of the run: the exit code of the last command, or the signal
// that ended it, so that the caller sees how it ended.
[[noreturn]] void finish() {
  platform_hand_back_names();
  if (cmd.signal_end || break_pressed()) {
    temp_remove_all();
    const int sig = cmd.signal_end && cmd.signal_end != SIGINT ? SIGTERM : SIGINT;
    signal(sig, SIG_DFL);
    raise(sig);
  }
  exit(cmd.last_code & 0xFF);
}

void interactive() {
  for (;;) {
    char prompt[160];
    prompt_text(prompt, sizeof prompt);
    // ECHO OFF at the prompt hides the prompt itself.
    if (isatty(0) && cmd.echo_on) say(prompt);
    char line[1024];
    if (!in_line(line, sizeof line)) break;
    clear_break();
    run_line(line);
    if (cmd.exit_requested) break;
  }
}

}  // namespace

int main(int argc, char** argv) {
  reset_command_state();
  install_signals();
  if (platform_init_drives() != 0) return 1;
  env_load(dos_environment());
  remember_host_path();
  // The tail as DOS hands it over: the words after the program's name.
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  const char* p = tail.c_str();
  while (*p == ' ' || *p == '\t') ++p;
  if (p[0] == '/' && (p[1] == 'c' || p[1] == 'C')) {
    const char* line = p + 2;
    while (*line == ' ' || *line == '\t') ++line;
    run_line(line);
    finish();
  }
  interactive();
  finish();
}
