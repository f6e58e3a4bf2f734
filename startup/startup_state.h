// The start-up state: the options and terms as typed. What the start-up
// finds for the rest of the run is kept in the records of the folders that
// use it.
#pragma once
#include <cstdint>

// Every value a fresh program starts with; the reset copies them in again.
struct StartupState {
  char opt_letters[16] = "";
  int16_t opt_include = 0;
  int16_t opt_mono = 0;
  // Terms as typed (not counting entry 0), before a start-up line replaced them.
  int16_t typed_term_count = 0;
  // Terms and option letters that were not taken.
  int16_t unknown_terms = 0;
};
extern StartupState startup;

// Everything back to what a fresh program has.
void reset_startup_state();
