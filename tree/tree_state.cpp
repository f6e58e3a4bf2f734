// The tree's page state, with its initial values.
#include "tree/tree_state.h"

namespace {

// Every value a fresh program starts with; the reset copies them in again.
struct TreeState {
  DirEntry* top = nullptr;
  int first_row = 0;
  int count = 0;
  int rows_drawn = 0;
};

TreeState state;

}  // namespace

DirEntry*& tree_top = state.top;
int& tree_first_row = state.first_row;
int& tree_count = state.count;
int& tree_rows_drawn = state.rows_drawn;

void reset_tree_state() { state = TreeState{}; }
