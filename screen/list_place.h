// Where the list stands across a change of the tables: a directory chosen
// for the cursor, and the entry at the top and the item under the cursor
// kept by name while a re-read renumbers the entries.
#pragma once

struct DirEntry;
struct FileEntry;

// Puts the cursor on dir's header (file_cur on its first entry, else the
// table's first record); answers dir.
DirEntry* select_dir(DirEntry* dir);
// Keeps the entry shown first and the item under the cursor by directory
// path and name.
void remember_positions();
// Finds them again after a re-read (the first shown entry, or the first
// directory's first entry when both are gone); answers the first shown
// entry.
FileEntry* restore_positions();
