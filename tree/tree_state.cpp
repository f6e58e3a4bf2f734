// The tree's record and its reset.
#include "tree/tree_state.h"

TreeState tree;

void reset_tree_state() { tree = TreeState{}; }
