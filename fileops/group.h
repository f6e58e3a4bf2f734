// The Group command: one action over every tagged entry.
#pragma once
#include <cstdint>

// The Group menu and its action (the main loop calls it with the key while
// entries are tagged). -1 after Esc or a failed directory action, else the
// result of the last file action.
int group_menu(uint8_t key);
// Add-1 (A), Include (I) or Xclude (X) on every tagged directory, in the
// order of the directory table; repaints and shows "Action completed".
// -1 when a re-read failed (the directories not reached keep their tags),
// else 0.
int group_directories(uint8_t letter);
