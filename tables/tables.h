// The tables: every file, directory and drive the program knows, and the
// pool that holds their path strings. Sized once at start-up, never
// re-allocated.
#pragma once
#include <cstddef>
#include <cstdint>

#include "dos/dos_services.h"
#include "tables/records.h"

// Chooses the sizes the next allocate_tables takes (tables.sizes).
void choose_table_sizes(bool large);

void allocate_tables();
char* pool_add(char* text, int normalise);
void pool_remove(DirEntry* dir);
// Replace a drive's current-directory string (keeps the pool from filling
// on repeated reads). The string is kept in a fixed place of its own (one
// per drive, at most kMaxPathLen characters), reused by every later call
// with the same old_string; old_string nullptr takes a free place.
char* pool_replace(char* old_string, char* text, int normalise);
FileEntry* find_file(int32_t file_no);
// The directory record numbered dir_no, or the first record when none is.
DirEntry* find_dir(int32_t dir_no);
// The directory record numbered dir_no; nullptr when none is.
DirEntry* dir_numbered(int32_t dir_no);
int dir_of_file(FileEntry* file);
uint64_t exact_size(const FileEntry* file);
void set_size(FileEntry* file, uint64_t bytes);
void update_path_width();
void compact_files();
// Every record behind the end of the file table becomes zero again.
void clear_free_records();
// Erases every entry of dir (the records wait for compact_files). A tag
// goes with its entry: the count and KB total fall, and a tagged
// subdirectory entry takes its directory record's tag with it.
void drop_files(DirEntry* dir);
// The directory record a subdirectory entry names (its parent's path and
// the entry's name); nullptr when the tables do not hold that directory.
DirEntry* subdir_record(const FileEntry* entry);
FileEntry* make_room();
// The copy and view buffer (dos.copy_buffer): the I/O buffer behind the
// file table, extended downwards over the table's free tail, one whole zero
// record always kept behind the used part. The bytes it gained.
uint32_t size_io_buffer();
