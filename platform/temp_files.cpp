// The places of the temporary files. Fixed arrays and flags only, so that
// a signal handler can walk them while the program is anywhere.
#include "platform/temp_files.h"

#include <limits.h>
#include <signal.h>

#include <atomic>
#include <cstring>

#include "platform/host.h"
#include "platform/platform_state.h"

bool temp_files_add(const char* host_path) {
  size_t n = std::strlen(host_path);
  if (n >= PATH_MAX) return false;
  for (TempPlace& p : pc.temp_places) {
    if (p.used) continue;
    std::memcpy(p.host, host_path, n + 1);
    // The path is complete before a signal can see the place as used.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    p.used = 1;
    return true;
  }
  return false;
}

void temp_files_drop(const char* host_path) {
  for (TempPlace& p : pc.temp_places)
    if (p.used && std::strcmp(p.host, host_path) == 0) p.used = 0;
}

void temp_files_remove_all() {
  for (TempPlace& p : pc.temp_places) {
    if (!p.used) continue;
    host_unlink_now(p.host);
    p.used = 0;
  }
}
