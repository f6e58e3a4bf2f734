// The page state of the directory tree while Jump shows it.
#pragma once

struct DirEntry;

// The directory shown first on the page, the page's first content row and
// its number of rows, and how many directory rows the last page drew.
extern DirEntry*& tree_top;
extern int& tree_first_row;
extern int& tree_count;
extern int& tree_rows_drawn;

void reset_tree_state();
