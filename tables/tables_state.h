// The tables' state: the table ends, the counters, the afns and the reading
// switches, in one record.
#pragma once
#include <cstdint>

#include "tables/afn.h"
#include "tables/tables.h"

// The counters kept with the tables (allocate_tables clears them together
// with the tables).
struct TableCounters {
  // Counters and switches.
  int32_t last_file_no = 0;
  int32_t last_dir_no = 0;
  int32_t dir_count = 0;
  int32_t file_count = 0;
  int16_t drives_in_use = 0;
  int16_t tables_full = 0;  // bit 0 directory table, bit 1 file table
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
  // 1 while a directory is re-read with "all files": every entry is taken,
  // without the afn and backup filters.
  int16_t take_all = 0;
  // 1 while a command works on one directory only: subdirectories found are
  // not added to the directory table.
  int16_t this_dir_only = 0;
  // 1: after a re-read, every subdirectory it found is read too, down the
  // whole tree; add_files clears it when done.
  int16_t include_new = 0;
  // 1 while a command line runs: add_files shows no "Reading disk" message.
  int16_t quiet_read = 0;
};
extern TablesState tables;

// Everything back to what a fresh program has.
void reset_tables_state();
// Only the counters kept with the tables.
void reset_table_counters();
