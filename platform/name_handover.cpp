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
#include "platform/platform_state.h"

namespace {

constexpr char kVariable[] = "VELK_NAME_TABLES";
// More than any table set of 20,000 entries per directory needs; a bigger
// file is not one of ours.
constexpr off_t kMaxHandover = off_t{256} << 20;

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
  if (pc.handover.checked) return;
  pc.handover.checked = true;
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
  pc.handover.fd = fd;
  pc.handover.inherited = true;
}

std::string names_handover_var() {
  names_inherit();
  if (pc.handover.fd < 0) pc.handover.fd = host_memfd("velk-names");
  if (pc.handover.fd < 0 || !write_tables(pc.handover.fd) || host_fd_inherited(pc.handover.fd, true) != 0) return "";
  return std::string(kVariable) + "=" + std::to_string(pc.handover.fd);
}

void names_take_back() {
  if (pc.handover.fd < 0) return;
  host_fd_inherited(pc.handover.fd, false);
  merge_from(pc.handover.fd);
}

void names_handover_reset() {
  if (pc.handover.fd >= 0 && !pc.handover.inherited) host_close(pc.handover.fd);
  pc.handover.fd = -1;
  pc.handover.checked = false;
  pc.handover.inherited = false;
}

void platform_hand_back_names() {
  if (pc.handover.inherited && pc.handover.fd >= 0) write_tables(pc.handover.fd);
}
