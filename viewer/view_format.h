// Formatting one display line of the viewer: a text line with tabs
// expanded and long lines broken at a word, or 16 bytes in hexadecimal.
// Pure functions over bytes; the window and the page are elsewhere.
#pragma once
#include <cstdint>

constexpr int kViewCols = 80;       // a display line holds at most 80 characters
constexpr int kTabStep = 4;         // tabs stop at every fourth column
constexpr int kBreakReach = 15;     // a break is looked for among the last 15 characters
constexpr int kHexPerRow = 16;      // bytes of one hexadecimal row
constexpr int kHexTextCol = 58;     // where a hexadecimal row shows its bytes as characters
// The most bytes one text display line can take: 80 characters, the blank
// it is broken at and a line end of two characters.
constexpr int kLineBytesMax = kViewCols + 3;
// The same in Linux text, where one character is up to 4 bytes of UTF-8.
constexpr int kUtf8Max = 4;
constexpr int kLinuxLineBytesMax = kViewCols * kUtf8Max + 3;

// CR, LF and NUL end a line.
inline bool is_line_end(uint8_t c) { return c == '\r' || c == '\n' || c == 0; }

// Formats the display line that starts at s into out (80 characters, blanks
// where the line is shorter). Only s[0] to s[stop - 1] are read: the line
// also ends at stop, and a line end pair never reaches past it. When
// col_of is given, col_of[i] receives the column byte i is shown in, or -1
// (a line end, the blank a line is broken at, a byte not shown). Returns
// the number of bytes taken: the next display line starts that far on.
// stop must be at least 1; at least one byte is always taken.
int format_text_line(const uint8_t* s, int stop, char out[kViewCols], int16_t* col_of = nullptr);

// The same for Linux text: a line end is CR LF or one CR, LF or NUL alone
// (so two LFs in a row end two lines, and the empty line between them is a
// blank row), and a valid UTF-8 sequence is one character, shown as its
// screen glyph when the screen has one; any other byte (a broken sequence,
// a character the screen cannot show) is shown as its own glyph, as in
// DOS text. Breaks at a word and the 15 characters count characters.
int format_linux_line(const uint8_t* s, int stop, char out[kViewCols], int16_t* col_of = nullptr);

// The length of the valid UTF-8 sequence at s (at most n bytes read), and
// its code point in *code; 0 when s does not start one of two to four
// bytes (plain ASCII, a stray or broken byte, an overlong form, a
// surrogate, a value past U+10FFFF).
int utf8_sequence(const uint8_t* s, int n, uint32_t* code);

// Formats a hexadecimal row of count bytes (at most 16) from s into out (80
// characters): the bytes in hexadecimal and then as characters, a byte
// below 0x20 or above 0x80 as a period; the places of missing bytes stay
// blank.
void format_hex_line(const uint8_t* s, int count, char out[kViewCols]);

// Column of byte k (0-15) of a hexadecimal row in its hexadecimal part.
inline int hex_col(int k) { return k < 8 ? 3 + 3 * k : 30 + 3 * (k - 8); }
