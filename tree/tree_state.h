// The page state of the directory tree while Jump shows it: the directory
// shown first on the page, the page's first content row and its number of
// rows, and how many directory rows the last page drew.
#pragma once

struct DirEntry;

// Every value a fresh program starts with; the reset copies them in again.
struct TreeState {
  DirEntry* top = nullptr;
  int first_row = 0;
  int count = 0;
  int rows_drawn = 0;
};
extern TreeState tree;

void reset_tree_state();
