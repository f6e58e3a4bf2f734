// Small builders for the table tests: directory and file records entered
// the way reading enters them.
#pragma once
#include <cstdint>
#include <string>

#include "support/table_records.h"
#include "tables/tables.h"

inline DirEntry* put_dir(const std::string& path, uint8_t flags = 0) {
  return add_dir_record(path, 1, flags);
}

inline FileEntry* put_file(DirEntry* d, const char* name, const char* ext, uint64_t bytes = 100,
                           uint8_t attr = 0x20) {
  FileEntry* f = add_file_record(d, name, ext);
  f->attr = attr;
  if (!(attr & 0x10)) {
    set_size(f, bytes);
    ++d->files_listed;
    d->total_bytes += static_cast<int64_t>(bytes);
  }
  return f;
}
