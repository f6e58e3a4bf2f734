// Holding the tables in order: the file table by the sort key, the directory
// table by path in tree order; the in-place sort every table uses.
#pragma once
#include <cstddef>
#include <cstdint>

// Comparison functions take two record addresses and return a negative
// number when a goes first, 0 when equal, a positive number when a goes
// after b.
using CompareFn = int (*)(const void* a, const void* b);

// Sorts count records of record_size bytes (at most 128) in place.
void sort_table(void* first, size_t count, size_t record_size, CompareFn compare);

// Sorts the used file table by sort_key (1 name, 2 extension, 3 size largest
// first, 4 date and time newest first); equal records keep the order of
// their file_no. Sets sorted_by. False when sort_key is not 1 to 4 (nothing
// done).
bool sort_files(int16_t sort_key);

// Sorts the directory table by path, cuts off dropped records, clears the
// records behind the used part and recomputes the path width.
void sort_directories();

// FileEntry orders.
int compare_name(const void* a, const void* b);
int compare_ext(const void* a, const void* b);
int compare_size(const void* a, const void* b);
int compare_date(const void* a, const void* b);
// DirEntry order: dropped records last, then path in tree order.
int compare_dir_path(const void* a, const void* b);

