// The tables, their ends and the counters kept with them, the afns and the
// reading switches.
#include "tables/tables_state.h"

#include "tables/add_drop.h"
#include "tables/afn.h"
#include "tables/scan.h"
#include "tables/tables.h"

namespace {

// Keeps the table ends, counters, afns and reading switches in one static object and binds a
// global reference to each, so other code reads and writes them like plain variables while one
// assignment puts them all back. The counters form a struct of their own because allocate_tables
// sets the ends first and then calls reset_table_counters, which must not disturb them.
struct TableCounters {
  int32_t last_file_no = 0;
  int32_t last_dir_no = 0;
  int32_t dir_count = 0;
  int32_t file_count = 0;
  int16_t drives_in_use = 0;
  int16_t tables_full = 0;
  int16_t max_path_len = 0;
  int32_t tagged_count = 0;
  uint64_t tagged_kb = 0;
  int16_t sorted_by = 0;
  // The 28 is a start value. update_path_width overwrites the digits at index 3 and 4, so a
  // longest path of 30 makes it %-34s; text put before them would shift the digits.
  char dir_summary_format[64] = " %-28s  %4d of %3d  Files    %7D Bytes";
};

// Every value a fresh program starts with; the resets copy them in again.
struct TablesState {
  FileEntry* file_first = nullptr;
  FileEntry* file_end = nullptr;
  FileEntry* file_cur = nullptr;
  FileEntry* file_limit = nullptr;
  DirEntry* dir_first = nullptr;
  DirEntry* dir_end = nullptr;
  DirEntry* dir_cur = nullptr;
  DriveEntry* drive_table = nullptr;
  char* path_pool = nullptr;
  char* pool_next = nullptr;
  char* pool_limit = nullptr;
  uint8_t* io_buffer = nullptr;
  uint32_t io_buffer_len = 0;
  TableCounters counters;
  AfnPattern afn_table[kAfnRecords] = {};
  int16_t afn_count = 0;
  int16_t take_all = 0;
  int16_t this_dir_only = 0;
  int16_t include_new = 0;
  int16_t quiet_read = 0;
};

// The references below are bound to the members of this object for good, so a reset assigns into
// it and its address stays the same.
TablesState state;

}  // namespace

FileEntry*& file_first = state.file_first;
FileEntry*& file_end = state.file_end;
FileEntry*& file_cur = state.file_cur;
FileEntry*& file_limit = state.file_limit;
DirEntry*& dir_first = state.dir_first;
DirEntry*& dir_end = state.dir_end;
DirEntry*& dir_cur = state.dir_cur;
DriveEntry*& drive_table = state.drive_table;
char*& path_pool = state.path_pool;
char*& pool_next = state.pool_next;
char*& pool_limit = state.pool_limit;
uint8_t*& io_buffer = state.io_buffer;
uint32_t& io_buffer_len = state.io_buffer_len;

int32_t& last_file_no = state.counters.last_file_no;
int32_t& last_dir_no = state.counters.last_dir_no;
int32_t& dir_count = state.counters.dir_count;
int32_t& file_count = state.counters.file_count;
int16_t& drives_in_use = state.counters.drives_in_use;
int16_t& tables_full = state.counters.tables_full;
int16_t& max_path_len = state.counters.max_path_len;
int32_t& tagged_count = state.counters.tagged_count;
uint64_t& tagged_kb = state.counters.tagged_kb;
int16_t& sorted_by = state.counters.sorted_by;
char (&dir_summary_format)[64] = state.counters.dir_summary_format;

AfnPattern (&afn_table)[kAfnRecords] = state.afn_table;
int16_t& afn_count = state.afn_count;
int16_t& take_all = state.take_all;
int16_t& this_dir_only = state.this_dir_only;
int16_t& include_new = state.include_new;
int16_t& quiet_read = state.quiet_read;

// Nulls the table ends too but frees nothing: tables.cpp holds its own pointers to the blocks, and
// allocate_tables must run again before the tables are used.
void reset_tables_state() { state = TablesState{}; }

// Also puts back the format's start width; afns and reading switches keep their values.
void reset_table_counters() { state.counters = TableCounters{}; }
