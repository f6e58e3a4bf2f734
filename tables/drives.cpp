// Drives and directories of the tables met by path.
#include "tables/drives.h"

#include <cstring>

#include "dos/fatal.h"
#include "tables/scan.h"
#include "tables/tables.h"
#include "tables/tables_state.h"
#include "dos/dos_state.h"

namespace {

// The current directory of a drive known to the tables, reading the drive
// first when it is not known yet; nullptr when it cannot be read.
const char* known_cwd(int drive) {
  if (drive < 1 || drive > 26) return nullptr;
  if (!tables.drive_table[drive].cwd && read_drive_info(drive) != DriveRead::kRead) return nullptr;
  return tables.drive_table[drive].cwd;
}

}  // namespace

DriveRead read_drive_info(int drive) {
  if (drive < 1 || drive >= kDriveRecords) return DriveRead::kNoDrive;
  DriveInfo info;
  const DriveRead read = read_drive(drive, &info);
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
  for (size_t i = 0; buf[i]; ++i) buf[i] = dos_upper(buf[i]);
  squeeze_full_path(buf);
  // Cutting a longer path would name some other directory: refuse it.
  if (std::strlen(buf) > kMaxPathLen) return Resolved::kRefused;
  std::memcpy(out, buf, std::strlen(buf) + 1);
  return directory_exists(out) ? Resolved::kDirectory : Resolved::kNotDirectory;
}

int make_one_directory(const char* path) {
  int rc = make_directory(path);
  if (rc != DOS_OK) return rc;

  const char* slash = std::strrchr(path, '\\');
  // The program's end on an internal error.
  if (!slash) fatal("\n internal problem makdir 1");
  char parent[kMaxPathLen + 2];
  size_t plen = static_cast<size_t>(slash - path);
  if (plen < 3) ++plen;  // keep the backslash of a root: C:\ for C:\NEW
  if (plen > kMaxPathLen + 1) plen = kMaxPathLen + 1;
  std::memcpy(parent, path, plen);
  parent[plen] = '\0';

  // The last component, split at its period into name and extension.
  char name[9] = "", ext[4] = "";
  const char* c = slash + 1;
  size_t n = 0;
  for (; *c && *c != '.'; ++c)
    if (n < 8) name[n++] = *c;
  name[n] = '\0';
  if (*c == '.') {
    size_t e = 0;
    for (++c; *c; ++c)
      if (e < 3) ext[e++] = *c;
    ext[e] = '\0';
  }

  // A directory made is entered as a subdirectory of its parent.
  bool parent_listed = false;
  for (DirEntry* d = tables.dir_first; d < tables.dir_end; ++d)
    if (d->path && std::strcmp(d->path, parent) == 0) parent_listed = true;
  if (parent_listed) {
    add_subdirectory(parent, name, ext);
  } else {
    char whole[kMaxPathLen + 1];
    size_t i = 0;
    for (; i < kMaxPathLen && path[i]; ++i) whole[i] = path[i];
    whole[i] = '\0';
    add_subdirectory(whole, "", "");
  }
  return DOS_OK;
}

bool make_directory_path(const char* path) {
  char candidate[kMaxPathLen + 1];
  size_t len = std::strlen(path);
  if (len > kMaxPathLen) return false;
  std::memcpy(candidate, path, len + 1);
  int last = 0;
  // Each success makes one more missing parent and starts again from the
  // full path; a path has fewer parents than characters.
  for (size_t made = 0; made <= kMaxPathLen;) {
    last = make_one_directory(candidate);
    if (last == DOS_OK) {
      if (std::strcmp(candidate, path) == 0) return true;
      ++made;
      std::memcpy(candidate, path, len + 1);
      continue;
    }
    if (last == DOS_EACCES) return false;
    char* slash = std::strrchr(candidate, '\\');
    if (!slash || slash - candidate < 3) break;
    *slash = '\0';
  }
  return last == DOS_ENOPATH;
}
