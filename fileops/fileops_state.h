// State of the file commands, in one record: the settings that last the
// whole run.
#pragma once
#include <cstdint>

#include "tables/tables.h"

// Full names of the file a command works on and of its target: a directory
// path of up to kMaxPathLen characters, a backslash and a 12-character name.
constexpr int kFullNameBytes = kMaxPathLen + 1 + 12 + 1;

// Every value a fresh program starts with; the reset copies them in again.
struct FileopsState {
  // The DOS verify flag as the program found it at start: a copy's request
  // starts with it, and every copy puts it back when done.
  int16_t verify_default = 0;
};
extern FileopsState fileops;

// Sets every value above to its initial value again.
void reset_fileops_state();
