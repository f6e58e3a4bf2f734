// The records of the tables and their sizes: files, directories, drives
// and afns, plain data every table of the program holds.
#pragma once
#include <cstddef>
#include <cstdint>

#include "dos/dos_services.h"

// One file or subdirectory entry of a listed directory.
// Sizes: size_kb is the size in KB rounded up and size_rem the size modulo
// 1024, as the displays use them; both are wide enough for any host file.
// The erased and tagged marks are kept in fields of their own.
struct FileEntry {
  int32_t dir_no;     // dir_no of the directory the entry was found in
  int32_t file_no;    // running number, never reused
  uint64_t size_kb;   // KB, rounded up; 0 for a subdirectory entry
  uint16_t size_rem;  // bytes modulo 1024
  uint8_t erased;     // dead record, waits for compact_files
  uint8_t tagged;     // tagged by the user
  uint16_t date;      // DOS packed date
  uint16_t time;      // DOS packed time
  char name[8];       // NUL-terminated when shorter than 8
  char ext[3];        // NUL-terminated when shorter than 3; "   " for none
  uint8_t attr;       // DOS attribute byte
};

// Bits of DirEntry::flags.
enum : uint8_t {
  DIR_VISIT_MARKS = 0x03,
  DIR_FILTERED = 0x04,
  DIR_INCOMPLETE = 0x10,
  DIR_UNREAD = 0x20,
  DIR_TAGGED = 0x40,
  DIR_DROPPED = 0x80,
};

struct DirEntry {
  int32_t dir_no;          // 0 in a free record
  int16_t drive;           // 1 = A
  int16_t path_len;
  int32_t parent_file_no;  // entry naming this directory in its parent
  int64_t total_bytes;     // bytes of this directory's files in the table
  int32_t files_found;     // plain files found by the last read; -2 not read, -1 halted
  int32_t files_listed;    // plain files entered in the file table
  char* path;              // in the path pool; upper case, X:\ for a root
  uint8_t flags;
};

struct DriveEntry {
  int16_t drive_no;     // 1 = A once read; 0 = not read
  uint64_t free_bytes;  // free space as last read
  char* cwd;            // current directory, X:\DIR, in the path pool
  char label[13];       // volume label, empty when none
};

constexpr int kDirRecords = 140;
constexpr int kDriveRecords = 27;
// Capacity of the file table on this machine (records).
constexpr int kFileRecords = 20000;
constexpr int kIoBufferBytes = 4100;
// The pool holds a full directory table of the longest paths, one current
// directory per drive and 40 macro texts, with room to spare.
constexpr int kMacroTexts = 40;
constexpr int kMacroTextMax = 140;
constexpr size_t pool_bytes_for(int dir_records) {
  return static_cast<size_t>(dir_records + kDriveRecords) * (kMaxPathLen + 1) +
         kMacroTexts * kMacroTextMax + 1024;
}
constexpr size_t kPathPoolBytes = pool_bytes_for(kDirRecords);
// Reading makes directory records only while at most this many are in use,
// so that at most one more comes by reading: the rest stay for terms, Add
// and made directories.
constexpr int kReadingDirLimit = kDirRecords - 4;

// The large tables, for whole Linux trees: as many directories as three
// digits can number, and a file table to match.
constexpr int kLargeDirRecords = 999;
constexpr int kLargeFileRecords = 200000;

// The sizes the tables are allocated with: the defaults above, or the
// large ones.
struct TableSizes {
  int32_t dir_records;
  int32_t reading_dir_limit;
  int32_t file_records;
  size_t pool_bytes;
};

// A stored afn, pre-expanded into fixed 8+3 places.
struct AfnPattern {
  char name[9];  // 8 places, blank-filled, upper case, "?" for wildcards; NUL
  char ext[4];   // 3 places, same rules; NUL
};

constexpr int kAfnRecords = 16;
constexpr int kAfnCommandLast = 14;  // last record of the command-line afns
constexpr int kAfnWork = 15;         // the work pattern of the Tag command
