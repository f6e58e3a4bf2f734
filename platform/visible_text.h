// Text from outside the program (environment values, host paths) made safe
// to show in a message: no byte of it can act on the terminal.
#pragma once
#include <cstddef>

// Copies the len bytes of in to out as visible text: a backslash becomes
// "\\", tab, line feed and carriage return become "\t", "\n" and "\r", every
// other byte below 0x20 or from 0x7F up becomes "\xNN" (two lower-case hex
// digits); printable ASCII stays. out is always NUL-terminated; when it is
// too small the text ends before the first escape or character that does
// not fit whole. Returns out.
char* visible_text(const char* in, size_t len, char* out, size_t out_size);
