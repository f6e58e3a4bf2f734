// The platform layer's state and its reset.
#include "platform/platform_state.h"

#include <unistd.h>

#include <new>

// Made before every other file's static objects: the tests' backend chooses
// itself while the program's files are still being initialised.
[[gnu::init_priority(101)]] PcState pc;

void reset_platform_state() {
  // What a test left open goes; a fresh program has nothing open.
  for (OpenFile& f : pc.files)
    if (f.used && f.device == DOS_DEV_NONE && f.fd >= 0) close(f.fd);
  if (pc.handover.fd >= 0 && !pc.handover.inherited) close(pc.handover.fd);
  // The record made anew, with the start values it is declared with.
  const Backend* backend = pc.backend;
  pc.~PcState();
  new (&pc) PcState();
  pc.backend = backend;
}
