// The checks of typed names and paths before they reach DOS.
#include "fileops/name_check.h"

#include <cstring>

#include "platform/dos.h"

namespace {

// Judges typed names and paths by their text alone, without looking at the disk. valid_dir_path
// cuts a path at its backslashes and hands each piece to valid_dos_name, which counts the
// characters on both sides of the period and then has device_name compare the base with the
// reserved words.
bool name_char(char c) { return dos_name_char(static_cast<unsigned char>(c)); }

// The base name (before any period), upper-cased, against the devices.
bool device_name(const char* base, size_t len) {
  char up[5];
  // No device name is longer than four characters, and this limit also keeps up[len] inside the
  // five bytes.
  if (len > 4) return false;
  for (size_t i = 0; i < len; ++i) up[i] = dos_upper(base[i]);
  up[len] = '\0';
  static const char* const kDevices[] = {"CON", "NUL", "PRN", "AUX"};
  for (const char* d : kDevices)
    if (std::strcmp(up, d) == 0) return true;
  if (len == 4 && (std::strncmp(up, "COM", 3) == 0 || std::strncmp(up, "LPT", 3) == 0))
    return up[3] >= '1' && up[3] <= '9';
  return false;
}

}  // namespace

bool valid_dos_name(const char* name, size_t len) {
  size_t base = 0, ext = 0;
  bool period = false;
  for (size_t i = 0; i < len; ++i) {
    char c = name[i];
    if (c == '.') {
      if (period) return false;
      period = true;
      continue;
    }
    if (!name_char(c)) return false;
    if (period) {
      if (++ext > 3) return false;
    } else if (++base > 8) {
      return false;
    }
  }
  // Refuses ".TXT", and the empty piece that a doubled or trailing backslash leaves: "C:\A\" ends
  // in a piece of length 0.
  if (base == 0) return false;
  size_t base_len = 0;
  while (base_len < len && name[base_len] != '.') ++base_len;
  return !device_name(name, base_len);
}

bool valid_dir_path(const char* path) {
  char drive = dos_upper(path[0]);
  if (drive < 'A' || drive > 'Z' || path[1] != ':' || path[2] != '\\') return false;
  const char* p = path + 3;
  if (*p == '\0') return true;
  for (;;) {
    const char* end = std::strchr(p, '\\');
    size_t len = end ? static_cast<size_t>(end - p) : std::strlen(p);
    if (!valid_dos_name(p, len)) return false;
    if (!end) return true;
    p = end + 1;
  }
}
