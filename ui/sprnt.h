// The program's own formatted-string builder.
#pragma once
#include <cstddef>

// Builds fmt into tgt (at most cap bytes including the NUL; always
// terminated) and returns tgt. Arguments in order: %s const char*; %d %u
// %x %o %c an int (used as a 16-bit word); %D and %ld a long long (the
// program's 32-bit values widened to 64 bits).
char* sprnt(char* tgt, size_t cap, const char* fmt, ...);
