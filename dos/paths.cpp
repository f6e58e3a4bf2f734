// Paths: joining, tidying, testing for a directory and making one.
#include <cstring>

#include "dos/dos_services.h"
#include "dos/dos_state.h"

int path_drive(const char* path) {
  if (path[0] && path[1] == ':') {
    char c = dos_upper(path[0]);
    return (c >= 'A' && c <= 'Z') ? c - 'A' + 1 : 0;
  }
  return (dos.cur_drive >= 1 && dos.cur_drive <= 26) ? dos.cur_drive : 0;
}

// Blanks and doubled backslashes out (also those that meet once the blanks
// between them are gone); then trailing blanks, periods and backslashes,
// keeping the first three characters (the backslash of a root).
void squeeze_full_path(char* path) {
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

bool append_text(char* buf, size_t cap, size_t* len, const char* text) {
  for (; *text; ++text) {
    if (*len + 1 >= cap) return false;
    buf[(*len)++] = *text;
  }
  buf[*len] = '\0';
  return true;
}

void tidy_path(char* path) {
  if (!path) return;
  if (std::strlen(path) > kMaxPathLen) path[kMaxPathLen] = '\0';
  squeeze_full_path(path);
}

char* join_path(const char* dir, const char* name, const char* ext) {
  if (!dir) dir = "";
  if (!name) name = "";
  if (!ext) ext = "";
  size_t len = 0;
  dos.joined_path[0] = '\0';
  append_text(dos.joined_path, sizeof dos.joined_path, &len, dir);
  char tail[1 + 8 + 1 + 3 + 1];
  size_t t = 0;
  tail[t++] = '\\';
  for (size_t i = 0; i < 8 && name[i]; ++i) tail[t++] = name[i];
  tail[t++] = '.';
  for (size_t i = 0; i < 3 && ext[i]; ++i) tail[t++] = ext[i];
  tail[t] = '\0';
  append_text(dos.joined_path, sizeof dos.joined_path, &len, tail);
  tidy_path(dos.joined_path);
  dos.joined_path[0] = dos_upper(dos.joined_path[0]);
  return dos.joined_path;
}

namespace {

// Whether the path can be made the drive's current directory, leaving the
// drive where it stood. For what has no attributes, a drive's root: DOS
// holds a current directory of at most 63 characters, fewer than the paths
// the tables hold.
bool can_enter(const char* path, int drive) {
  char back[3 + 64];
  back[0] = static_cast<char>('A' + drive - 1);
  back[1] = ':';
  back[2] = '\\';
  // A drive DOS gives no current directory for has none to enter either.
  if (!current_directory(drive, back + 3)) return false;
  back[sizeof back - 1] = '\0';
  if (!change_directory(path)) return false;
  return change_directory(back);
}

// Whether a drive's root is there: its entries can be searched. Nothing is
// entered, so the drive's current directory stays as it is, also when that
// directory itself is gone.
bool root_searchable(int drive) {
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

bool directory_exists(const char* path) {
  if (!path || !path[0]) return false;
  int drive = path_drive(path);
  if (drive == 0) return false;
  // The entry's attributes, which hold for a path of any length and leave
  // every current directory alone.
  uint8_t attr = 0;
  if (dos_get_attr(path, &attr) == DOS_OK) return (attr & DOS_ATTR_DIR) != 0;
  // DOS keeps no attributes for a drive's root.
  if (names_root(path)) return root_searchable(drive);
  return can_enter(path, drive);
}

int make_directory(const char* path) { return dos_mkdir(path); }
