// The line editor's lasting state.
#pragma once
#include <cstdint>

// Every value a fresh program starts with; the reset copies them in again.
struct UiState {
  int16_t edit_cursor = 0;        // index of the cursor within the field being edited
  int16_t search_entry_mode = 0;  // set by the viewer around its search entry
};
extern UiState ui;

// Everything back to what a fresh program has.
void reset_ui_state();
