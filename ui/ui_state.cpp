// State of the line editor that lives from one edit to the next.
#include "ui/edit_line.h"

int16_t edit_cursor = 0;        // index of the cursor within the field being edited
int16_t search_entry_mode = 0;  // set by the viewer around its search entry
