// Directory letters: re-reading (Add, Add-1), taking a subtree in (Include),
// dropping a directory and all beneath it (Xclude) and adding a drive (New).
#include "fileops/dir_command.h"

#include "fileops/command_result.h"
#include "fileops/tags.h"
#include "screen/layout.h"
#include "screen/screen.h"
#include "screen/topline.h"
#include "startup/startup.h"
#include "tables/add_drop.h"
#include "tables/afn.h"
#include "tables/scan.h"
#include "tables/sort.h"
#include "tables/tables.h"

namespace {

// The directory the item stands for: a header's own, or the record of a
// subdirectory entry; nullptr when the tables do not hold it.
DirEntry* item_dir() {
  if (!slot_cur || slot_cur->own_dir_no == 0) return nullptr;
  for (DirEntry* d = dir_first; d < dir_end; ++d)
    if (d->dir_no == slot_cur->own_dir_no && !(d->flags & DIR_DROPPED)) return d;
  return nullptr;
}

// Directories read through the command line's filters ask how to read them
// again.
int reading_mode() { return (afn_count > 0 || opt_backup) ? 1 : 0; }

FileEntry* first_entry_or_end(int32_t dir_no) {
  for (FileEntry* f = file_first; f < file_end; ++f)
    if (!f->erased && f->dir_no == dir_no) return f;
  return file_end;
}

DirEntry* dir_numbered(int32_t dir_no) {
  DirEntry* d = find_dir(dir_no);
  return (d < dir_end && d->dir_no == dir_no) ? d : nullptr;
}

void add(DirEntry* dir) {
  const int32_t dir_no = dir->dir_no;
  this_dir_only = dir->files_found > 0 ? 1 : 0;
  include_new = 0;
  const int result = add_files(dir, reading_mode());
  this_dir_only = 0;
  // The list opens at the directory read, its header under the cursor.
  if (DirEntry* d = dir_numbered(dir_no)) {
    dir_cur = select_dir(d);
    file_cur = first_entry_or_end(dir_no);
  } else {
    dir_cur = dir_first;
    file_cur = file_first;
  }
  repaint(1);
  if (result == CMD_DONE) show_message("Add completed");
}

void include(DirEntry* dir) {
  remember_positions();
  include_new = 1;
  const int result = add_files(dir, reading_mode());
  include_new = 0;
  sort_directories();
  file_cur = restore_positions();
  dir_cur = find_dir(file_cur->dir_no);
  repaint(1);
  if (result == CMD_DONE) show_message("Include completed");
}

void xclude(DirEntry* dir) {
  int32_t neighbour = 0;
  if (dir > dir_first)
    neighbour = (dir - 1)->dir_no;
  else if (dir + 1 < dir_end)
    neighbour = (dir + 1)->dir_no;
  drop_directory(dir, 1);
  for (DirEntry* d = dir; d >= dir_first; --d) {
    if (d->files_found > 0 && !(d->flags & DIR_DROPPED)) {
      FileEntry* f = first_entry_or_end(d->dir_no);
      if (f < file_end) first_shown_no = f->file_no;
      break;
    }
  }
  sort_directories();
  dir_cur = find_dir(neighbour);
  file_cur = first_entry_or_end(dir_cur->dir_no);
  repaint(1);
  show_message("Xclude completed");
}

int new_drive() {
  if (add_drive() != CMD_DONE) return 0xFF;
  DirEntry* root = dir_cur;
  if (root >= dir_end) return 0xFF;
  const int32_t dir_no = root->dir_no;
  add_files(root, reading_mode());
  DirEntry* d = dir_numbered(dir_no);
  if (!d) d = dir_first;
  FileEntry* f = first_entry_or_end(d->dir_no);
  if (f < file_end) first_shown_no = f->file_no;
  dir_cur = select_dir(d);
  repaint(1);
  show_message("Done");
  return 0;
}

}  // namespace

int dir_command(uint8_t key) {
  if (key == 'N') return new_drive();
  DirEntry* dir = item_dir();
  if (!dir) return 0;
  const bool header = (slot_cur->flags & SLOT_HEADER) != 0;
  // A subdirectory entry's own record in its parent's listing.
  FileEntry* entry = header ? nullptr : find_file(slot_cur->file_no);
  if (entry && entry->file_no != slot_cur->file_no) entry = nullptr;
  switch (key) {
    case 'T':
      if (header)
        tag_files_of_dir(dir);
      else
        toggle_dir_tag(dir, entry);
      break;
    case ' ':
      if (header) return 0;
      toggle_dir_tag(dir, entry);
      return 1;
    case 'U':
      if (!header) untag_dir(dir, entry);
      break;
    case 'A':
      add(dir);
      break;
    case 'I':
      include(dir);
      break;
    case 'X':
      xclude(dir);
      break;
    default:
      break;
  }
  return 0;
}
