// The terminal backend's state in one record, `term`: the terminal taken,
// its capabilities, the output kept to send only changes, the key decoder
// and its input, and the flags the signal handlers set.
#pragma once
#include <signal.h>
#include <termios.h>

#include <cstddef>
#include <cstdint>

#include "platform/pc_sizes.h"
#include "platform/term/caps.h"
#include "platform/term/keys.h"
#include "platform/term/output.h"

// Where the terminal stands.
enum class TermPhase {
  off,        // never taken
  active,     // shows video memory
  suspended,  // given back (a command runs, or the program ended)
  pending,    // taken for keys; the screen is drawn once video memory changes
};

struct TermState {
  TermPhase phase = TermPhase::off;
  // Taken at start and nothing drawn yet: standard output still belongs to
  // the screen (after a command it belongs to the terminal until the
  // program draws).
  bool fresh = false;
  int fd = -1;
  // DOS standard output (the host's descriptor 1) is this terminal.
  bool stdout_is_screen = false;
  TermCaps caps;
  TermOutput out;
  KeyDecoder keys;
  // Video memory when the terminal was taken back after a command.
  uint8_t snapshot[kVideoBytes];
  int last_row = 0, last_col = 0;
  bool last_cursor_on = true;
  // Input bytes not yet decoded.
  KeyInput input;
  long last_latency_us = 0;
  // A look for keys without waiting that found none: until this time
  // another such look answers "none" without asking the terminal again.
  long long quiet_until_ns = 0;
  // Terminal settings of the shell and the program's own (raw) ones, and
  // what a signal handler writes to give the terminal back.
  struct termios shell_modes;
  struct termios prog_modes;
  char reset_seq[160];
  size_t reset_len = 0;
  // Wakes the key-reading loop when a signal asks for work there.
  int wake_pipe[2] = {-1, -1};
  // The terminal could not be taken, and why.
  bool refused = false;
  char refusal[256] = "";

  // Set by the signal handlers: a resize, a fatal signal being handled,
  // and, for job control, a stop asked for (SIGTSTP) and a continue
  // (SIGCONT) that the key-reading loop has not handled yet.
  volatile sig_atomic_t winch_flag = 0;
  volatile sig_atomic_t in_fatal_signal = 0;
  volatile sig_atomic_t stop_flag = 0;
  volatile sig_atomic_t cont_flag = 0;
};

extern TermState term;

// Gives the record its start values (a terminal never taken). Not while the
// terminal is taken: platform_restore_terminal gives it back first.
void reset_term_state();
