// The main loop's keys for the submit line: F5 and F6 fill its parts from
// the entry under the cursor, Enter, F3 and F4 submit it, and an Alt key
// runs its macro on the entry under the cursor.
#pragma once
#include <cstddef>
#include <cstdint>

#include "submit/run_command.h"

// Names of the Alt-key macros for the key codes 0xA0 to 0xC3, in key-code
// order: f1 to f10, then the letters in keyboard order.
constexpr int kAltMacroCount = 36;
extern const char alt_macro_keys[kAltMacroCount][4];

// The macro name of an Alt key ("alt-f1", "alt-q"); an empty text for a
// code that is no Alt key. Returns out.
char* alt_macro_name(uint8_t key, char* out, size_t cap);

// F5 (the command part) or F6 (the file-name part) from the entry under the
// cursor (on the submit line: the list entry it came from); the cursor then
// goes to the submit line, which is built and drawn again.
void fill_submit_part(uint8_t key);
// What a submit key leaves to the main loop: the key's own action
// (not_taken), nothing (taken), or the re-read of the directories on the
// screen after a command that came back (reread).
enum class SubmitKeyOutcome { not_taken, taken, reread };

// The submit actions of a function key pressed on the submit line: a macro
// named by the line's first word is expanded (and run when the edit popup
// is left with Enter, F3 or F4), else Enter, F3 and F4 run the line.
SubmitKeyOutcome submit_line_key(uint8_t key);
// The Alt key's macro ("alt-" and the key's name) run at once on the entry
// under the cursor; nothing when the macro file has no such macro. Says
// whether the directories on the screen are to be read again.
RunEnd run_alt_macro(uint8_t key);
