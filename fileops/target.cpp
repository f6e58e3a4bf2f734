// The target prompt of Copy, Backup and Move: a typed drive and directory,
// or a directory number as the index shows it, with /v for verify, and the
// question to make a directory that is missing.
#include <cstring>

#include "fileops/copy.h"
#include "dos/dos_services.h"
#include "fileops/name_check.h"
#include "screen/screen.h"
#include "screen/topline.h"
#include "startup/startup.h"
#include "tables/sort.h"
#include "tables/tables.h"
#include "ui/popup.h"
#include "dos/sprnt.h"
#include "fileops/fileops_state.h"
#include "startup/startup_state.h"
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
  if (dos.drive_error != 255) {
    sprnt(text, sizeof text, "Make directory failed\n  %s", drive_error_name());
    dos.drive_error = 255;
  } else if (name_in_use_as_file(path)) {
    sprnt(text, sizeof text, "Make directory failed\n  Name in use as a file??");
  } else {
    sprnt(text, sizeof text, "Make directory failed for:\n  %s", path);
  }
  popup_message(text);
}

void choose(DirEntry* dir) {
  std::strncpy(fileops.target_path, dir->path, kMaxPathLen);
  fileops.target_path[kMaxPathLen] = '\0';
  fileops.target_dir = dir;
  fileops.target_dir_no = dir->dir_no;
}

// Cuts the text at its last slash; /v or /V turns verify on, any other
// option is dropped.
void take_option(char* text) {
  char* slash = std::strrchr(text, '/');
  if (!slash) return;
  if (slash[1] == 'V' || slash[1] == 'v') fileops.verify_now = 1;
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

int ask_target() {
  if (tables.tables_full & 3) {
    popup_message("Tables full,\n  exclude something and retry");
    return -1;
  }
  fileops.verify_now = startup.verify_default;
  fileops.target_dir_no = 0;

  char text[kTargetField + 1];
  std::memset(text, ' ', kTargetField);
  text[kTargetField] = '\0';
  if (popup_input("Enter target drive/directory\n   (or dir # as per F7)\n   appending a /v turns verify write on",
                  text) == KEY_NONE)
    return -1;
  take_option(text);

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
  if (n == 0) return -1;

  if (others == 0) {
    int number = 0;
    // Numbers have two digits, three in the large tables.
    const int most_digits = table_sizes.dir_records > kDirRecords ? 3 : 2;
    if (digits <= most_digits)
      for (const char* d = text; *d; ++d) number = number * 10 + (*d - '0');
    if (number < 1 || number > tables.dir_end - tables.dir_first) {
      show_message("Directory unknown");
      return -1;
    }
    choose(tables.dir_first + (number - 1));
    return 1;
  }

  if (unknown_drive(text)) {
    char refusal[48];
    sprnt(refusal, sizeof refusal, "Invalid drive %c:", text[0]);
    popup_message(refusal);
    return -1;
  }
  char resolved[kMaxPathLen + 1];
  int found = resolve_target(text, resolved);
  if (found == -1) return -1;
  // Wildcards, devices, names too long or characters DOS refuses would make
  // or name some other directory than the one typed.
  if (!valid_dir_path(resolved)) {
    char refusal[kMaxPathLen + 48];
    sprnt(refusal, sizeof refusal, "Invalid directory name:\n  %s", resolved);
    popup_message(refusal);
    return -1;
  }
  if (DirEntry* listed = dir_of_path(resolved)) {
    choose(listed);
    return static_cast<int>(listed - tables.dir_first);
  }

  if (found != 0 && !directory_exists(resolved)) {
    char question[kMaxPathLen + 64];
    sprnt(question, sizeof question, "%s\n doesn't exist,\n  make directory? \n Yes\n No", resolved);
    if (popup_choice(question, "YN") != 'Y') return -2;
    // A directory that is still not there afterwards (a parent that could
    // not be made) fails as a name in use does: nothing is copied into it.
    if (make_directory_path(resolved) == 0 || !directory_exists(resolved)) {
      make_directory_failed(resolved);
      return -1;
    }
    sort_directories();
  }

  std::memcpy(fileops.target_path, resolved, std::strlen(resolved) + 1);
  DirEntry* listed = dir_of_path(resolved);
  fileops.target_dir = listed ? listed : tables.dir_first;
  fileops.target_dir_no = listed ? listed->dir_no : 0;
  return 1;
}
