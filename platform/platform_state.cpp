// The platform layer's state and its reset.
#include "platform/platform_state.h"

#include <unistd.h>

// Made before every other file's static objects: the tests' backend chooses
// itself while the program's files are still being initialised.
[[gnu::init_priority(101)]] PcState pc;

void reset_platform_state() {
  // What a test left open goes; a fresh program has nothing open.
  for (OpenFile& f : pc.files)
    if (f.used && f.device == DOS_DEV_NONE && f.fd >= 0) close(f.fd);
  if (pc.handover.fd >= 0 && !pc.handover.inherited) close(pc.handover.fd);
  const Backend* backend = pc.backend;
  for (DosDrive& d : pc.drives) d = DosDrive{};
  pc.cur_drive = 2;
  pc.verify_on = 0;
  pc.critical_hook = nullptr;
  pc.version_word = 0x1E03;
  for (OpenFile& f : pc.files) f = OpenFile{};
  for (DirSearch& s : pc.searches) s = DirSearch{};
  pc.search_clock = 0;
  pc.search_generation = 0;
  pc.name_tables.clear();
  pc.table_ids = 0;
  pc.held_stats = HeldStats{};
  pc.handover = NameHandover{};
  pc.beside = Beside{};
  pc.start_note[0] = '\0';
  pc.env_block.clear();
  for (TempPlace& t : pc.temp_places) t.used = 0;
  pc.trash_state = -1;
  pc.bios = BiosState{};
  pc.console = ConsoleState{};
  pc.backend = backend;
  for (FaultPlan& f : pc.faults) f = FaultPlan{};
  for (long& n : pc.host_calls) n = 0;
}
