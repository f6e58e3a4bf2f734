// The line editor's record and its reset.
#include "ui/ui_state.h"

UiState ui;

void reset_ui_state() { ui = UiState{}; }
