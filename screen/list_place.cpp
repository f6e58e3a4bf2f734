// The list's place kept across a change of the tables.
#include "screen/list_place.h"

#include <cstring>

#include "tables/tables.h"
#include "screen/screen_state.h"
#include "tables/tables_state.h"

namespace {

// The comparison ends at a NUL or after n characters, so a name filling its whole field needs no
// terminator and bytes after a NUL do not count.
bool same_name(const char* a, const char* b, size_t n) {
  return std::strncmp(a, b, n) == 0;
}

// The target needs kMaxPathLen + 1 bytes: a longer path is cut and the NUL follows. A null source
// gives an empty path.
void copy_path(char* to, const char* from) {
  size_t i = 0;
  if (from) {
    for (; i < kMaxPathLen && from[i]; ++i) to[i] = from[i];
  }
  to[i] = '\0';
}

FileEntry* first_file_of(int32_t dir_no) {
  for (FileEntry* f = tables.file_first; f < tables.file_end; ++f)
    if (!f->erased && f->dir_no == dir_no) return f;
  return nullptr;
}

// An anchor keeps name, extension and directory path instead of file_no and dir_no, so the entry
// can be recognised even if the changed tables number it differently.
void save_anchor(Anchor* a, const FileEntry* f) {
  a->found = 1;
  a->header = 0;
  std::memcpy(a->name, f->name, sizeof a->name);
  std::memcpy(a->ext, f->ext, sizeof a->ext);
  DirEntry* d = dir_numbered(f->dir_no);
  copy_path(a->path, d ? d->path : nullptr);
}

// The new file_no of a saved file anchor, or 0 when it is gone.
int32_t find_anchor(const Anchor* a) {
  // A header anchor holds only a path, so it gives 0 here; restore_positions looks up its
  // directory itself.
  if (!a->found || a->header) return 0;
  for (DirEntry* d = tables.dir_first; d < tables.dir_end; ++d) {
    if ((d->flags & DIR_DROPPED) || !d->path || std::strcmp(d->path, a->path) != 0) continue;
    for (FileEntry* f = tables.file_first; f < tables.file_end; ++f) {
      if (f->erased || f->dir_no != d->dir_no) continue;
      if (same_name(f->name, a->name, sizeof a->name) && same_name(f->ext, a->ext, sizeof a->ext))
        return f->file_no;
    }
  }
  return 0;
}

}  // namespace

DirEntry* select_dir(DirEntry* dir) {
  FileEntry* f = first_file_of(dir->dir_no);
  // A directory without entries still gets the cursor on its header, with file_cur at the start of
  // the table.
  tables.file_cur = f ? f : tables.file_first;
  screen.cur_item_no = dir->dir_no;
  screen.cur_on_header = 1;
  return dir;
}

// Has to run before the tables change, as it turns the current numbers into names and paths. An
// item that is not found leaves its anchor empty, which restore_positions treats as gone.
void remember_positions() {
  tables.cursor_anchor = Anchor{};
  tables.first_anchor = Anchor{};
  // A cursor on a directory header holds a dir_no, not a file_no: keep the
  // directory's path instead.
  if (screen.cur_on_header) {
    DirEntry* d = dir_numbered(screen.cur_item_no);
    if (d) {
      tables.cursor_anchor.found = 1;
      tables.cursor_anchor.header = 1;
      copy_path(tables.cursor_anchor.path, d->path);
    }
  }
  bool look_for_cursor = !screen.cur_on_header;
  for (FileEntry* f = tables.file_first; f < tables.file_end; ++f) {
    if (f->erased) continue;
    if (look_for_cursor && !tables.cursor_anchor.found && f->file_no == screen.cur_item_no)
      save_anchor(&tables.cursor_anchor, f);
    if (!tables.first_anchor.found && f->file_no == screen.first_shown_no) save_anchor(&tables.first_anchor, f);
    if ((tables.cursor_anchor.found || !look_for_cursor) && tables.first_anchor.found) break;
  }
}

FileEntry* restore_positions() {
  int32_t first_no = find_anchor(&tables.first_anchor);
  int32_t cur_no = find_anchor(&tables.cursor_anchor);
  DirEntry* header = nullptr;
  if (tables.cursor_anchor.found && tables.cursor_anchor.header) {
    for (DirEntry* d = tables.dir_first; d < tables.dir_end && !header; ++d)
      if (!(d->flags & DIR_DROPPED) && d->path && std::strcmp(d->path, tables.cursor_anchor.path) == 0)
        header = d;
  }
  // With both places lost, the list and cursor go to the first entry of the first directory, or
  // else to the table's first record, which must exist. With one lost, it takes over the other's
  // number.
  if (!first_no && !cur_no) {
    FileEntry* f = tables.dir_first < tables.dir_end ? first_file_of(tables.dir_first->dir_no) : nullptr;
    if (!f) f = tables.file_first;
    first_no = cur_no = f->file_no;
  } else if (!first_no) {
    first_no = cur_no;
  } else if (!cur_no) {
    cur_no = first_no;
  }
  screen.first_shown_no = first_no;
  // A header found again wins over cur_no, and cur_item_no then holds a directory number. If its
  // directory is gone, the cursor falls to the file chosen above.
  if (header) {
    screen.cur_item_no = header->dir_no;
    screen.cur_on_header = 1;
  } else {
    screen.cur_item_no = cur_no;
    screen.cur_on_header = 0;
  }
  // The result is the entry the list should start at, not the one under the cursor.
  return find_file(first_no);
}
