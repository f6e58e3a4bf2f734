// State of the DOS path and error services: the search area, the recorded
// drive error, the joined-path buffer, the copy/view buffer and the current
// drive. Each is one shared object; its contents hold until the next
// search, join, sizing or start-up.
#pragma once
#include <cstdint>

#include "platform/dos.h"
#include "tables/tables.h"

extern DosFindData& search_area;
extern int16_t& drive_error;  // 255 = none recorded
extern char (&joined_path)[128];
extern uint8_t*& copy_buffer;
extern uint32_t& copy_buffer_len;
extern int16_t& cur_drive;         // 1 = A
extern char (&cur_drive_text)[3];  // "C:"

// The command state of Copy, Backup, Move, Rename and Erase: the chosen
// target, the switches of the running command and the two names of a
// transfer. The caller of each command sets the switches up again at its
// start.
extern char (&target_path)[kMaxPathLen + 1];  // target directory, no trailing backslash but a root's
extern DirEntry*& target_dir;                 // its record; the first record when not listed
extern int32_t& target_dir_no;                // its dir_no; 0 when it is not in the tables
extern int16_t& prompting;                    // ask before overwriting or erasing
extern int16_t& verify_now;                   // DOS verify flag wanted while this command copies
extern int16_t& backup_mode;                  // the command is Backup
// Full names of the file a command works on and of its target: a directory
// path of up to kMaxPathLen characters, a backslash and a 12-character name.
constexpr int kFullNameBytes = kMaxPathLen + 1 + 12 + 1;
extern char (&source_path)[kFullNameBytes];
extern char (&target_file)[kFullNameBytes];
extern DosFindData& target_find;  // the search area as the target lookup left it

// Sets every value above to its initial value again.
void reset_fileops_state();
