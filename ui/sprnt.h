// The program's own formatted-string builder.
#pragma once
#include <cstddef>

// Builds fmt into tgt (at most cap bytes including the NUL; always
// terminated) and returns tgt. Arguments in order: %s const char*; %d %u
// %x %o %c an int (used as a 16-bit word); %D and %ld a long long (the
// program's 32-bit values widened to 64 bits). The long prefix changes only
// d; every other conversion, and an unknown one, takes an int.
char* sprnt(char* tgt, size_t cap, const char* fmt, ...);

// The same builder over an argument array instead of a call's arguments
// (for callers that hold their values in a table, and for fuzzing): each
// conversion takes the next element, s from its text (nullptr reads as an
// empty text), numbers from its value; missing elements read as 0 and "".
struct SprntArg {
  const char* text;
  long long value;
};
char* sprnt_args(char* tgt, size_t cap, const char* fmt, const SprntArg* args, int count);
