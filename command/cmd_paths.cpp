// DOS paths for the internal commands.
#include "command/cmd_paths.h"

#include <cstdio>
#include <cstring>

#include "platform/dos.h"
#include "platform/dos_programs.h"

// Turns the paths typed by a user into forms the file commands can act on. path_drive settles the
// drive, full_path builds on it to put drive and current directory in front, and is_directory
// falls back on both when DOS has no entry for a path. The other functions work on names: cutting
// and joining them, laying them out in columns and filling in patterns. Results go into the
// caller's buffers.
int path_drive(const char* path) {
  int drive = dos_get_drive();
  if (path[0] && path[1] == ':') {
    const char letter = dos_upper(path[0]);
    if (letter < 'A' || letter > 'Z') return -1;
    drive = letter - 'A';
  }
  char cwd[64];
  // Asking for the current directory doubles as the test that the drive is mapped. DOS counts
  // drives from 1 here, as 0 means the current one, hence the + 1.
  if (dos_get_cwd(static_cast<uint8_t>(drive + 1), cwd) != DOS_OK) return -1;
  return drive;
}

bool full_path(const char* path, char* out, size_t out_size) {
  const int drive = path_drive(path);
  if (drive < 0) return false;
  const char* rest = path[0] && path[1] == ':' ? path + 2 : path;
  int n;
  if (rest[0] == '\\' || rest[0] == '/') {
    n = snprintf(out, out_size, "%c:%s", 'A' + drive, rest);
  } else {
    char cwd[64];
    dos_get_cwd(static_cast<uint8_t>(drive + 1), cwd);
    // The directory comes without a leading backslash and is empty at the root, so the second
    // backslash appears only between two non-empty parts: "DOS" and "X.TXT" give "C:\DOS\X.TXT",
    // the root gives "C:\X.TXT".
    n = snprintf(out, out_size, "%c:\\%s%s%s", 'A' + drive, cwd, cwd[0] && rest[0] ? "\\" : "",
                 rest);
  }
  for (char* p = out; *p; ++p)
    if (*p == '/') *p = '\\';
  // snprintf returns the length it wanted to write, so a result that was cut is reported as a
  // failure.
  return n > 0 && static_cast<size_t>(n) < out_size;
}

void split_path(const char* path, char* dir, size_t dir_size, char* name, size_t name_size) {
  const char* cut = strrchr(path, '\\');
  const char* colon = path[0] && path[1] == ':' ? path + 1 : nullptr;
  // The cut falls behind the last backslash, else behind the colon: "C:X.TXT" gives "C:" and
  // "X.TXT". A "/" does not divide, so such paths need full_path first.
  const char* after = cut ? cut + 1 : colon ? colon + 1 : path;
  const size_t dir_len = static_cast<size_t>(after - path);
  snprintf(dir, dir_size, "%.*s", static_cast<int>(dir_len), path);
  snprintf(name, name_size, "%s", after);
}

bool path_join(char* out, size_t out_size, const char* dir, const char* name) {
  const size_t a = strlen(dir), b = strlen(name);
  if (a + b + 1 > out_size) {
    if (out_size) out[0] = 0;
    return false;
  }
  memcpy(out, dir, a);
  memcpy(out + a, name, b + 1);
  return true;
}

bool has_wildcards(const char* text) { return strpbrk(text, "*?") != nullptr; }

bool is_directory(const char* path) {
  uint8_t attr = 0;
  if (dos_get_attr(path, &attr) == DOS_OK) return (attr & DOS_ATTR_DIR) != 0;
  // A drive's root or the current directory has no entry of its own.
  char full[kPathMax + 1];
  if (!full_path(path, full, sizeof full)) return false;
  size_t n = strlen(full);
  while (n > 3 && full[n - 1] == '\\') full[--n] = 0;
  // full_path yields at least "X:\", and the loop above stops at those three characters, so a
  // length of 3 means a root. Past this line n is 4 or more, which keeps the offsets below inside
  // the string.
  if (n == 3 || (n == 2 && full[1] == ':')) return path_drive(full) >= 0;
  if (strcmp(full + n - 2, "\\.") == 0 || strcmp(full + n - 3, "\\..") == 0) {
    DosFindData f;
    return dos_find_first(&f, full, DOS_ATTR_DIR) == DOS_OK;
  }
  return false;
}

bool volume_label(int drive, char out[12]) {
  char pattern[8];
  snprintf(pattern, sizeof pattern, "%c:\\*.*", 'A' + drive);
  DosFindData f;
  out[0] = 0;
  if (dos_find_first(&f, pattern, DOS_ATTR_LABEL) != DOS_OK) return false;
  do {
    // Entries without the label bit are passed over, and the first one that has it is taken.
    if (f.attr & DOS_ATTR_LABEL) {
      // The label is kept as a name: its dot is not part of it.
      size_t n = 0;
      for (const char* p = f.name; *p && n < 11; ++p)
        if (*p != '.') out[n++] = *p;
      out[n] = 0;
      return true;
    }
  } while (dos_find_next(&f) == DOS_OK);
  return false;
}

void listing_name(const char* name, char out[13]) {
  // The field is filled with blanks first, so short parts need no padding: the name takes columns
  // 0 to 7, column 8 stays blank and the extension starts at 9.
  memset(out, ' ', 12);
  out[12] = 0;
  if (!strcmp(name, ".") || !strcmp(name, "..")) {
    memcpy(out, name, strlen(name));
    return;
  }
  const char* dot = strchr(name, '.');
  const size_t base = dot ? static_cast<size_t>(dot - name) : strlen(name);
  memcpy(out, name, base > 8 ? 8 : base);
  if (dot) {
    const size_t ext = strlen(dot + 1);
    memcpy(out + 9, dot + 1, ext > 3 ? 3 : ext);
  }
}

void apply_template(const char* name, const char* pattern, char out[13]) {
  char n11[11], p11[11];
  dos_fcb_form(name, n11);
  dos_fcb_form(pattern, p11);
  char base[9], ext[4];
  size_t nb = 0, ne = 0;
  for (int i = 0; i < 8; ++i) {
    // Works position by position: "?X.BAK" on "AB.TXT" takes the "A" from the name and the rest
    // from the pattern, giving "AX.BAK". Blanks are padding and are dropped.
    const char c = p11[i] == '?' ? n11[i] : p11[i];
    if (c != ' ') base[nb++] = c;
  }
  for (int i = 8; i < 11; ++i) {
    const char c = p11[i] == '?' ? n11[i] : p11[i];
    if (c != ' ') ext[ne++] = c;
  }
  base[nb] = ext[ne] = 0;
  snprintf(out, 13, ne ? "%s.%s" : "%s", base, ext);
}

void files_pattern(const char* param, char* out, size_t out_size) {
  const size_t n = strlen(param);
  if (n == 0) {
    snprintf(out, out_size, "*.*");
  } else if (!has_wildcards(param) && is_directory(param)) {
    // "DOS" becomes "DOS\*.*", while "C:" becomes "C:*.*" and so keeps meaning the drive's current
    // directory.
    const bool sep = param[n - 1] == '\\' || param[n - 1] == ':';
    snprintf(out, out_size, "%s%s*.*", param, sep ? "" : "\\");
  } else {
    snprintf(out, out_size, "%s", param);
  }
}
