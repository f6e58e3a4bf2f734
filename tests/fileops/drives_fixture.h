// Drives mapped over temporary host directories, for the file operation
// tests: fresh tables, the critical-error hook in place, C: current.
#pragma once
#include <string>

#include "fileops/dos_services.h"
#include "support/test_support.h"
#include "tables/tables.h"
#include "fileops/fileops_state.h"

// start_headless_pc()'s result; nothing more is set up when it fails.
inline int start_drives(const std::string& drives_spec, const std::string& start_dir) {
  reset_program_state();
  int rc = start_headless_pc(drives_spec, start_dir);
  if (rc != 0) return rc;
  allocate_tables();
  install_critical_hook();
  fileops.cur_drive = 3;
  fileops.cur_drive_text[0] = 'C';
  fileops.cur_drive_text[1] = ':';
  return 0;
}
