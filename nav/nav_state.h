// The navigation state: the cursor's movement marks and the Group switch.
#pragma once
#include <cstdint>

// Every value a fresh program starts with; the reset copies them in again.
struct NavState {
  // The cursor's last position above the list and in the list, between
  // which Tab moves it (the cursor identity itself is the screen's).
  int16_t top_pos = 0;
  int16_t list_pos = 0;
  // 1 while the Group command runs (commands word their questions for a
  // group when it is set).
  int16_t group_active = 0;
};
extern NavState nav;

// Everything back to what a fresh program has.
void reset_nav_state();
