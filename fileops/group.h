// The Group command: one action over every tagged entry.
#pragma once
#include <cstdint>

#include "fileops/command_result.h"

// The Group menu and its action (the main loop calls it with the key while
// entries are tagged). CMD_FAILED after Esc or a failed directory action,
// else what group_files or group_directories answered.
CommandResult group_menu(uint8_t key);
// Copy (C), Move (M), Erase (E) or Backup (B) of every tagged file, in the
// order of the file table, after the target prompt for C, M and B (a
// cancelled prompt keeps the tags). Esc between files asks whether to stop.
// The tags go afterwards: after a finished erase at once, otherwise after
// the question "Remove all tags?". The last file action's result
// (CMD_CANCELLED when the user stopped a copy or the erase; CMD_DONE when
// none ran).
CommandResult group_files(uint8_t letter);
// Add-1 (A), Include (I) or Xclude (X) on every tagged directory, in the
// order of the directory table; repaints and shows "Action completed".
// CMD_FAILED when a re-read failed (the directories not reached keep their
// tags), else CMD_DONE.
CommandResult group_directories(uint8_t letter);
