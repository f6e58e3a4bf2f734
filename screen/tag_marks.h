// What the screen shows of the tags: the mark in the first cell of a tagged
// entry and the tagged-count line on row 2.
#pragma once
#include <cstddef>
#include <cstdint>

// The mark of a tagged entry (a right-pointing triangle in the PC's
// character set).
constexpr uint8_t kTagMark = 0x10;
// The tagged-count line starts at this column of row 2 while it fits.
constexpr int kTagLineCol = 55;

// The text of the tagged-count line for count entries of kb KB: the count
// in at least three places and the total in five places and its unit
// ("K", or the next larger unit once the KB figure needs more than five
// places). Returns out.
char* tag_line_text(int32_t count, uint64_t kb, char* out, size_t cap);
// Draws the tagged-count line of tagged_count and tagged_kb at row 2 in
// attr_alert, never beyond column 79, and puts the cursor back.
void show_tag_line();
// Draws (on 1) or clears the mark of the entry numbered file_no when the
// last paint put it on the screen; nothing otherwise.
void show_tag_mark(int32_t file_no, int on);
