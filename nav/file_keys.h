// The letters of a plain file entry as the main loop hands them on: V
// opens the viewer on the file, the others go to the file commands.
#pragma once
#include <cstdint>

#include "screen/layout.h"

// The command handler installed in the file entries' slots; its outcome as
// file_command's.
SlotOutcome file_key(uint8_t key);
