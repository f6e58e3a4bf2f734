// The end of a run that cannot go on.
#include "dos/fatal.h"

#include "platform/dos.h"
#include "dos/dos_state.h"

[[noreturn]] void fatal(const char* message) {
  dos_write_text(message);
  dos_exit(1);
}

[[noreturn]] void fatal_told(const char* message) {
  if (dos.end_teller)
    dos.end_teller(message);
  else
    dos_write_text(message);
  dos_exit(1);
}
