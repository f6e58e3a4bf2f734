// Re-reading, dropping and adding directories during the run.
#include "tables/add_drop.h"

#include <cstring>

#include "dos/dos_services.h"
#include "platform/dos.h"
#include "tables/drives.h"
#include "tables/scan.h"
#include "tables/sort.h"
#include "tables/tables.h"
#include "dos/sprnt.h"
#include "tables/tables_state.h"

namespace {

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

// The next paint sorts the file table anew (the caller has the screen make
// its layout anew too).
void force_new_layout(int16_t sort_mark) { tables.sorted_by = sort_mark; }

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

void note(ReadReport* report, ReadNotice notice) {
  if (report->notice_count < kReadNotices) report->notices[report->notice_count++] = notice;
}

// The first fill of a table met by the reading just done.
void note_fill(ReadReport* report) {
  if (take_fill_notice()) note(report, ReadNotice::kTablesFilled);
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

bool drop_directory(DirEntry* dir, bool this_dir_only) {
  if (!dir || (dir->flags & DIR_DROPPED)) return false;
  force_new_layout(0);

  char prefix[kMaxPathLen + 2];
  size_t len = dir->path ? strnlen(dir->path, kMaxPathLen) : 0;
  std::memcpy(prefix, dir->path ? dir->path : "", len);
  prefix[len] = '\\';
  prefix[len + 1] = '\0';
  tidy_path(prefix);
  const size_t n = std::strlen(prefix);

  drop_files(dir);
  if (!this_dir_only && n > 0) {
    for (DirEntry* d = tables.dir_first; d < tables.dir_end; ++d) {
      if (d == dir || (d->flags & DIR_DROPPED)) continue;
      if (beneath(d->path, prefix, n)) drop_record(d);
    }
  }
  compact_files();
  return true;
}

const char* filter_question(const DirEntry* dir, char* out, size_t cap) {
  return sprnt(out, cap, "Add files for %s\n   A - all files\n   C - as per command line afn's",
               dir->path);
}

bool take_filter_answer(DirEntry* dir, uint8_t answer) {
  if (answer != 'A') return false;
  dir->flags = static_cast<uint8_t>(dir->flags & ~DIR_FILTERED);
  return true;
}

const char* read_notice_text(const ReadReport& report, ReadNotice notice, char* out, size_t cap) {
  switch (notice) {
    case ReadNotice::kTablesFilled:
      return sprnt(out, cap, "%s", kTablesFilledText);
    case ReadNotice::kDriveUnreadable:
      return sprnt(out, cap, " Drive %c: cannot be read", 'A' + report.drive - 1);
    case ReadNotice::kNoLongerDirectory:
      return sprnt(out, cap, " %s\n  is no longer a directory", report.path);
    case ReadNotice::kDriveError:
      break;
  }
  return drive_error_text(out, cap);
}

ReadReport reread_directory(const ReadRequest& request) {
  ReadReport report;
  DirEntry* dir = request.dir;
  if (!dir || (dir->flags & DIR_DROPPED)) {
    report.outcome = ReadOutcome::kFailed;
    return report;
  }
  report.drive = dir->drive;
  if (dir->path) {
    std::strncpy(report.path, dir->path, kMaxPathLen);
    report.path[kMaxPathLen] = '\0';
  }
  const int32_t dir_no = dir->dir_no;
  drop_directory(dir, request.this_dir_only);
  // The dropped records leave the table now, so that the subdirectories
  // found again have their rows.
  sort_directories();
  dir = live_dir(dir_no);
  if (!dir) {
    report.outcome = ReadOutcome::kFailed;
    return report;
  }

  DirEntry* const added_from = tables.dir_end;
  tables.file_cur = tables.file_end;
  read_directory(dir, request);
  note_fill(&report);

  const DriveRead drive = read_drive_info(dir->drive);
  if (drive != DriveRead::kRead) {
    if (drive == DriveRead::kDriveError) note(&report, ReadNotice::kDriveError);
    note(&report, ReadNotice::kDriveUnreadable);
    report.outcome = ReadOutcome::kFailed;
  } else {
    // Gone, or replaced by a file, since it was read: it stays listed with
    // nothing in it.
    if (!directory_exists(dir->path)) note(&report, ReadNotice::kNoLongerDirectory);
    if (request.include_new) {
      walk_directories(added_from, request);
      note_fill(&report);
    }
  }

  // Sorted whatever happened, so that every later lookup, paint and cursor
  // move sees ordered tables.
  sort_directories();
  sort_files(request.sort_key);
  if (FileEntry* f = first_entry_of(dir_no)) report.first_file_no = f->file_no;
  tables.dir_cur = tables.dir_end;
  tables.file_cur = tables.file_end;
  return report;
}

AddDrive list_drive(int drive) {
  char root[4] = {static_cast<char>('A' + drive - 1), ':', '\\', '\0'};
  // The drive must answer before anything of it is dropped.
  const DriveRead read = read_drive_info(drive);
  if (read == DriveRead::kDriveError) return AddDrive::kDriveError;
  if (read != DriveRead::kRead || !directory_exists(root)) return AddDrive::kUnreadable;
  // Room for the root once the drive's own directories are gone.
  int32_t staying = 0;
  for (DirEntry* d = tables.dir_first; d < tables.dir_end; ++d)
    if (!(d->flags & DIR_DROPPED) && d->path && d->path[0] && d->path[0] != root[0]) ++staying;
  if (staying + 1 > tables.sizes.dir_records) return AddDrive::kTableFull;

  for (DirEntry* d = tables.dir_first; d < tables.dir_end; ++d) {
    if ((d->flags & DIR_DROPPED) || !d->path || d->path[0] != root[0]) continue;
    drop_directory(d, false);
    tables.drive_table[drive].label[0] = '\0';
    drop_record(d);
  }
  sort_directories();

  char term[4];
  std::memcpy(term, root, sizeof term);
  if (!add_directory_term(term)) {
    sort_directories();
    return AddDrive::kFailed;
  }
  sort_directories();
  tables.dir_cur = tables.dir_end;
  for (DirEntry* d = tables.dir_first; d < tables.dir_end; ++d)
    if (d->path && std::strcmp(d->path, root) == 0) tables.dir_cur = d;
  force_new_layout(-1);
  return AddDrive::kDone;
}
