// The navigation state: the cursor's movement marks and the Group switch.
#pragma once
#include <cstdint>

// Every value a fresh program starts with; the reset copies them in again.
struct NavState {
  int16_t top_pos = 0;
  int16_t list_pos = 0;
  int16_t group_active = 0;
};
extern NavState nav;

// Everything back to what a fresh program has.
void reset_nav_state();
