// Reading directories from the disk into the tables: directory terms of the
// command line, one directory's entries, the subdirectories met on the way
// and the walk down a whole tree.
#pragma once
#include <cstdint>

#include "dos/dos_services.h"

struct DirEntry;

// The text the first table to fill is told with.
constexpr char kTablesFilledText[] = "Tables filled,\n search halted.";

// A re-read of one directory.
struct ReadRequest {
  DirEntry* dir = nullptr;
  // The command works on this directory only: subdirectories found are not
  // added to the directory table, and the drop before the reading keeps the
  // directories beneath.
  bool this_dir_only = false;
  // After the re-read, every subdirectory it found is read too, down the
  // whole tree.
  bool include_new = false;
  // Every entry is taken, without the afn and backup filters.
  bool take_all = false;
  // A filtered directory asks first whether to take all its files.
  bool ask = false;
  // No "Reading disk" message (while a command line runs).
  bool quiet = false;
  // The key the file table is sorted by afterwards (sort_files).
  int16_t sort_key = 1;
};


// A command-line term (upper-cased in place): a directory or an afn.
// True when taken (a directory record was added, or the afn stored); false
// when not (wildcards together with a path, a missing directory, a drive
// that cannot be read, or no room left in the directory table).
bool add_directory_term(char* term);

// Reads one directory into the file table (entries appended at the end),
// taking its entries as the request says (take_all, this_dir_only).
void read_directory(DirEntry* dir, const ReadRequest& how = {});

// A search in dir's directory: when it finds no (more) entry, the
// directory counts as read to its end (unless the device failed it: then
// its listing was cut short).
FindOutcome find_first_in(DirEntry* dir, const char* pattern);
FindOutcome find_next_in(DirEntry* dir);

// Enters an entry found in dir's directory.
void take_entry(DirEntry* dir, const DosFindData& found, const ReadRequest& how = {});

// Adds the subdirectory parent\name.ext as a record not read yet, unless it
// is present already or a table is full. name holds up to 8 characters and
// ext up to 3 (neither needs a terminating NUL when full).
void add_subdirectory(const char* parent, const char* name, const char* ext);

// True once after the first table filled (tables_full was 0 before): the
// user is to be told kTablesFilledText.
bool take_fill_notice();
// Whether directories are read through the command line's filters (afns
// or the backup option).
bool reading_filtered();

// Reads every directory record from first to the table's end, looking at the
// end again after each one, so that subdirectories added meanwhile are read
// too. A subdirectory that turns out to show the very same listing as one of
// its own ancestors (a link back up the tree) is not followed: it is left as
// a directory not read yet.
void walk_directories(DirEntry* first, const ReadRequest& how = {});

// Makes one directory and enters it in the tables as a subdirectory of its
// parent: DOS_OK, or DOS's code (nothing entered).
int make_one_directory(const char* path);
// Makes a directory with its missing parents, each entered in the tables:
// true when the path is there afterwards as far as DOS told.
bool make_directory_path(const char* path);
