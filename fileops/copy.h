// Copy and Backup of one file, and the question that stops a transfer.
#pragma once
#include <cstdint>

struct FileEntry;

// 0 copied, or left alone by the user's N, or abandoned after a drive
// error at the lookup; -1 not copied; -2 cancelled by the user; -3 a drive
// error broke the transfer.
int copy_file(FileEntry* file);
// copy_file's result for the callers: 0, -2, or -1 for everything else.
int copy_entry(FileEntry* file);
// -2 for Y, -1 for N or Esc.
int ask_abort_copy();
