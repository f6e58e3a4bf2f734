// The target prompt of Copy, Backup and Move: a typed drive and directory,
// or a directory number as the index shows it, with /v for verify, and the
// question to make a directory that is missing.
#include <cstring>

#include "fileops/copy.h"
#include "fileops/drive_error_report.h"
#include "dos/dos_services.h"
#include "fileops/name_check.h"
#include "fileops/reading.h"
#include "screen/screen.h"
#include "screen/topline.h"
#include "tables/sort.h"
#include "tables/tables.h"
#include "tables/drives.h"
#include "tables/scan.h"
#include "ui/popup.h"
#include "dos/sprnt.h"
#include "fileops/fileops_state.h"
#include "tables/tables_state.h"
#include "dos/dos_state.h"

namespace {

// The input field starts as this many blanks (its width follows from them).
constexpr int kTargetField = 34;

// Whether the path, or the nearest part of it that is there, is a file: its
// name is in use, so no directory can be made there.
bool name_in_use_as_file(const char* path) {
  char part[kMaxPathLen + 1];
  std::strncpy(part, path, kMaxPathLen);
  part[kMaxPathLen] = '\0';
  for (;;) {
    uint8_t attr = 0;
    if (dos_get_attr(part, &attr) == DOS_OK) return !(attr & DOS_ATTR_DIR);
    char* slash = std::strrchr(part, '\\');
    if (!slash || slash - part < 3) return false;
    *slash = '\0';
  }
}

// The popup after a directory could not be made: what stood in the way.
void make_directory_failed(const char* path) {
  char text[kMaxPathLen + 64];
  if (dos.drive_error != kNoDriveError) {
    sprnt(text, sizeof text, "Make directory failed\n  %s", drive_error_name());
    dos.drive_error = kNoDriveError;
  } else if (name_in_use_as_file(path)) {
    sprnt(text, sizeof text, "Make directory failed\n  Name in use as a file??");
  } else {
    sprnt(text, sizeof text, "Make directory failed for:\n  %s", path);
  }
  popup_message(text);
}

void choose(FileTarget* target, DirEntry* dir) {
  std::strncpy(target->path, dir->path, kMaxPathLen);
  target->path[kMaxPathLen] = '\0';
  target->dir = dir;
  target->dir_no = dir->dir_no;
}

// Cuts the text at its last slash; /v or /V turns verify on, any other
// option is dropped.
void take_option(char* text, bool* verify) {
  char* slash = std::strrchr(text, '/');
  if (!slash) return;
  if (slash[1] == 'V' || slash[1] == 'v') *verify = true;
  *slash = '\0';
}

// A typed drive letter that DOS does not know: nothing can be read there.
bool unknown_drive(const char* text) {
  if (text[0] == '\0' || text[1] != ':') return false;
  char letter = dos_upper(text[0]);
  if (letter < 'A' || letter > 'Z') return true;
  uint64_t free_bytes = 0, total = 0;
  uint32_t cluster = 0;
  int16_t pending = dos.drive_error;
  int rc = dos_free_space(static_cast<uint8_t>(letter - 'A' + 1), &free_bytes, &cluster, &total);
  dos.drive_error = pending;  // a drive that is not ready is reported by the reading
  return rc == DOS_EINVDRV;
}

}  // namespace

TargetOutcome ask_target(FileRequest* request) {
  if (tables.tables_full & (kDirTableFull | kFileTableFull)) {
    popup_message("Tables full,\n  exclude something and retry");
    return TargetOutcome::cancelled;
  }
  request->verify = fileops.verify_default != 0;
  FileTarget* const target = &request->target;
  target->dir_no = 0;

  char text[kTargetField + 1];
  std::memset(text, ' ', kTargetField);
  text[kTargetField] = '\0';
  if (popup_input("Enter target drive/directory\n   (or dir # as per F7)\n   appending a /v turns verify write on",
                  text) == KEY_NONE)
    return TargetOutcome::cancelled;
  take_option(text, &request->verify);

  // The first blank ends the text; letters are upper-cased.
  int digits = 0, others = 0;
  size_t n = 0;
  for (; text[n] != '\0' && text[n] != ' '; ++n) {
    if (text[n] >= '0' && text[n] <= '9') {
      ++digits;
    } else {
      text[n] = dos_upper(text[n]);
      ++others;
    }
  }
  text[n] = '\0';
  if (n == 0) return TargetOutcome::cancelled;

  if (others == 0) {
    int number = 0;
    // Numbers have two digits, three in the large tables.
    const int most_digits = tables.sizes.dir_records > kDirRecords ? 3 : 2;
    if (digits <= most_digits)
      for (const char* d = text; *d; ++d) number = number * 10 + (*d - '0');
    if (number < 1 || number > tables.dir_end - tables.dir_first) {
      show_message("Directory unknown");
      return TargetOutcome::cancelled;
    }
    choose(target, tables.dir_first + (number - 1));
    return TargetOutcome::chosen;
  }

  if (unknown_drive(text)) {
    char refusal[48];
    sprnt(refusal, sizeof refusal, "Invalid drive %c:", text[0]);
    popup_message(refusal);
    return TargetOutcome::cancelled;
  }
  char resolved[kMaxPathLen + 1];
  const Resolved found = resolve_target(text, resolved);
  if (found == Resolved::kRefused) {
    // A drive that could not be read for its current directory.
    tell_drive_error(path_drive(text));
    return TargetOutcome::cancelled;
  }
  // Wildcards, devices, names too long or characters DOS refuses would make
  // or name some other directory than the one typed.
  if (!valid_dir_path(resolved)) {
    char refusal[kMaxPathLen + 48];
    sprnt(refusal, sizeof refusal, "Invalid directory name:\n  %s", resolved);
    popup_message(refusal);
    return TargetOutcome::cancelled;
  }
  if (DirEntry* listed = dir_of_path(resolved)) {
    choose(target, listed);
    return TargetOutcome::chosen;
  }

  if (found != Resolved::kDirectory && !directory_exists(resolved)) {
    char question[kMaxPathLen + 64];
    sprnt(question, sizeof question, "%s\n doesn't exist,\n  make directory? \n Yes\n No", resolved);
    if (popup_choice(question, "YN") != 'Y') return TargetOutcome::declined;
    // A directory that is still not there afterwards (a parent that could
    // not be made) fails as a name in use does: nothing is copied into it.
    const bool made = make_directory_path(resolved);
    // A directory table filled by the directories made is told first.
    tell_tables_filled();
    if (!made || !directory_exists(resolved)) {
      make_directory_failed(resolved);
      return TargetOutcome::cancelled;
    }
    sort_directories();
  }

  std::memcpy(target->path, resolved, std::strlen(resolved) + 1);
  DirEntry* listed = dir_of_path(resolved);
  target->dir = listed ? listed : tables.dir_first;
  target->dir_no = listed ? listed->dir_no : 0;
  return TargetOutcome::chosen;
}
