// The end of a run that cannot go on.
#include "dos/fatal.h"

#include "platform/dos.h"

[[noreturn]] void fatal(const char* message) {
  dos_write_text(message);
  dos_exit(1);
}
