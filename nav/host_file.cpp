// F9: which host file a short name stands for, so that a user can tell
// what a command on it will touch.
#include "nav/host_file.h"

#include <cstring>

#include "screen/cursor_entry.h"
#include "dos/dos_services.h"
#include "platform/dos.h"
#include "tables/tables.h"
#include "ui/popup.h"
#include "dos/sprnt.h"
#include "nav/nav_state.h"

namespace {

// Columns of host text on one popup line, after its two leading blanks.
constexpr int kTextColumns = kHostFileWidth - 2;
// Lines of the popup the host path may take; a longer path shows its end.
constexpr int kPathLines = 12;

// Host bytes as the screen can show them: a byte outside printable ASCII
// (a whole UTF-8 character counting as one) becomes '?'.
void shown_text(const char* from, char* to, size_t cap) {
  size_t n = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(from); *p && n + 1 < cap;
       ++p) {
    if ((*p & 0xC0) == 0x80) continue;  // the rest of a character already shown
    to[n++] = (*p >= 0x20 && *p < 0x7F) ? static_cast<char>(*p) : '?';
  }
  to[n] = '\0';
}

// "drwxr-xr-x" for the host's type and permission bits.
void mode_text(uint32_t mode, char out[11]) {
  const uint32_t type = mode & 0170000;
  out[0] = type == 0040000 ? 'd' : type == 0120000 ? 'l' : type == 0010000 ? 'p'
         : type == 0140000 ? 's' : type == 0020000 ? 'c' : type == 0060000 ? 'b' : '-';
  const char* rwx = "rwxrwxrwx";
  for (int i = 0; i < 9; ++i) out[1 + i] = (mode & (0400u >> i)) ? rwx[i] : '-';
  if (mode & 04000) out[3] = (mode & 0100) ? 's' : 'S';
  if (mode & 02000) out[6] = (mode & 0010) ? 's' : 'S';
  if (mode & 01000) out[9] = (mode & 0001) ? 't' : 'T';
  out[10] = '\0';
}

// The DOS attributes as letters: R H S D A, '.' for a bit not set.
void attr_text(uint8_t attr, char out[6]) {
  const uint8_t bits[5] = {DOS_ATTR_READONLY, DOS_ATTR_HIDDEN, DOS_ATTR_SYSTEM, DOS_ATTR_DIR,
                           DOS_ATTR_ARCHIVE};
  const char* letters = "RHSDA";
  for (int i = 0; i < 5; ++i) out[i] = (attr & bits[i]) ? letters[i] : '.';
  out[5] = '\0';
}

}  // namespace

bool host_file_lines(const char* dos_path, char store[kHostFileLines][kHostFileWidth + 1],
                     const char* lines[kHostFileLines + 1]) {
  DosHostInfo& info = nav.host_info;
  if (dos_host_info(dos_path, &info) != DOS_OK) return false;
  int n = 0;
  auto add = [&](const char* text) {
    if (n >= kHostFileLines) return;
    std::strncpy(store[n], text, kHostFileWidth);
    store[n][kHostFileWidth] = '\0';
    lines[n] = store[n];
    ++n;
  };
  char line[kHostFileWidth + 1];
  add(sprnt(line, sizeof line, " Host file of %s", dos_path));
  // The path, cut into lines; of a path too long for them, its end.
  shown_text(info.host, nav.host_path, sizeof nav.host_path);
  const char* p = nav.host_path;
  size_t len = std::strlen(p);
  const size_t room = static_cast<size_t>(kTextColumns) * kPathLines;
  bool cut = len > room;
  if (cut) p += len - (room - 3);
  for (bool first = true; *p; first = false) {
    char part[kTextColumns + 1];
    size_t take = std::strlen(p);
    size_t cols = static_cast<size_t>(kTextColumns) - (first && cut ? 3 : 0);
    if (take > cols) take = cols;
    std::memcpy(part, p, take);
    part[take] = '\0';
    p += take;
    add(sprnt(line, sizeof line, "  %s%s", first && cut ? "..." : "", part));
  }
  if (info.link[0]) {
    char target[kTextColumns - 3 + 1];
    shown_text(info.link, target, sizeof target);
    add(sprnt(line, sizeof line, "  -> %s", target));
  }
  char mode[11], attr[6];
  mode_text(info.mode, mode);
  attr_text(info.attr, attr);
  add(sprnt(line, sizeof line, " Size:        %ld bytes", static_cast<long long>(info.size)));
  add(sprnt(line, sizeof line, " Permissions: %s  owner %s  group %s", mode, info.owner,
            info.group));
  char when[24];
  sprnt(when, sizeof when, "%u-%02u-%02u %02u:%02u:%02u", info.year, info.month, info.day,
        info.hour, info.minute, info.second);
  add(sprnt(line, sizeof line, " Modified:    %s", when));
  add(sprnt(line, sizeof line, " Attributes:  %s", attr));
  lines[n] = nullptr;
  return true;
}

void show_host_file() {
  char path[kMaxPathLen + 1];
  entry_path(path);
  if (!path[0]) return;
  const char* lines[kHostFileLines + 1];
  if (!host_file_lines(path, nav.host_lines, lines)) {
    char text[kMaxPathLen + 32];
    popup_message(sprnt(text, sizeof text, " %s\n File not found", path));
    return;
  }
  popup_lines(lines);
}
