// Where the project's own command interpreter is: beside the running
// program, else in the folder an installation puts it in, relative to the
// program (bin/velk and libexec/velk/command.com).
#include <limits.h>
#include <string.h>
#include <unistd.h>

#include <cstdio>

#include "platform/host.h"
#include "platform/platform.h"

namespace {

// Directories often carry execute permission too, so the regular-file test is what keeps them out;
// host_stat follows links, so a link to a program passes.
bool runnable_file(const char* path) {
  struct stat st;
  return host_stat(path, &st) == 0 && S_ISREG(st.st_mode) && host_access(path, X_OK) == 0;
}

}  // namespace

bool platform_interpreter_host_path(char* out, size_t out_size) {
  if (out_size) out[0] = 0;
  char self[PATH_MAX];
  // Resolving this link gives the program's real place, even when it was started through a
  // symbolic link or PATH.
  if (!host_realpath("/proc/self/exe", self)) return false;
  char* slash = strrchr(self, '/');
  if (!slash) return false;
  *slash = 0;
  // Tried in order: a program in /opt/bin looks for /opt/bin/command.com, then
  // /opt/bin/../libexec/velk/command.com.
  const char* const kPlaces[] = {"%s/command.com", "%s/../libexec/velk/command.com"};
  for (const char* place : kPlaces) {
    char candidate[PATH_MAX + 64];
    snprintf(candidate, sizeof candidate, place, self);
    char real[PATH_MAX];
    if (!runnable_file(candidate) || !host_realpath(candidate, real)) continue;
    int n = snprintf(out, out_size, "%s", real);
    // A path cut by snprintf does not count as found; the next place may still fit.
    if (n > 0 && static_cast<size_t>(n) < out_size) return true;
  }
  if (out_size) out[0] = 0;
  return false;
}

bool platform_interpreter_dos_path(char* out, size_t out_size) {
  if (out_size) out[0] = 0;
  char host[PATH_MAX];
  if (!platform_interpreter_host_path(host, sizeof host)) return false;
  char* slash = strrchr(host, '/');
  *slash = 0;
  char dir[kComspecMax + 1];
  // For an interpreter in the root directory the cut leaves an empty string, so "/" stands in.
  if (!platform_dos_path(host[0] ? host : "/", dir, sizeof dir)) return false;
  size_t len = strlen(dir);
  // A folder already ending in a backslash, such as C:\, gets no second one.
  int n = snprintf(out, out_size, "%s%sCOMMAND.COM", dir, len && dir[len - 1] == '\\' ? "" : "\\");
  if (n < 0 || static_cast<size_t>(n) >= out_size || static_cast<size_t>(n) > kComspecMax) {
    out[0] = 0;
    return false;
  }
  return true;
}
