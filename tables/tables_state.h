// The tables' state: the table ends, the counters, the afns and the reading
// filters, in one record.
#pragma once
#include <cstdint>

#include "tables/records.h"

// The blocks, allocated once for the run (again only when other sizes are
// chosen); the table ends of the tables' state point into them. A reset of
// the state keeps them.
struct TableBlocks {
  FileEntry* file = nullptr;  // the file table with the I/O buffer behind it
  TableSizes sizes{};  // the sizes they were allocated with
  DirEntry* dir = nullptr;
  DriveEntry* drives = nullptr;
  char* pool = nullptr;
};

// A display place saved by remember_positions.
struct Anchor {
  int found = 0;
  int header = 0;  // the cursor stood on a directory header: only path counts
  char name[8] = {};
  char ext[3] = {};
  char path[kMaxPathLen + 1] = {};
};

// Bits of tables_full: the table that filled during a reading.
constexpr int16_t kDirTableFull = 1;
constexpr int16_t kFileTableFull = 2;

// The counters kept with the tables (allocate_tables clears them together
// with the tables).
struct TableCounters {
  // Counters and switches.
  int32_t last_file_no = 0;
  int32_t last_dir_no = 0;
  int32_t dir_count = 0;
  int32_t file_count = 0;
  int16_t drives_in_use = 0;
  int16_t tables_full = 0;  // kDirTableFull, kFileTableFull
  int16_t max_path_len = 0;
  int32_t tagged_count = 0;
  uint64_t tagged_kb = 0;
  int16_t sorted_by = 0;
  // Format of the directory summary line of the list:
  // " %-28s  %4d of %3d  Files    %7D Bytes". update_path_width writes the
  // width of its first field (max_path_len + 4) as the two digits at index 3
  // and 4.
  char dir_summary_format[64] = " %-28s  %4d of %3d  Files    %7D Bytes";
};

// Every value a fresh program starts with; the resets copy them in again.
struct TablesState : TableCounters {
  // The tables and their ends.
  FileEntry* file_first = nullptr;  // first record of the file table
  FileEntry* file_end = nullptr;  // one past the last used record
  FileEntry* file_cur = nullptr;  // record under the cursor / next to write
  FileEntry* file_limit = nullptr;  // one past the last record
  // From here to the limit every record is known to be all zero (nullptr:
  // not known), so that clearing the free records need not read them: the
  // never-used part of the table then stays untouched and costs no memory.
  FileEntry* file_zero_from = nullptr;
  DirEntry* dir_first = nullptr;
  DirEntry* dir_end = nullptr;
  DirEntry* dir_cur = nullptr;
  DriveEntry* drive_table = nullptr;  // indexed by drive number, record 0 unused
  char* path_pool = nullptr;
  char* pool_next = nullptr;
  // One past the last byte pool_add may use. Behind it the pool keeps one
  // fixed place per drive for its current directory (pool_replace).
  char* pool_limit = nullptr;
  uint8_t* io_buffer = nullptr;  // the 4100-byte I/O buffer behind the file table
  uint32_t io_buffer_len = 0;  // its usable length (4098 until sized)
  // Records 0..14: command-line afns in the order given (the 15th and later all
  // go into record 14); record 15: the work pattern. A record whose first name
  // place is NUL is empty.
  AfnPattern afn_table[kAfnRecords] = {};
  int16_t afn_count = 0;  // command-line afns stored, counted up to 14
  // The /B option: only entries with the archive bit are read (and
  // the afns' matches).
  int16_t opt_backup = 0;
  int (*file_order)(const void*, const void*) = nullptr;  // the order sort_files sorts by
  // The sizes the next allocate_tables takes (choose_table_sizes); a reset
  // keeps them.
  TableSizes sizes{kDirRecords, kReadingDirLimit, kFileRecords, kPathPoolBytes};
  TableBlocks blocks;
  Anchor cursor_anchor;  // the item under the cursor
  Anchor first_anchor;   // the entry at the top of the list
  // Where a removed directory's path points afterwards: an empty string
  // that is no part of the pool, so that it never names another directory.
  char removed_path[2] = "";
  bool fill_untold = false;  // a table filled and the user is not told yet
  DirEntry* reading_dir = nullptr;  // the directory read_directory is working on
};
extern TablesState tables;

// Everything back to what a fresh program has.
void reset_tables_state();
// Only the counters kept with the tables.
void reset_table_counters();
