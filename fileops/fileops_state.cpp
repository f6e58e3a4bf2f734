// State of the DOS path and error services, with its initial values.
#include "fileops/fileops_state.h"

#include <cstring>

DosFindData search_area;
int16_t drive_error = 255;
char joined_path[128];
uint8_t* copy_buffer = nullptr;
uint32_t copy_buffer_len = 0;
int16_t cur_drive = 0;
char cur_drive_text[3] = " :";

void reset_fileops_state() {
  std::memset(&search_area, 0, sizeof search_area);
  drive_error = 255;
  std::memset(joined_path, 0, sizeof joined_path);
  copy_buffer = nullptr;
  copy_buffer_len = 0;
  cur_drive = 0;
  std::memcpy(cur_drive_text, " :", sizeof cur_drive_text);
}
