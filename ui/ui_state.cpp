// State of the line editor that lives from one edit to the next.
#include "ui/ui_state.h"

#include "ui/edit_line.h"

namespace {

// Every value a fresh program starts with; the reset copies them in again.
struct UiState {
  int16_t edit_cursor = 0;        // index of the cursor within the field being edited
  int16_t search_entry_mode = 0;  // set by the viewer around its search entry
};

UiState state;

}  // namespace

int16_t& edit_cursor = state.edit_cursor;
int16_t& search_entry_mode = state.search_entry_mode;

void reset_ui_state() { state = UiState{}; }
