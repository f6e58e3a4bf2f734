// The entry under the cursor as the file commands name it: it reads the
// slot table of the list layout and the tables.
#pragma once

// The full path of the file, subdirectory or directory header in the slot
// under the cursor, copied into buffer (at least kMaxPathLen + 1 bytes).
char* entry_path(char* buffer);

// Whether file_cur is the plain file entry the cursor's slot shows. An
// entry erased or moved out of the list keeps its slot until the next
// paint; no letter may act on whatever record took its place.
bool cursor_on_current_file();
