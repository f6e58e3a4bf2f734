// Copy and Backup: the target prompt (Move uses it too), the copy of one
// file and the question that stops a transfer.
#pragma once
#include <cstdint>

struct FileEntry;

// 0 or more: a target was chosen (target_path, target_dir, target_dir_no
// set); -1 cancelled or refused; -2 the user declined to make a missing
// directory.
int ask_target();
// 0 copied, or left alone by the user's N, or abandoned after a drive
// error at the lookup; -1 not copied; -2 cancelled by the user; -3 a drive
// error broke the transfer.
int copy_file(FileEntry* file);
// copy_file's result for the callers: 0, -2, or -1 for everything else.
int copy_entry(FileEntry* file);
// -2 for Y, -1 for N or Esc.
int ask_abort_copy();
// The file's name and extension joined with a period ("Readme.txt"), no
// directory; the period only when there is an extension.
void display_name(const FileEntry* file, char out[13]);
