// The command handler of plain file entries: the letters a file takes.
#pragma once
#include <cstdint>

#include "screen/layout.h"

// key: the main loop has upper-cased letters: Backup, Copy, Move, Rename,
// Erase and the tag keys (T, U, Space) of the file under the cursor.
// SlotOutcome::next after Space, cancelled when the target prompt was
// cancelled or refused, stay otherwise.
SlotOutcome file_command(uint8_t key);
