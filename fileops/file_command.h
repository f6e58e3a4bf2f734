// The command handler of plain file entries: the letters a file takes.
#pragma once
#include <cstdint>

// key: the main loop has upper-cased letters. 1 = the cursor moves on as
// after Enter, 0xFF = a target prompt was cancelled, 0 otherwise.
int file_command(uint8_t key);
