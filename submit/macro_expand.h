// Macros on the submit line and on Alt keys: finding a macro by the first
// word, expanding its ^ codes on the submit line's file-name part.
#pragma once
#include <cstddef>
#include <cstdint>

struct MacroRecord;

// The longest macro name.
constexpr int kMacroNameMax = 7;

// The next word of a text split at white space (blank, tab, CR, LF, form
// feed). With a text the split starts on it; with nullptr it goes on where
// the last call stopped. Each word is ended in place by a NUL. nullptr when
// no word is left.
char* next_token(char* text);

// A text being built: at most cap - 1 characters; overflow is set when more
// was offered than it holds (the text is then incomplete).
struct Expansion {
  char* text;
  size_t cap;
  size_t len;
  bool overflow;
};
Expansion expansion_of(char* buffer, size_t cap);
void expansion_add(Expansion* out, const char* text, size_t n);

// Appends what the ^ code at `code` (the text after the ^) stands for in the
// file-name part submit_name; returns the position after the code letters.
const char* expand_code(const char* code, Expansion* out);

// The macro of that name, records in order up to the first empty one;
// any_case compares the letters A to Z without their case. nullptr when
// there is none.
const MacroRecord* find_macro(const char* name, bool any_case);

// Expands a macro call. alt_name: an Alt key's macro name; the call is the
// name and the file-name part, and the expanded command goes to out (cap
// bytes); the result is Enter, or F3 or F4 for a text ending in ^3 or ^4.
// nullptr: the call is the submit line; the expanded command becomes its
// command part and the result is the key the user pressed in the edit
// popup. kNoMacroCall when the text is no macro call; KEY_NONE when the expansion was
// refused (said in a popup) and nothing is to run.
constexpr uint8_t kNoMacroCall = 0;
uint8_t expand_macro(const char* alt_name, char* out, size_t cap);
