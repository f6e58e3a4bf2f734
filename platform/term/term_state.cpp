// The terminal backend's state and its reset.
#include "platform/term/term_state.h"

#include <unistd.h>

#include <new>

TermState term;

void reset_term_state() {
  for (int& fd : term.wake_pipe)
    if (fd >= 0) close(fd);
  term.~TermState();
  new (&term) TermState();
}
