// F9: the file of the host that the entry under the cursor stands for.
#pragma once

#include "nav/nav_state.h"

// Shows a popup with the entry's full host path, size in bytes, host
// permissions and owner, time of the last change and DOS attributes; any
// key closes it.
void show_host_file();

// The texts of that popup for a DOS path, for the popup and its tests:
// lines ended by a nullptr, in `store` (room for kHostFileLines of
// kHostFileWidth + 1 bytes); false when the path names nothing.
bool host_file_lines(const char* dos_path, char store[kHostFileLines][kHostFileWidth + 1],
                     const char* lines[kHostFileLines + 1]);
