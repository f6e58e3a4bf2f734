// Small builders for the table tests: directory and file records entered
// the way reading enters them.
#pragma once
#include <cstdio>
#include <cstring>
#include <string>

#include "tables/tables.h"

inline DirEntry* put_dir(const std::string& path, uint8_t flags = 0) {
  char text[128];
  std::snprintf(text, sizeof text, "%s", path.c_str());
  DirEntry* d = dir_end++;
  d->path = pool_add(text, 1);
  d->path_len = static_cast<int16_t>(std::strlen(d->path));
  d->drive = static_cast<int16_t>(d->path[0] - 'A' + 1);
  d->dir_no = ++last_dir_no;
  d->flags = flags;
  ++dir_count;
  return d;
}

inline FileEntry* put_file(DirEntry* d, const char* name, const char* ext, uint64_t bytes = 100,
                           uint8_t attr = 0x20) {
  FileEntry* f = file_end++;
  std::memset(static_cast<void*>(f), 0, sizeof *f);
  std::strncpy(f->name, name, sizeof f->name);
  std::strncpy(f->ext, ext, sizeof f->ext);
  f->attr = attr;
  f->dir_no = d->dir_no;
  f->file_no = ++last_file_no;
  if (!(attr & 0x10)) {
    set_size(f, bytes);
    ++d->files_listed;
    d->total_bytes += static_cast<int64_t>(bytes);
  }
  ++file_count;
  return f;
}

inline std::string name_of(const FileEntry* f) {
  return std::string(f->name, strnlen(f->name, 8));
}
