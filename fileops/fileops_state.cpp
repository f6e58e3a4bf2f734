// State of the DOS path and error services and of the file commands, with
// its initial values.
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
  char target_path[kMaxPathLen + 1] = "";
  DirEntry* target_dir = nullptr;
  int32_t target_dir_no = 0;
  int16_t prompting = 1;
  int16_t verify_now = 0;
  int16_t backup_mode = 0;
  char source_path[kFullNameBytes] = "";
  char target_file[kFullNameBytes] = "";
  DosFindData target_find = {};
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
char (&target_path)[kMaxPathLen + 1] = state.target_path;
DirEntry*& target_dir = state.target_dir;
int32_t& target_dir_no = state.target_dir_no;
int16_t& prompting = state.prompting;
int16_t& verify_now = state.verify_now;
int16_t& backup_mode = state.backup_mode;
char (&source_path)[kFullNameBytes] = state.source_path;
char (&target_file)[kFullNameBytes] = state.target_file;
DosFindData& target_find = state.target_find;

void reset_fileops_state() { state = FileopsState{}; }
