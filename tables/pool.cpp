// The path pool: directory paths and macro texts packed one after another
// from the pool's start, and behind them one fixed place per drive for that
// drive's current directory.
#include <cstring>

#include "dos/dos_services.h"
#include "platform/dos.h"
#include "tables/tables.h"
#include "dos/fatal.h"
#include "tables/tables_state.h"

namespace {

// The longest path and its NUL.
constexpr size_t kPlace = kMaxPathLen + 1;

char* places() {
  return tables.pool_limit;
}

bool in_places(const char* s) {
  return s && s >= places() && s < places() + kDriveRecords * kPlace;
}

// Only the used part counts: a drive's place, null or text outside the pool gives false, and
// pool_remove then leaves it alone.
bool in_strings(const char* s) {
  return s && s >= tables.path_pool && s < tables.pool_next;
}

}  // namespace

char* pool_add(char* text, int normalise) {
  if (normalise) tidy_path(text);
  size_t n = std::strlen(text);
  // The NUL needs a byte too. With 5 bytes left a text of 4 characters fits; with 4 left its NUL
  // would fall on the first drive place.
  if (tables.pool_next + n >= tables.pool_limit) {
    fatal_told("Path pool \n  EXHAUSTED");
  }
  char* at = tables.pool_next;
  std::memcpy(at, text, n + 1);
  tables.pool_next += n + 1;
  return at;
}

void pool_remove(DirEntry* dir) {
  char* p = dir->path;
  if (!in_strings(p)) return;
  size_t n = std::strlen(p) + 1;
  char* old_next = tables.pool_next;
  dir->path = tables.removed_path;
  // Strings behind the removed one slide down by n bytes, so pointers to them must follow.
  // Removing a 5-byte string at offset 10 turns a pointer to offset 15 into one to 10.
  for (int i = 0; i < tables.sizes.dir_records; ++i) {
    char*& q = tables.dir_first[i].path;
    if (q > p && q < old_next) q -= n;
  }
  // A cwd lies among the strings when pool_replace found no free place and fell back to pool_add.
  for (int i = 0; i < kDriveRecords; ++i) {
    char*& q = tables.drive_table[i].cwd;
    if (q > p && q < old_next) q -= n;
  }
  std::memmove(p, p + n, static_cast<size_t>(old_next - (p + n)));
  tables.pool_next = old_next - n;
  std::memset(tables.pool_next, 0, n);
}

char* pool_replace(char* old_string, char* text, int normalise) {
  if (normalise) tidy_path(text);
  char* place = nullptr;
  if (in_places(old_string)) {
    // The division rounds down to the start of the place.
    place = places() + static_cast<size_t>(old_string - places()) / kPlace * kPlace;
  } else {
    // A place is taken only while some cwd points to its start, so the caller has to store the
    // returned pointer before asking for another.
    for (int k = 0; k < kDriveRecords && !place; ++k) {
      char* candidate = places() + k * kPlace;
      bool used = false;
      for (int i = 0; i < kDriveRecords; ++i)
        if (tables.drive_table[i].cwd == candidate) used = true;
      if (!used) place = candidate;
    }
    if (!place) return pool_add(text, 0);
  }
  size_t n = 0;
  for (; n < kMaxPathLen && text[n]; ++n) place[n] = text[n];
  // n is at most kMaxPathLen, so at least one zero byte remains to end the string.
  std::memset(place + n, 0, kPlace - n);
  return place;
}
