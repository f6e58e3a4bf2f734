// State of the DOS path and error services, in one record: the search area,
// the recorded drive error, the joined-path buffer, the copy/view buffer and
// the current drive. Each is one shared object; its contents hold until the
// next search, join, sizing or start-up.
#pragma once
#include <cstdint>

#include "platform/dos.h"

// drive_error when no drive error is recorded.
constexpr int16_t kNoDriveError = 255;

// Every value a fresh program starts with; the reset copies them in again.
struct DosState {
  DosFindData search_area = {};
  int16_t drive_error = kNoDriveError;
  char joined_path[128] = "";
  uint8_t* copy_buffer = nullptr;
  uint32_t copy_buffer_len = 0;
  int16_t cur_drive = 0;  // 1 = A
  char cur_drive_text[3] = " :";  // "C:"
  // How fatal_told tells the user (a popup, once the program has started).
  void (*end_teller)(const char* message) = nullptr;
};
extern DosState dos;

// Sets every value above to its initial value again.
void reset_dos_state();
