// What a file command is asked to do: the request record Copy, Backup,
// Move, Rename and Erase take, built by the command that asks (a file
// letter, a Group action), and the target the target prompt fills in.
#pragma once
#include <cstdint>

#include "tables/tables.h"

// The directory Copy, Backup and Move put files in, as the target prompt
// chose it.
struct FileTarget {
  char path[kMaxPathLen + 1] = "";  // no trailing backslash but a root's
  DirEntry* dir = nullptr;          // its record; the first record when not listed
  int32_t dir_no = 0;               // its dir_no; 0 when it is not in the tables
};

// One request. A Group action keeps one for its whole walk, with entry set
// to each tagged file in turn: an S answered at a question clears prompting
// for the files after it.
struct FileRequest {
  FileEntry* entry = nullptr;  // the file the command works on
  FileTarget target;           // Copy, Backup and Move
  bool verify = false;         // DOS verify flag wanted while this command copies
  bool backup = false;         // Backup: the source's archive bit is cleared afterwards
  bool prompting = true;       // ask before overwriting or erasing
  bool group = false;          // a Group action: its questions are worded for a group
};

// A fresh request for entry: asking, verify as the program found it.
FileRequest file_request(FileEntry* entry);
