// Code page 437, the PC's character set, as Unicode and as the ASCII and
// line-drawing stand-ins for terminals that cannot show Unicode.
#pragma once
#include <cstdint>

// The Unicode character each of the 256 PC characters is shown as (0x00 and
// 0xFF are blanks, 0x01-0x1F and 0x7F the PC's glyphs).
extern const uint16_t cp437_unicode[256];

// Stand-in for a terminal without Unicode: a printable ASCII character, or
// when cp437_is_line_drawing() says so, the terminal line-drawing set's
// character for it (the letters of the VT100 alternate character set).
char cp437_ascii(uint8_t ch);
bool cp437_is_line_drawing(uint8_t ch);

// The PC character for a Unicode character typed in, 0 when it has none.
uint8_t cp437_from_unicode(uint32_t code_point);
