// Looking a variable up in the program's environment block.
#include "submit/environment.h"

#include <cstring>

#include "platform/dos.h"

int find_env(const char* name, char* out, size_t cap) {
  if (cap) out[0] = '\0';
  const char* entry = dos_environment();
  if (!entry) return 0;
  const size_t name_len = strlen(name);
  // Entries lie back to back, each ended by a NUL; an empty one ends the block.
  for (; *entry; entry += strlen(entry) + 1) {
    // The test for "=" refuses longer names: PATH does not match an entry that starts with
    // PATHEXT=.
    if (strncmp(entry, name, name_len) != 0 || entry[name_len] != '=') continue;
    const char* value = entry + name_len + 1;
    if (cap) {
      size_t n = strlen(value);
      if (n > cap - 1) n = cap - 1;
      memcpy(out, value, n);
      out[n] = '\0';
    }
    return 1;
  }
  return 0;
}
