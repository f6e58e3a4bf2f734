// The screen's record and its reset.
#include "screen/screen_state.h"

ScreenState screen;

void reset_screen_state() { screen = ScreenState{}; }
