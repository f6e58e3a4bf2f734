// The short-name tables handed to the programs the layer starts, so that
// they see the same short names for every directory read here, and handed
// back when they end, so that names they gave out stay theirs here too.
// The tables go through one file in memory that the started program
// inherits, named in VELK_NAME_TABLES by its descriptor number. It is made
// at the first start only: a run that starts nothing pays nothing for it.
#include <stdlib.h>

#include <string>

#include "platform/dos_internal.h"
#include "platform/host.h"
#include "platform/platform.h"

namespace {

constexpr char kVariable[] = "VELK_NAME_TABLES";
// More than any table set of 20,000 entries per directory needs; a bigger
// file is not one of ours.
constexpr off_t kMaxHandover = off_t{256} << 20;

int g_fd = -1;             // the hand-over file, -1 until it is needed
bool g_checked = false;    // the inherited tables have been looked for
bool g_inherited = false;  // the file came from the program that started this one

bool write_tables(int fd) {
  std::string text;
  names_dump(&text);
  if (host_truncate_file(fd, 0) != 0) return false;
  return host_pwrite_file(fd, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size());
}

// Merges what the file holds; false when it holds nothing of ours.
bool merge_from(int fd) {
  off_t size = 0;
  if (!host_fd_regular(fd, &size) || size <= 0 || size > kMaxHandover) return false;
  std::string text(static_cast<size_t>(size), '\0');
  if (host_pread_file(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size()))
    return false;
  return names_merge(text.data(), text.size());
}

}  // namespace

void names_inherit() {
  if (g_checked) return;
  g_checked = true;
  const char* v = getenv(kVariable);
  if (!v) return;
  // Taken out of the environment: the program hands its own file on.
  std::string number = v;
  unsetenv(kVariable);
  if (number.empty() || number.size() > 6 || number.find_first_not_of("0123456789") != std::string::npos)
    return;
  const int fd = atoi(number.c_str());
  if (fd < 3 || !merge_from(fd)) return;
  host_fd_inherited(fd, false);
  g_fd = fd;
  g_inherited = true;
}

std::string names_handover_var() {
  names_inherit();
  if (g_fd < 0) g_fd = host_memfd("velk-names");
  if (g_fd < 0 || !write_tables(g_fd) || host_fd_inherited(g_fd, true) != 0) return "";
  return std::string(kVariable) + "=" + std::to_string(g_fd);
}

void names_take_back() {
  if (g_fd < 0) return;
  host_fd_inherited(g_fd, false);
  merge_from(g_fd);
}

void names_handover_reset() {
  if (g_fd >= 0 && !g_inherited) host_close(g_fd);
  g_fd = -1;
  g_checked = false;
  g_inherited = false;
}

void platform_hand_back_names() {
  if (g_inherited && g_fd >= 0) write_tables(g_fd);
}
