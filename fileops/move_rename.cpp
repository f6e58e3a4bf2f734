// Move within a drive and Rename: both ask DOS to rename the file and then
// change the entry in the tables, never before DOS has done it.
#include <cstring>

#include "fileops/copy.h"
#include "dos/dos_services.h"
#include "fileops/move_erase.h"
#include "fileops/tags.h"
#include "fileops/name_check.h"
#include "screen/highlight.h"
#include "screen/entry_format.h"
#include "screen/layout.h"
#include "screen/topline.h"
#include "tables/tables.h"
#include "tables/scan.h"
#include "ui/popup.h"
#include "dos/sprnt.h"
#include "fileops/fileops_state.h"
#include "screen/screen_state.h"
#include "tables/tables_state.h"
#include "dos/dos_state.h"

namespace {

// The new-name field starts as this many blanks.
constexpr int kNameField = 14;

void copy_text(char* to, size_t cap, const char* from) {
  std::strncpy(to, from, cap - 1);
  to[cap - 1] = '\0';
}

// The two full names of one rename.
struct RenameNames {
  char source[kFullNameBytes];
  char target[kFullNameBytes];
};

// The file's full name as source.
void take_source(const FileEntry* file, RenameNames* names) {
  const DirEntry* own = find_dir(file->dir_no);
  copy_text(names->source, sizeof names->source, join_path(own->path, file->name, file->ext));
}

void refuse_rename(const char* target) {
  char text[kFullNameBytes + 32];
  sprnt(text, sizeof text, "Rename failed for:\n  %s", target);
  // Told here: a drive error met on the way is spent, not left for the
  // next command to report.
  dos.drive_error = kNoDriveError;
  popup_message(text);
}

// After the target lookup: a drive error ends the command without a word,
// a name that exists is refused naming the command ("move", "rename"), and
// otherwise DOS renames the file.
RenameOutcome renamed(const RenameNames& names, bool exists, const char* command) {
  if (exists) {
    if (dos.drive_error != kNoDriveError) {
      dos.drive_error = kNoDriveError;
      return RenameOutcome::drive_failed;
    }
    char text[kFullNameBytes + 40];
    sprnt(text, sizeof text, "%s exists\n  %s not performed", names.target, command);
    popup_message(text);
    return RenameOutcome::refused;
  }
  if (!file_rename(names.source, names.target)) {
    refuse_rename(names.target);
    return RenameOutcome::refused;
  }
  return RenameOutcome::renamed;
}

// Draws entry again in the slot under the cursor, highlighted.
void redraw_cursor_entry(const FileEntry* entry) {
  if (!screen.slot_cur || screen.slot_cur->kind != SLOT_ENTRY_KIND || screen.layout_kind < 0) return;
  char line[kScreenCols];
  format_entry(screen.layout_kind, entry, today_date(), line);
  // The first cell holds the tag mark and the last the column separator:
  // only the entry's own text between them changes.
  int width = screen.col_width - 2;
  if (width > kScreenCols - 1) width = kScreenCols - 1;
  if (width <= 0) return;
  put_text(line + 1, screen.slot_cur->pos + 1, screen.attr_list, width);
  move_highlight(screen.slot_cur->pos);
}

}  // namespace

void shift_totals(DirEntry* dir, FileEntry* file, int remove) {
  if (!dir) return;
  const int64_t size = static_cast<int64_t>(exact_size(file));
  const int step = remove ? -1 : 1;
  dir->files_listed += step;
  int32_t found = dir->files_found + step;
  dir->files_found = found < 1 ? -2 : found;
  dir->total_bytes += remove ? -size : size;
  const int drive = dos_upper(dir->path[0]) - 'A' + 1;
  if (drive < 1 || drive >= kDriveRecords) return;
  uint64_t& free_bytes = tables.drive_table[drive].free_bytes;
  if (remove) {
    free_bytes += static_cast<uint64_t>(size);
  } else {
    free_bytes = static_cast<uint64_t>(size) < free_bytes ? free_bytes - size : 0;
  }
}

RenameOutcome move_file(const FileRequest& request) {
  FileEntry* const file = request.entry;
  const FileTarget& target = request.target;
  RenameNames names;
  take_source(file, &names);
  copy_text(names.target, sizeof names.target, join_path(target.path, file->name, file->ext));
  const bool exists = find_first_in(target.dir, names.target) != FindOutcome::kNone;
  if (dos_upper(names.source[0]) != dos_upper(names.target[0])) {
    popup_message("Move Illegal, different drive, ignored");
    return RenameOutcome::refused;
  }
  const RenameOutcome outcome = renamed(names, exists, "move");
  if (outcome != RenameOutcome::renamed) return outcome;
  // Only the directories the tables hold take part in the counts: a file
  // moved to a directory that is not listed leaves the list. A rename
  // within one drive frees nothing, so the drive's free space is kept as
  // it was whichever shifts run.
  const int drive = dos_upper(names.source[0]) - 'A' + 1;
  const bool known_drive = drive >= 1 && drive < kDriveRecords;
  const uint64_t free_before = known_drive ? tables.drive_table[drive].free_bytes : 0;
  shift_totals(dir_numbered(file->dir_no), file, 1);
  if (target.dir_no != 0) shift_totals(target.dir, file, 0);
  if (known_drive) tables.drive_table[drive].free_bytes = free_before;
  if (target.dir_no == 0) {
    clear_entry_tag(file);
    file->erased = 1;
  }
  file->dir_no = target.dir_no;
  show_message("Move done");
  return RenameOutcome::renamed;
}

RenameOutcome rename_file(const FileRequest& request) {
  FileEntry* const file = request.entry;
  char typed[kNameField + 1];
  std::memset(typed, ' ', kNameField);
  typed[kNameField] = '\0';
  if (popup_input("Enter new name:", typed) == KEY_NONE) return RenameOutcome::cancelled;
  RenameNames names;
  take_source(file, &names);
  const char* slash = std::strrchr(names.source, '\\');
  size_t keep = slash ? static_cast<size_t>(slash - names.source) + 1 : 0;
  std::memcpy(names.target, names.source, keep);
  copy_text(names.target + keep, sizeof names.target - keep, typed);

  // One plain 8.3 name in this directory: a drive, a backslash, a slash or
  // a wildcard would move the file elsewhere or reach other files.
  if (!valid_dos_name(typed, std::strlen(typed))) {
    refuse_rename(names.target);
    return RenameOutcome::refused;
  }
  const bool exists = find_first_in(find_dir(file->dir_no), names.target) != FindOutcome::kNone;
  const RenameOutcome outcome = renamed(names, exists, "rename");
  if (outcome == RenameOutcome::renamed) set_entry_name(file, typed, 0);
  return outcome;
}

void set_entry_name(FileEntry* entry, const char* text, int no_redraw) {
  char work[16];
  copy_text(work, sizeof work, text);
  work[0] = dos_upper(work[0]);
  size_t ext_at = 0;
  for (size_t i = 1; i < 12 && work[i] != '\0'; ++i) {
    char c = work[i];
    work[i] = dos_lower(c);
    if (c == '.') {
      work[i] = '\0';
      ext_at = i + 1;
    }
  }
  FileEntry* f = entry;
  std::memset(f->name, 0, sizeof f->name);
  for (size_t i = 0; i < sizeof f->name && work[i] != '\0'; ++i) f->name[i] = work[i];
  if (ext_at == 0) {
    std::memcpy(f->ext, "   ", sizeof f->ext);
  } else {
    std::memset(f->ext, 0, sizeof f->ext);
    for (size_t i = 0; i < sizeof f->ext && work[ext_at + i] != '\0'; ++i) f->ext[i] = work[ext_at + i];
  }
  if (no_redraw != 1) redraw_cursor_entry(f);
}
