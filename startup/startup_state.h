// The start-up state: the options and terms as typed. What the start-up
// finds for the rest of the run is kept in the records of the folders that
// use it.
#pragma once
#include <cstdint>

constexpr int kMaxTermEntries = 24;  // entry 0 and at most 23 terms

// Every value a fresh program starts with; the reset copies them in again.
struct StartupState {
  // The tail as DOS hands it over is at most 127 characters; a longer host
  // command line is cut at the buffer's end.
  char tail_words[256] = "";
  char* typed_terms[kMaxTermEntries] = {};
  int16_t typed_count = 0;  // entries used in typed_terms, entry 0 included
  char program_name[5] = "VELK";
  // The word cut at the tail's end, or nullptr.
  const char* cut_term = nullptr;
  // The current directory of the current drive as a directory term, when
  // no directory was named; add_directory_term upper-cases it in place.
  char current_dir_term[3] = "";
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
