// Re-reading, dropping and adding directories during the run.
#include "tables/add_drop.h"

#include <cstring>

#include "fileops/command_result.h"
#include "dos/dos_services.h"
#include "platform/dos.h"
#include "screen/layout.h"
#include "screen/topline.h"
#include "tables/scan.h"
#include "tables/sort.h"
#include "tables/tables.h"
#include "ui/popup.h"
#include "dos/sprnt.h"
#include "screen/screen_state.h"
#include "tables/tables_state.h"

namespace {

const char kTableFull[] = "File table is full\n  Exclude a subdirectory\n  and retry";
const char kDropQuestion[] =
    "Drop this directory\n   (and all beneath)\n  from VELK tables\n Y - yes\n N -no";

DirEntry* live_dir(int32_t dir_no) {
  if (dir_no == 0) return nullptr;
  for (DirEntry* d = tables.dir_first; d < tables.dir_end; ++d)
    if (d->dir_no == dir_no && !(d->flags & DIR_DROPPED)) return d;
  return nullptr;
}

FileEntry* first_entry_of(int32_t dir_no) {
  for (FileEntry* f = tables.file_first; f < tables.file_end; ++f)
    if (!f->erased && f->dir_no == dir_no) return f;
  return nullptr;
}

// The next paint makes its layout and sorts the file table anew.
void force_new_layout(int16_t sort_mark) {
  tables.sorted_by = sort_mark;
  screen.layout_per_row = -1;
  screen.layout_by_dir = -1;
}

// Takes a directory below a dropped one out of the tables: its entries
// erased, its record flagged (cut off by the next sort), its tag given up
// and its path given back to the pool, so that nothing can take the
// record for a live directory in the meantime.
void drop_record(DirEntry* d) {
  drop_files(d);
  if (d->flags & DIR_TAGGED) {
    d->flags = static_cast<uint8_t>(d->flags & ~DIR_TAGGED);
    if (tables.tagged_count > 0) --tables.tagged_count;
  }
  d->flags |= DIR_DROPPED;
  pool_remove(d);
  d->path_len = 0;
}

// True when path lies beneath the directory whose prefix (its path, or the
// drive and backslash of a root) has n characters.
bool beneath(const char* path, const char* prefix, size_t n) {
  if (!path || std::strncmp(path, prefix, n) != 0) return false;
  if (n <= 3) return path[n] != '\0';
  return path[n] == '\\';
}

void drive_unreadable(int drive) {
  char text[40];
  sprnt(text, sizeof text, " Drive %c: cannot be read", 'A' + drive - 1);
  popup_message(text);
}

}  // namespace

int drive_of_answer(const char* answer) {
  if (!answer) return 0;
  char c = answer[0];
  if (c < 'A' || c > 'Z') return 0;
  const char* rest = answer + 1;
  if (rest[0] == '\0') return c - 'A' + 1;
  if (rest[0] != ':') return 0;
  if (rest[1] == '\0' || (rest[1] == '\\' && rest[2] == '\0')) return c - 'A' + 1;
  return 0;
}

int drop_directory(DirEntry* dir, int ask) {
  if (!dir || (dir->flags & DIR_DROPPED)) return 0;
  if (ask && popup_choice(kDropQuestion, "YN") != 'Y') return 0;
  force_new_layout(0);

  char prefix[kMaxPathLen + 2];
  size_t len = dir->path ? strnlen(dir->path, kMaxPathLen) : 0;
  std::memcpy(prefix, dir->path ? dir->path : "", len);
  prefix[len] = '\\';
  prefix[len + 1] = '\0';
  tidy_path(prefix);
  const size_t n = std::strlen(prefix);

  drop_files(dir);
  if (!tables.this_dir_only && n > 0) {
    for (DirEntry* d = tables.dir_first; d < tables.dir_end; ++d) {
      if (d == dir || (d->flags & DIR_DROPPED)) continue;
      if (beneath(d->path, prefix, n)) drop_record(d);
    }
  }
  compact_files();
  return 1;
}

int add_files(DirEntry* dir, int ask) {
  if (!dir || (dir->flags & DIR_DROPPED)) return CMD_FAILED;
  if (tables.tables_full != 0) {
    popup_message(kTableFull);
    return kAddRefused;
  }
  tables.take_all = 0;
  if (!(dir->flags & DIR_FILTERED)) {
    tables.take_all = 1;
  } else if (ask) {
    char text[kMaxPathLen + 80];
    sprnt(text, sizeof text, "Add files for %s\n   A - all files\n   C - as per command line afn's",
          dir->path);
    uint8_t answer = popup_choice(text, "AC");
    if (answer == KEY_NONE) return CMD_CANCELLED;
    if (answer == 'A') {
      tables.take_all = 1;
      dir->flags = static_cast<uint8_t>(dir->flags & ~DIR_FILTERED);
    }
  }
  if (!tables.quiet_read) show_message("Reading disk");

  const int32_t dir_no = dir->dir_no;
  drop_directory(dir, 0);
  // The dropped records leave the table now, so that the subdirectories
  // found again have their rows.
  sort_directories();
  dir = live_dir(dir_no);
  if (!dir) {
    tables.take_all = 0;
    tables.include_new = 0;
    return CMD_FAILED;
  }

  DirEntry* const added_from = tables.dir_end;
  tables.file_cur = tables.file_end;
  read_directory(dir);

  int result = CMD_DONE;
  if (read_drive_info(dir->drive) != 0) {
    drive_unreadable(dir->drive);
    result = CMD_FAILED;
  } else {
    if (!directory_exists(dir->path)) {
      // Gone, or replaced by a file, since it was read: it stays listed
      // with nothing in it.
      char text[kMaxPathLen + 40];
      sprnt(text, sizeof text, " %s\n  is no longer a directory", dir->path);
      popup_message(text);
    }
    if (tables.include_new) walk_directories(added_from);
  }

  // Sorted whatever happened, so that every later lookup, paint and cursor
  // move sees ordered tables.
  sort_directories();
  tables.include_new = 0;
  sort_files();
  if (FileEntry* f = first_entry_of(dir_no)) screen.first_shown_no = f->file_no;
  tables.take_all = 0;
  tables.dir_cur = tables.dir_end;
  tables.file_cur = tables.file_end;
  return result;
}

int add_drive() {
  char answer[8];
  std::memset(answer, ' ', 7);
  answer[7] = '\0';
  if (popup_input("Add a drive\n   Enter drive letter", answer) == KEY_NONE) return CMD_CANCELLED;
  // Nothing typed comes back as the blanks of the field.
  if (answer[0] == '\0' || answer[0] == ' ') return CMD_CANCELLED;
  const int drive = drive_of_answer(answer);
  if (drive == 0) {
    char text[40];
    sprnt(text, sizeof text, " %s is not a drive letter", answer);
    popup_message(text);
    return CMD_FAILED;
  }
  char root[4] = {static_cast<char>('A' + drive - 1), ':', '\\', '\0'};
  // The drive must answer before anything of it is dropped.
  if (read_drive_info(drive) != 0 || !directory_exists(root)) {
    drive_unreadable(drive);
    return CMD_FAILED;
  }
  // Room for the root once the drive's own directories are gone.
  int32_t staying = 0;
  for (DirEntry* d = tables.dir_first; d < tables.dir_end; ++d)
    if (!(d->flags & DIR_DROPPED) && d->path && d->path[0] && d->path[0] != root[0]) ++staying;
  if (staying + 1 > table_sizes.dir_records) {
    popup_message(kTableFull);
    return CMD_FAILED;
  }

  const int16_t only = tables.this_dir_only;
  tables.this_dir_only = 0;
  for (DirEntry* d = tables.dir_first; d < tables.dir_end; ++d) {
    if ((d->flags & DIR_DROPPED) || !d->path || d->path[0] != root[0]) continue;
    drop_directory(d, 0);
    tables.drive_table[drive].label[0] = '\0';
    drop_record(d);
  }
  tables.this_dir_only = only;
  sort_directories();

  char term[4];
  std::memcpy(term, root, sizeof term);
  if (add_directory_term(term) != 0) {
    sort_directories();
    return CMD_FAILED;
  }
  sort_directories();
  tables.dir_cur = tables.dir_end;
  for (DirEntry* d = tables.dir_first; d < tables.dir_end; ++d)
    if (d->path && std::strcmp(d->path, root) == 0) tables.dir_cur = d;
  screen.force_header = 1;
  force_new_layout(-1);
  return CMD_DONE;
}
