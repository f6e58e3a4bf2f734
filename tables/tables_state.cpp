// The tables, their ends and the counters kept with them.
#include "tables/tables.h"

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

char dir_summary_format[64] = " %-28s  %4d of %3d  Files    %7D Bytes";
