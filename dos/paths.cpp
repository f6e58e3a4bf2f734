// Paths: joining, tidying, resolving a typed target, testing for a
// directory and making directories with their missing parents.
#include <cstring>

#include "dos/fatal.h"
#include "dos/dos_services.h"
#include "tables/scan.h"
#include "tables/tables.h"
#include "tables/tables_state.h"
#include "dos/dos_state.h"

namespace {

// Drive number (1 = A) of a path with a drive letter, else the current drive;
// 0 when the letter is no drive letter.
int drive_of(const char* path) {
  if (path[0] && path[1] == ':') {
    char c = dos_upper(path[0]);
    return (c >= 'A' && c <= 'Z') ? c - 'A' + 1 : 0;
  }
  return (dos.cur_drive >= 1 && dos.cur_drive <= 26) ? dos.cur_drive : 0;
}

// Blanks and doubled backslashes out (also those that meet once the blanks
// between them are gone); then trailing blanks, periods and backslashes,
// keeping the first three characters (the backslash of a root).
void squeeze(char* path) {
  size_t len = 0;
  for (size_t i = 0; path[i]; ++i) {
    char c = path[i];
    if (c == ' ') continue;
    if (c == '\\' && len > 0 && path[len - 1] == '\\') continue;
    path[len++] = c;
  }
  path[len] = '\0';
  while (len > 3 && (path[len - 1] == ' ' || path[len - 1] == '.' || path[len - 1] == '\\'))
    path[--len] = '\0';
}

// Appends text to a bounded buffer; false when it did not fit.
bool append(char* buf, size_t cap, size_t* len, const char* text) {
  for (; *text; ++text) {
    if (*len + 1 >= cap) return false;
    buf[(*len)++] = *text;
  }
  buf[*len] = '\0';
  return true;
}

// The current directory of a drive known to the tables, reading the drive
// first when it is not known yet; nullptr when it cannot be read.
const char* known_cwd(int drive) {
  if (drive < 1 || drive > 26) return nullptr;
  if (!tables.drive_table[drive].cwd && read_drive_info(drive) != 0) return nullptr;
  return tables.drive_table[drive].cwd;
}

}  // namespace

void tidy_path(char* path) {
  if (!path) return;
  if (std::strlen(path) > kMaxPathLen) path[kMaxPathLen] = '\0';
  squeeze(path);
}

char* join_path(const char* dir, const char* name, const char* ext) {
  if (!dir) dir = "";
  if (!name) name = "";
  if (!ext) ext = "";
  size_t len = 0;
  dos.joined_path[0] = '\0';
  append(dos.joined_path, sizeof dos.joined_path, &len, dir);
  char tail[1 + 8 + 1 + 3 + 1];
  size_t t = 0;
  tail[t++] = '\\';
  for (size_t i = 0; i < 8 && name[i]; ++i) tail[t++] = name[i];
  tail[t++] = '.';
  for (size_t i = 0; i < 3 && ext[i]; ++i) tail[t++] = ext[i];
  tail[t] = '\0';
  append(dos.joined_path, sizeof dos.joined_path, &len, tail);
  tidy_path(dos.joined_path);
  dos.joined_path[0] = dos_upper(dos.joined_path[0]);
  return dos.joined_path;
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

namespace {

// Whether the path can be made the drive's current directory, leaving the
// drive where it stood. For what has no attributes, a drive's root: DOS
// holds a current directory of at most 63 characters, fewer than the paths
// the tables hold.
int can_enter(const char* path, int drive) {
  char back[3 + 64];
  back[0] = static_cast<char>('A' + drive - 1);
  back[1] = ':';
  back[2] = '\\';
  if (!current_directory(drive, back + 3)) {
    const char* cwd = tables.drive_table ? tables.drive_table[drive].cwd : nullptr;
    if (!cwd) return 0;
    size_t i = 0;
    for (; i < sizeof back - 1 && cwd[i]; ++i) back[i] = cwd[i];
    back[i] = '\0';
  }
  back[sizeof back - 1] = '\0';
  if (!change_directory(path)) return 0;
  return change_directory(back);
}

// Whether a drive's root is there: its entries can be searched. Nothing is
// entered, so the drive's current directory stays as it is, also when that
// directory itself is gone.
int root_searchable(int drive) {
  char pattern[] = "?:\\*.*";
  pattern[0] = static_cast<char>('A' + drive - 1);
  DosFindData probe{};
  const int rc = dos_find_first(&probe, pattern, 0xFF);
  return rc == DOS_OK || rc == DOS_ENOFILE || rc == DOS_ENMFILE;
}

bool names_root(const char* path) {
  const char* rest = (path[0] && path[1] == ':') ? path + 2 : path;
  return rest[0] == '\\' && rest[1] == '\0';
}

}  // namespace

int directory_exists(const char* path) {
  if (!path || !path[0]) return 0;
  int drive = drive_of(path);
  if (drive == 0) return 0;
  // The entry's attributes, which hold for a path of any length and leave
  // every current directory alone.
  uint8_t attr = 0;
  if (dos_get_attr(path, &attr) == DOS_OK) return (attr & DOS_ATTR_DIR) ? 1 : 0;
  // DOS keeps no attributes for a drive's root.
  if (names_root(path)) return root_searchable(drive);
  return can_enter(path, drive);
}

int resolve_target(const char* text, char* out) {
  out[0] = '\0';
  if (!text) text = "";
  char buf[256];
  size_t len = 0;
  buf[0] = '\0';
  bool fits = true;
  if (text[0] == '\\') {
    if (drive_of("") == 0) return -1;
    fits = append(buf, sizeof buf, &len, dos.cur_drive_text) && append(buf, sizeof buf, &len, text);
  } else if (text[0] && text[1] == ':') {
    const char* cwd = known_cwd(drive_of(text));
    if (!cwd) return -1;
    if (text[2] == '\\') {
      fits = append(buf, sizeof buf, &len, text);
    } else {
      fits = append(buf, sizeof buf, &len, cwd);
      if (text[2])
        fits =
            fits && append(buf, sizeof buf, &len, "\\") && append(buf, sizeof buf, &len, text + 2);
    }
  } else {
    const char* cwd = known_cwd(drive_of(""));
    if (!cwd) return -1;
    fits = append(buf, sizeof buf, &len, cwd) && append(buf, sizeof buf, &len, "\\") &&
           append(buf, sizeof buf, &len, text);
  }
  if (!fits) return -1;
  for (size_t i = 0; buf[i]; ++i) buf[i] = dos_upper(buf[i]);
  squeeze(buf);
  // Cutting a longer path would name some other directory: refuse it.
  if (std::strlen(buf) > kMaxPathLen) return -1;
  std::memcpy(out, buf, std::strlen(buf) + 1);
  return directory_exists(out) ? 0 : -2;
}

int make_one_directory(const char* path) {
  int rc = dos_mkdir(path);
  if (rc != DOS_OK) return rc;

  const char* slash = std::strrchr(path, '\\');
  // The one call up to start-up: the program's end on an internal error.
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

  // The one call up to the tables: a directory made is entered as a
  // subdirectory of its parent.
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
  return 0;
}

int make_directory_path(const char* path) {
  char candidate[kMaxPathLen + 1];
  size_t len = std::strlen(path);
  if (len > kMaxPathLen) return 0;
  std::memcpy(candidate, path, len + 1);
  int last = 0;
  // Each success makes one more missing parent and starts again from the
  // full path; a path has fewer parents than characters.
  for (size_t made = 0; made <= kMaxPathLen;) {
    last = make_one_directory(candidate);
    if (last == 0) {
      if (std::strcmp(candidate, path) == 0) return 1;
      ++made;
      std::memcpy(candidate, path, len + 1);
      continue;
    }
    if (last == DOS_EACCES) return 0;
    char* slash = std::strrchr(candidate, '\\');
    if (!slash || slash - candidate < 3) break;
    *slash = '\0';
  }
  return last == DOS_ENOPATH ? 1 : 0;
}
