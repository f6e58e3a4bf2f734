// The full path of the entry under the cursor.
#include "fileops/cursor_entry.h"

#include "fileops/dos_services.h"
#include "screen/layout.h"
#include "tables/tables.h"

char* entry_path(char* buffer) {
  const char* path = nullptr;
  // A file slot with no file_cur falls through to the directory branch below.
  if (slot_cur && (slot_cur->flags & SLOT_FILE) && file_cur) {
    DirEntry* d = find_dir(file_cur->dir_no);
    if (d && d->path) path = join_path(d->path, file_cur->name, file_cur->ext);
  } else if (slot_cur) {
    DirEntry* d = find_dir(slot_cur->own_dir_no);
    if (d) path = d->path;
  }
  size_t i = 0;
  if (path) {
    for (; i < kMaxPathLen && path[i]; ++i) buffer[i] = path[i];
  }
  // With no path found, i is still 0 and the caller gets an empty string; a longer path is cut to
  // kMaxPathLen characters.
  buffer[i] = '\0';
  return buffer;
}
