// State of the DOS path and error services: the search area, the recorded
// drive error, the joined-path buffer, the copy/view buffer and the current
// drive. Each is one shared object; its contents hold until the next
// search, join, sizing or start-up.
#pragma once
#include <cstdint>

#include "platform/dos.h"

extern DosFindData& search_area;
extern int16_t& drive_error;  // 255 = none recorded
extern char (&joined_path)[128];
extern uint8_t*& copy_buffer;
extern uint32_t& copy_buffer_len;
extern int16_t& cur_drive;         // 1 = A
extern char (&cur_drive_text)[3];  // "C:"

// Sets every value above to its initial value again.
void reset_fileops_state();
