// The full path of the entry under the cursor.
#include "screen/cursor_entry.h"

#include "dos/dos_services.h"
#include "screen/slots.h"
#include "tables/tables.h"
#include "screen/screen_state.h"
#include "tables/tables_state.h"

// Builds the cursor entry's path from the slot's kind: a file slot joins file_cur's name to its
// directory's path, others take the directory's own. With no slot or directory found, buffer
// becomes an empty string.
char* entry_path(char* buffer) {
  const char* path = nullptr;
  if (screen.slot_cur && (screen.slot_cur->flags & SLOT_FILE) && tables.file_cur) {
    DirEntry* d = find_dir(tables.file_cur->dir_no);
    if (d && d->path) path = join_path(d->path, tables.file_cur->name, tables.file_cur->ext);
  } else if (screen.slot_cur) {
    DirEntry* d = find_dir(screen.slot_cur->own_dir_no);
    if (d) path = d->path;
  }
  size_t i = 0;
  if (path) {
    for (; i < kMaxPathLen && path[i]; ++i) buffer[i] = path[i];
  }
  buffer[i] = '\0';
  return buffer;
}

bool cursor_on_current_file() {
  // The bound check comes first so that a file_cur at file_end is not read.
  return screen.slot_cur && tables.file_cur < tables.file_end &&
         tables.file_cur->file_no == screen.slot_cur->file_no;
}
