// Reading directories from the disk into the tables: directory terms of the
// command line, one directory's entries, the subdirectories met on the way
// and the walk down a whole tree.
#pragma once
#include <cstdint>

struct DirEntry;

// A command-line term (upper-cased in place): a directory or an afn.
// 0 = taken (a directory record was added, or the afn stored); nonzero =
// not taken (wildcards together with a path, a missing directory, a drive
// that cannot be read, or no room left in the directory table).
int add_directory_term(char* term);

// Reads one directory into the file table (entries appended at the end).
void read_directory(DirEntry* dir);

// Enters the result in the search area as an entry of dir.
void take_entry(DirEntry* dir);

// Adds the subdirectory parent\name.ext as a record not read yet, unless it
// is present already, a table is full or this_dir_only is set. name holds
// up to 8 characters and ext up to 3 (neither needs a terminating NUL when
// full).
void add_subdirectory(const char* parent, const char* name, const char* ext);

// Reads every directory record from first to the table's end, looking at the
// end again after each one, so that subdirectories added meanwhile are read
// too. A subdirectory that turns out to show the very same listing as one of
// its own ancestors (a link back up the tree) is not followed: it is left as
// a directory not read yet.
void walk_directories(DirEntry* first);
