// The macro file VELK.MAC: finding it in the current directory or along the
// PATH, loading its macros, and fetching a numbered start-up line.
#pragma once
#include <cstddef>
#include <cstdint>

#include "submit/submit_state.h"


// Opens the macro file for reading and records its path; the handle, or -1
// when no candidate opens.
int open_macro_file();
// Reads the macros into the table: 1 when the file was found, else 0.
int load_macros();
// Replaces the command-line terms by the numbered line n (n >= 1): entry 0
// the number, then up to 20 terms of the line. 1 when found, else 0.
int read_numbered_line(int n);
