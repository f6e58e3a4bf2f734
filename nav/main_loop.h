// The main key loop: one key at a time, the keys that mean the same
// everywhere, the movement keys, and every other key handed to the command
// handler of the item under the cursor.
#pragma once
#include <cstdint>

// Never returns; the program ends from inside it.
[[noreturn]] void main_loop();
// One pass: read one key and act on it.
void main_loop_pass();
// The action of F1 and F3 to F8; also Enter on the submit line.
void function_key(uint8_t key);
// F8: re-reads every directory whose header is on the screen and paints the
// list again, the cursor on the same item (found by name) as before. Quiet
// (while a command line runs): no "Reading disk" message, and floppies are
// left alone.
void refresh_on_screen(bool quiet = false);
