// The display lines of the viewed file, read through the window: where the
// line at a position ends, the line before a position, and the line that
// holds a position. In text mode a file's display lines are those that
// formatting from its first byte gives; stepping back finds exactly those
// again, so paging back shows the same lines as paging forward.
//
// A text line longer than a sync block is also broken at each block
// boundary of the file (a multiple of the block size) that ends a block
// without a line end, or one made only of line ends: there a display line
// always starts, so that the lines before any position can be found again
// from at most a few blocks back, however long the file's lines are.
#pragma once
#include <cstdint>

#include "viewer/view_format.h"

// Size of a sync block for a window of half size H (1024 for every window
// the program uses; smaller windows, which tests use, get smaller blocks).
int64_t sync_block(int64_t half);

// Where the file's first display line starts: 0, or 1 in text mode when
// the file begins with a NUL (which is stepped over there).
int64_t first_line_pos(bool hex);
// Formats the display line at pos into out (80 characters; col_of as for
// format_text_line, relative to pos). Returns the next line's position, or
// kNoPos when the file ends before it. A pos at or past the file's end gives
// blanks and kNoPos.
int64_t line_at(int64_t pos, bool hex, char out[kViewCols], int16_t* col_of = nullptr);
// The position n display lines before pos (not before the first line);
// *moved receives the number of lines actually moved.
int64_t step_back(int64_t pos, int n, bool hex, int* moved);
// The start of the display line that holds pos; in hexadecimal mode rows
// are counted from phase (a row start of the page).
int64_t line_holding(int64_t pos, bool hex, int64_t phase);
