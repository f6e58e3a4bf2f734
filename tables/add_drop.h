// Changing the tables by whole directories during the run: re-reading a
// directory (optionally with its whole subtree), dropping a directory and
// everything beneath it, and adding a drive.
#pragma once
#include <cstdint>

struct DirEntry;

// add_files refused to start because a table is full (its popup told the
// user); neither done, failed nor cancelled.
constexpr int kAddRefused = 1;

// Re-reads dir: its entries are dropped and read again (and, unless
// this_dir_only is set, its subdirectories dropped and found again as
// directories not read yet). With ask set, a filtered directory asks
// whether to take all its files. CMD_DONE; CMD_CANCELLED after Esc at the
// question; CMD_FAILED when the drive cannot be read afterwards (the tables
// are sorted all the same); kAddRefused when a table was full. Leaves
// dir_cur and file_cur at the ends of their tables.
int add_files(DirEntry* dir, int ask);

// Drops dir's entries and, unless this_dir_only is set, every directory
// beneath it (records flagged dropped, their paths given back to the pool;
// the next sort_directories cuts them off). dir's own record stays, unread.
// With ask set the user is asked first. 1 when dropped, 0 when not.
int drop_directory(DirEntry* dir, int ask);

// Asks for a drive letter and lists the drive's root as a directory not read
// yet (dir_cur), after dropping every directory of that drive. CMD_DONE;
// CMD_CANCELLED after Esc or an empty answer; CMD_FAILED when the answer
// names no drive that can be read or the directory table has no room.
int add_drive();

// The drive number (1 = A) of a typed drive answer: a letter A to Z, alone
// or followed by ":" or ":\"; 0 for anything else.
int drive_of_answer(const char* answer);
