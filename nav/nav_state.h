// The navigation state: the Group switch.
#pragma once
#include <cstdint>

// Every value a fresh program starts with; the reset copies them in again.
struct NavState {
  // 1 while the Group command runs (commands word their questions for a
  // group when it is set).
  int16_t group_active = 0;
};
extern NavState nav;

// Everything back to what a fresh program has.
void reset_nav_state();
