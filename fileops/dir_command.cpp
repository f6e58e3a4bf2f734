// Directory letters: re-reading (Add, Add-1), taking a subtree in (Include),
// dropping a directory and all beneath it (Xclude) and adding a drive (New).
#include "fileops/dir_command.h"
#include "screen/list_place.h"

#include "fileops/command_result.h"
#include "fileops/reading.h"
#include "fileops/tags.h"
#include "screen/layout.h"
#include "screen/screen.h"
#include "screen/topline.h"
#include "tables/add_drop.h"
#include "tables/afn.h"
#include "tables/scan.h"
#include "tables/sort.h"
#include "tables/tables.h"
#include "screen/screen_state.h"
#include "tables/tables_state.h"

namespace {

// The directory the item stands for: a header's own, or the record of a
// subdirectory entry; nullptr when the tables do not hold it.
DirEntry* item_dir() {
  if (!screen.slot_cur || screen.slot_cur->own_dir_no == 0) return nullptr;
  for (DirEntry* d = tables.dir_first; d < tables.dir_end; ++d)
    if (d->dir_no == screen.slot_cur->own_dir_no && !(d->flags & DIR_DROPPED)) return d;
  return nullptr;
}

// Directories read through the command line's filters ask how to read them
// again.
bool reading_mode() { return reading_filtered(); }

FileEntry* first_entry_or_end(int32_t dir_no) {
  for (FileEntry* f = tables.file_first; f < tables.file_end; ++f)
    if (!f->erased && f->dir_no == dir_no) return f;
  return tables.file_end;
}

void add(DirEntry* dir) {
  const int32_t dir_no = dir->dir_no;
  ReadRequest request;
  request.dir = dir;
  request.this_dir_only = dir->files_found > 0;
  request.ask = reading_mode();
  const CommandResult result = add_files(request);
  // The list opens at the directory read, its header under the cursor.
  if (DirEntry* d = dir_numbered(dir_no)) {
    tables.dir_cur = select_dir(d);
    tables.file_cur = first_entry_or_end(dir_no);
  } else {
    tables.dir_cur = tables.dir_first;
    tables.file_cur = tables.file_first;
  }
  repaint(1);
  if (result == CMD_DONE) show_message("Add completed");
}

void include(DirEntry* dir) {
  remember_positions();
  ReadRequest request;
  request.dir = dir;
  request.include_new = true;
  request.ask = reading_mode();
  const CommandResult result = add_files(request);
  sort_directories();
  tables.file_cur = restore_positions();
  tables.dir_cur = find_dir(tables.file_cur->dir_no);
  repaint(1);
  if (result == CMD_DONE) show_message("Include completed");
}

void xclude(DirEntry* dir) {
  int32_t neighbour = 0;
  if (dir > tables.dir_first)
    neighbour = (dir - 1)->dir_no;
  else if (dir + 1 < tables.dir_end)
    neighbour = (dir + 1)->dir_no;
  drop_asked(dir, false, true);
  for (DirEntry* d = dir; d >= tables.dir_first; --d) {
    if (d->files_found > 0 && !(d->flags & DIR_DROPPED)) {
      FileEntry* f = first_entry_or_end(d->dir_no);
      if (f < tables.file_end) screen.first_shown_no = f->file_no;
      break;
    }
  }
  sort_directories();
  tables.dir_cur = find_dir(neighbour);
  tables.file_cur = first_entry_or_end(tables.dir_cur->dir_no);
  repaint(1);
  show_message("Xclude completed");
}

SlotOutcome new_drive() {
  if (add_drive() != CMD_DONE) return SlotOutcome::cancelled;
  DirEntry* root = tables.dir_cur;
  if (root >= tables.dir_end) return SlotOutcome::cancelled;
  const int32_t dir_no = root->dir_no;
  ReadRequest request;
  request.dir = root;
  request.ask = reading_mode();
  add_files(request);
  DirEntry* d = dir_numbered(dir_no);
  if (!d) d = tables.dir_first;
  FileEntry* f = first_entry_or_end(d->dir_no);
  if (f < tables.file_end) screen.first_shown_no = f->file_no;
  tables.dir_cur = select_dir(d);
  repaint(1);
  show_message("Done");
  return SlotOutcome::stay;
}

}  // namespace

SlotOutcome dir_command(uint8_t key) {
  if (key == 'N') return new_drive();
  DirEntry* dir = item_dir();
  if (!dir) return SlotOutcome::stay;
  const bool header = (screen.slot_cur->flags & SLOT_HEADER) != 0;
  // A subdirectory entry's own record in its parent's listing.
  FileEntry* entry = header ? nullptr : find_file(screen.slot_cur->file_no);
  if (entry && entry->file_no != screen.slot_cur->file_no) entry = nullptr;
  switch (key) {
    case 'T':
      if (header)
        tag_files_of_dir(dir);
      else
        toggle_dir_tag(dir, entry);
      break;
    case ' ':
      if (header) return SlotOutcome::stay;
      toggle_dir_tag(dir, entry);
      return SlotOutcome::next;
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
  return SlotOutcome::stay;
}
