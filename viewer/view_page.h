// The page of the viewer: rows 1 to 24 of the screen image drawn from a
// position, and the viewer's own rows (header, scan rows).
#pragma once
#include <cstdint>

// Draws rows 1 to 24 from the display line at top; remembers where each
// row's line starts. A match marked by Find is highlighted.
void draw_page(int64_t top);
// Draws the display line at pos on one row without highlight; the next
// line's position, or kNoPos.
int64_t draw_row(int row, int64_t pos);
// The first line of the page shown, or of the file when no page is shown.
int64_t page_top();
// The line after the display line at pos, or kNoPos.
int64_t line_after(int64_t pos);
