// State of the file commands, in one record: the chosen target, the
// switches of the running command and the two names of a transfer.
#pragma once
#include <cstdint>

#include "platform/dos.h"
#include "tables/tables.h"

// Full names of the file a command works on and of its target: a directory
// path of up to kMaxPathLen characters, a backslash and a 12-character name.
constexpr int kFullNameBytes = kMaxPathLen + 1 + 12 + 1;

// Every value a fresh program starts with; the reset copies them in again.
struct FileopsState {
  char target_path[kMaxPathLen + 1] = "";  // target directory, no trailing backslash but a root's
  DirEntry* target_dir = nullptr;  // its record; the first record when not listed
  int32_t target_dir_no = 0;  // its dir_no; 0 when it is not in the tables
  int16_t prompting = 1;  // ask before overwriting or erasing
  int16_t verify_now = 0;  // DOS verify flag wanted while this command copies
  int16_t backup_mode = 0;  // the command is Backup
  char source_path[kFullNameBytes] = "";
  char target_file[kFullNameBytes] = "";
  DosFindData target_find = {};  // the search area as the target lookup left it
};
extern FileopsState fileops;

// Sets every value above to its initial value again.
void reset_fileops_state();
