// State of the DOS path and error services, with its initial values.
#include "fileops/fileops_state.h"

namespace {

// Every value a fresh program starts with; the reset copies them in again.
struct FileopsState {
  DosFindData search_area = {};
  int16_t drive_error = 255;
  char joined_path[128] = "";
  uint8_t* copy_buffer = nullptr;
  uint32_t copy_buffer_len = 0;
  int16_t cur_drive = 0;
  char cur_drive_text[3] = " :";
};

FileopsState state;

}  // namespace

DosFindData& search_area = state.search_area;
int16_t& drive_error = state.drive_error;
char (&joined_path)[128] = state.joined_path;
uint8_t*& copy_buffer = state.copy_buffer;
uint32_t& copy_buffer_len = state.copy_buffer_len;
int16_t& cur_drive = state.cur_drive;
char (&cur_drive_text)[3] = state.cur_drive_text;

void reset_fileops_state() { state = FileopsState{}; }
