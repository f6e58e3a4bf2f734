// The Group command: one action over every tagged entry.
#pragma once
#include <cstdint>

// The Group menu and its action (the main loop calls it with the key while
// entries are tagged). -1 after Esc or a failed directory action, else the
// result of the last file action.
int group_menu(uint8_t key);
// Copy (C), Move (M), Erase (E) or Backup (B) of every tagged file, in the
// order of the file table, after the target prompt for C, M and B (a
// cancelled prompt keeps the tags). Esc between files asks whether to stop.
// The tags go afterwards: after a finished erase at once, otherwise after
// the question "Remove all tags?". The last file action's result (-2 when
// the user stopped the erase).
int group_files(uint8_t letter);
// Add-1 (A), Include (I) or Xclude (X) on every tagged directory, in the
// order of the directory table; repaints and shows "Action completed".
// -1 when a re-read failed (the directories not reached keep their tags),
// else 0.
int group_directories(uint8_t letter);
