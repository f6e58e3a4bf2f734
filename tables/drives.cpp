// Drives and directories of the tables met by path.
#include "tables/drives.h"

#include <cstring>

#include "tables/tables.h"
#include "tables/tables_state.h"
#include "dos/dos_state.h"

namespace {

// The current directory of a drive known to the tables, reading the drive
// first when it is not known yet; nullptr when it cannot be read.
const char* known_cwd(int drive) {
  // Drive numbers start at 1 for A, so record 0 of the table is turned away here.
  if (drive < 1 || drive > 26) return nullptr;
  // A cwd already in the record is returned without asking DOS again; a later change of directory
  // shows only after another read_drive_info.
  if (!tables.drive_table[drive].cwd && read_drive_info(drive) != DriveRead::kRead) return nullptr;
  return tables.drive_table[drive].cwd;
}

}  // namespace

DriveRead read_drive_info(int drive) {
  if (drive < 1 || drive >= kDriveRecords) return DriveRead::kNoDrive;
  DriveInfo info;
  const DriveRead read = read_drive(drive, &info);
  // The record is touched only after a full success, so a failed read keeps the earlier free space
  // and cwd.
  if (read != DriveRead::kRead) return read;

  DriveEntry& d = tables.drive_table[drive];
  d.drive_no = static_cast<int16_t>(drive);
  d.free_bytes = info.free_bytes;
  d.cwd = pool_replace(d.cwd, info.cwd, 1);

  int count = 0;
  const char* before = nullptr;
  for (DirEntry* e = tables.dir_first; e < tables.dir_end; ++e) {
    if (!e->path) continue;
    if (!before || e->path[0] != before[0]) ++count;
    before = e->path;
  }
  tables.drives_in_use = static_cast<int16_t>(count);
  return DriveRead::kRead;
}

DirEntry* dir_of_path(const char* path) {
  if (!path) return nullptr;
  for (DirEntry* d = tables.dir_first; d && d < tables.dir_end; ++d) {
    if (!d->path) continue;
    const char* a = d->path;
    const char* b = path;
    while (*a && *b && dos_upper(*a) == dos_upper(*b)) ++a, ++b;
    // Both strings must end together, otherwise C:\A would match the record of C:\AB.
    if (!*a && !*b) return d;
  }
  return nullptr;
}

Resolved resolve_target(const char* text, char* out) {
  out[0] = '\0';
  if (!text) text = "";
  char buf[256];
  size_t len = 0;
  buf[0] = '\0';
  bool fits = true;
  if (text[0] == '\\') {
    if (path_drive("") == 0) return Resolved::kRefused;
    fits = append_text(buf, sizeof buf, &len, dos.cur_drive_text) &&
           append_text(buf, sizeof buf, &len, text);
  } else if (text[0] && text[1] == ':') {
    const char* cwd = known_cwd(path_drive(text));
    if (!cwd) return Resolved::kRefused;
    if (text[2] == '\\') {
      fits = append_text(buf, sizeof buf, &len, text);
    } else {
      fits = append_text(buf, sizeof buf, &len, cwd);
      // A bare "C:" means that drive's current directory itself; "C:SUB" with the cwd C:\A becomes
      // C:\A\SUB.
      if (text[2])
        fits = fits && append_text(buf, sizeof buf, &len, "\\") &&
               append_text(buf, sizeof buf, &len, text + 2);
    }
  } else {
    const char* cwd = known_cwd(path_drive(""));
    if (!cwd) return Resolved::kRefused;
    fits = append_text(buf, sizeof buf, &len, cwd) && append_text(buf, sizeof buf, &len, "\\") &&
           append_text(buf, sizeof buf, &len, text);
  }
  if (!fits) return Resolved::kRefused;
  // Paths in the directory table are upper case, and other code compares them with strcmp.
  for (size_t i = 0; buf[i]; ++i) buf[i] = dos_upper(buf[i]);
  squeeze_full_path(buf);
  // Cutting a longer path would name some other directory: refuse it.
  if (std::strlen(buf) > kMaxPathLen) return Resolved::kRefused;
  // Copied only once the length is known to fit out; every refusal leaves out as the empty string
  // set at the start.
  std::memcpy(out, buf, std::strlen(buf) + 1);
  return directory_exists(out) ? Resolved::kDirectory : Resolved::kNotDirectory;
}
