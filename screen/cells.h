// The text screen's cells: their count, positions counted from the top
// left, and the rows and columns of fixed meaning around the file list.
#pragma once
#include "platform/bios.h"

// The text screen is the BIOS's (kScreenRows rows of kScreenCols cells); the
// image holds two bytes a cell (character, attribute), as video memory does.
constexpr int kScreenCells = kScreenRows * kScreenCols;
constexpr int kScreenBytes = 2 * kScreenCells;
constexpr int kRowBytes = 2 * kScreenCols;
static_assert(kScreenBytes == kVideoBytes, "the image is a copy of video memory");

// The cell position of a row and column, counted from the top left.
constexpr int pos_of(int row, int col) { return row * kScreenCols + col; }
constexpr int row_of_pos(int pos) { return pos / kScreenCols; }
constexpr int col_of_pos(int pos) { return pos % kScreenCols; }

// The rows of fixed meaning around the file list.
constexpr int kTitleRow = 0;
constexpr int kSubmitRow = 1;  // the DOS prompt, the submit line, the message area
constexpr int kHeadingRow = 2;
constexpr int kFirstListRow = 3;
constexpr int kPromptRow = kScreenRows - 1;

// The message area of row 1 starts at this column; a long message reaches
// further left, over the submit line.
constexpr int kMessageCol = 48;
