// The entry under the cursor as the commands name it: it reads the slot
// table of the list layout.
#pragma once

// The full path of the file, subdirectory or directory header in the slot
// under the cursor, copied into buffer (at least kMaxPathLen + 1 bytes).
char* entry_path(char* buffer);
