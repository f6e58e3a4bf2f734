// The line editor's lasting state and the open popup's.
#pragma once
#include <cstdint>

// Lines of a prompt box, its last line included.
constexpr int kPopupLines = 18;

// The open popup: the box covers rows top to top + height - 1 and columns
// left to left + width.
struct PopupBox {
  int top;
  int left;
  int width;
  int height;
};

// Every value a fresh program starts with; the reset copies them in again.
struct UiState {
  int16_t edit_cursor = 0;        // index of the cursor within the field being edited
  int16_t search_entry_mode = 0;  // set by the viewer around its search entry

  PopupBox popup_box = {};
  char popup_work[554] = "";  // the prompt box's text and its last line
  const char* popup_line_table[kPopupLines + 1] = {};  // ended by a null pointer
};
extern UiState ui;

// Everything back to what a fresh program has.
void reset_ui_state();
