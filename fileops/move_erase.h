// Move, Rename and Erase: the commands that change a file on disk and keep
// the tables in step, and the bookkeeping they share.
#pragma once
#include <cstdint>

struct DirEntry;
struct FileEntry;

// Moves the file into target_dir (chosen by ask_target) by renaming it
// within its drive.
void move_file(FileEntry* file);
// Asks for a new name and renames the file in its directory.
void rename_file(FileEntry* file);
// 0 erased (or a subdirectory entry left alone); 'N' the user declined; -1
// DOS refused the delete (told in a popup, the entry kept); -2 Esc at the
// question.
int erase_file(FileEntry* file);
// Erases the tagged files of the given entry's directory from that entry
// on: 0 done, -2 the user stopped the group erase.
int erase_tagged_in_dir(FileEntry* file);
// Stores a typed or fixed name into file_cur ("READ.ME" becomes the name
// Read and the extension me); unless no_redraw is 1 the entry is drawn
// again at the cursor slot, highlighted.
void set_entry_name(const char* text, int no_redraw);
// Moves one file's size out of (remove = 1) or into (remove = 0) a
// directory's counts and its drive's free space.
void shift_totals(DirEntry* dir, FileEntry* file, int remove);
