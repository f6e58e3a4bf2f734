// The main key loop: one key at a time, the keys that mean the same
// everywhere, the movement keys, and every other key handed to the command
// handler of the item under the cursor.
#pragma once
#include <cstddef>
#include <cstdint>

// Names of the Alt-key macros for the key codes 0xA0 to 0xC3, in key-code
// order: f1 to f10, then the letters in keyboard order.
constexpr int kAltMacroCount = 36;
extern const char alt_macro_keys[kAltMacroCount][4];

// The macro name of an Alt key ("alt-f1", "alt-q"); an empty text for a
// code that is no Alt key. Returns out.
char* alt_macro_name(uint8_t key, char* out, size_t cap);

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
