// State of the file commands, with its initial values.
#include "fileops/command_state.h"

namespace {

// Every value a fresh program starts with; the reset copies them in again.
struct CommandState {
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

CommandState state;

}  // namespace

char (&target_path)[kMaxPathLen + 1] = state.target_path;
DirEntry*& target_dir = state.target_dir;
int32_t& target_dir_no = state.target_dir_no;
int16_t& prompting = state.prompting;
int16_t& verify_now = state.verify_now;
int16_t& backup_mode = state.backup_mode;
char (&source_path)[kFullNameBytes] = state.source_path;
char (&target_file)[kFullNameBytes] = state.target_file;
DosFindData& target_find = state.target_find;

void reset_command_state() { state = CommandState{}; }
