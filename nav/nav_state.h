// The navigation state: the Group switch and what F9 shows of a host file.
#pragma once
#include <cstdint>

#include "platform/dos.h"

// The F9 popup: at most kHostFileLines lines of kHostFileWidth characters.
constexpr int kHostFileLines = 20;
constexpr int kHostFileWidth = 72;

// Every value a fresh program starts with; the reset copies them in again.
struct NavState {
  // 1 while the Group command runs (commands word their questions for a
  // group when it is set).
  int16_t group_active = 0;
  // Floppy drives of the PC (A: and B:), left alone by a command line's
  // re-read.
  int16_t floppy_count = 0;

  // What F9 shows of the host file: the host's answer, its path as shown
  // and the popup's lines.
  DosHostInfo host_info = {};
  char host_path[sizeof(DosHostInfo::host)] = "";
  char host_lines[kHostFileLines][kHostFileWidth + 1] = {};
};
extern NavState nav;

// Everything back to what a fresh program has.
void reset_nav_state();
