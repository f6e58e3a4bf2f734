// The command-line terms: splitting the DOS command tail, the numbered
// start-up line of the macro file, option terms and directory terms.
#pragma once
#include <cstdint>

#include "startup/startup_state.h"

constexpr int kMaxOptionLetters = 15;

// Splits the tail at blanks and tabs into terms (entry 0 is the program's
// name); at most 23 terms are kept. The words live in the start-up record
// for the whole run.
// When word_cut is set, the tail's last word is what was left of a word cut
// at the tail's end: it is counted as a term but never taken.
void split_command_tail(const char* tail, bool word_cut = false);
// When the first term is all digits and names a numbered line of the macro
// file, that line's words replace the terms and the typed terms after the
// number are appended behind them. Returns 1 when a line was used.
int apply_startup_line();
// Exactly one term and it is "?".
int usage_requested();
// Option terms go to opt_letters, every other term to add_directory_term;
// a term not taken, and a cut term, is reported on DOS standard output.
void take_terms();
// Acts on each letter of opt_letters in order; unknown ones are reported.
void take_option_letters();
