// Drives mapped over temporary host directories, for the file operation
// tests: fresh tables, the critical-error hook in place, C: current.
#pragma once
#include <string>

#include "dos/dos_services.h"
#include "screen/layout.h"
#include "support/test_support.h"
#include "tables/tables.h"
#include "dos/dos_state.h"

// start_headless_pc()'s result; nothing more is set up when it fails.
inline int start_drives(const std::string& drives_spec, const std::string& start_dir) {
  reset_program_state();
  int rc = start_headless_pc(drives_spec, start_dir);
  if (rc != 0) return rc;
  allocate_tables();
  allocate_slots();
  install_critical_hook();
  dos.cur_drive = 3;
  dos.cur_drive_text[0] = 'C';
  dos.cur_drive_text[1] = ':';
  return 0;
}
