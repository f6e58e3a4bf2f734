// The start-up state: what the start-up records for the rest of the run.
#pragma once
#include <cstdint>

// Every value a fresh program starts with; the reset copies them in again.
struct StartupState {
  int16_t os_major = 0;
  int16_t floppy_count = 0;
  int32_t start_ticks = 0;
  char* terms[24] = {};
  int16_t term_count = 0;
  char opt_letters[16] = "";
  int16_t opt_include = 0;
  int16_t opt_mono = 0;
  int16_t macro_status = 0;
  // Terms as typed (not counting entry 0), before a start-up line replaced them.
  int16_t typed_term_count = 0;
  // Terms and option letters that were not taken.
  int16_t unknown_terms = 0;
};
extern StartupState startup;

// Everything back to what a fresh program has.
void reset_startup_state();
