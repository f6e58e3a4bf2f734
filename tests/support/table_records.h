// Directory and file records put into the tables by hand, as reading would
// enter them, and the names the list shows for them.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>

#include "tables/tables.h"
#include "tables/tables_state.h"

// A new directory record for path, numbered after the last one; its string
// goes into the path pool (tidied there when normalise is set).
inline DirEntry* add_dir_record(const std::string& path, int normalise = 0, uint8_t flags = 0) {
  std::string text = path;  // pool_add may tidy the text in place
  DirEntry* d = tables.dir_end++;
  d->dir_no = ++tables.last_dir_no;
  d->path = pool_add(text.data(), normalise);
  d->path_len = static_cast<int16_t>(std::strlen(d->path));
  d->drive = static_cast<int16_t>(d->path[0] - 'A' + 1);
  d->flags = flags;
  ++tables.dir_count;
  return d;
}

// A new file record of dir, numbered after the last one: name and ext as
// given (cut to 8 and 3 characters), every other field zero.
inline FileEntry* add_file_record(const DirEntry* dir, const char* name, const char* ext) {
  FileEntry* f = tables.file_end++;
  std::memset(static_cast<void*>(f), 0, sizeof *f);
  std::strncpy(f->name, name, sizeof f->name);
  std::strncpy(f->ext, ext, sizeof f->ext);
  f->dir_no = dir->dir_no;
  f->file_no = ++tables.last_file_no;
  ++tables.file_count;
  return f;
}

inline std::string name_of(const FileEntry* f) {
  return std::string(f->name, strnlen(f->name, sizeof f->name));
}

// "Name.ext", without the period when the extension is blank.
inline std::string shown_name(const FileEntry* f) {
  std::string e(f->ext, strnlen(f->ext, sizeof f->ext));
  return e == "   " ? name_of(f) : name_of(f) + "." + e;
}
