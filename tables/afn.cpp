// Afn storage and matching.
#include "tables/afn.h"

#include <cstring>

#include "platform/dos.h"
#include "tables/tables_state.h"

namespace {


// Fills up to `places` pattern places from text; returns where the part
// ended (at the character after a "*", at a ".", at the NUL, or after the
// last place).
const char* expand_part(const char* text, char* out, int places) {
  int at = 0;
  while (at < places && *text) {
    char c = *text;
    if (c == '*') {
      while (at < places) out[at++] = '?';
      ++text;
      break;
    }
    if (c == '.') break;
    out[at++] = dos_upper(c);
    ++text;
  }
  return text;
}

// Only the file's character is upper-cased, because expand_part already stored the pattern in
// upper case. A "?" also matches the blank of an unused place, so "A?" matches a file named just
// "A".
bool place_matches(char file_char, char pattern_char) {
  return pattern_char == '?' || dos_upper(file_char) == pattern_char;
}

}  // namespace

void add_afn(const char* text, int work) {
  AfnPattern p;
  std::memset(p.name, ' ', 8);
  p.name[8] = '\0';
  std::memset(p.ext, ' ', 3);
  p.ext[3] = '\0';
  if (!text) text = "";

  const char* rest = expand_part(text, p.name, 8);
  if (*rest == '.') expand_part(rest + 1, p.ext, 3);

  int slot = work ? kAfnWork : tables.afn_count;
  if (slot < 0) slot = 0;
  if (!work && slot > kAfnCommandLast) slot = kAfnCommandLast;
  tables.afn_table[slot] = p;
  if (!work && tables.afn_count < kAfnCommandLast) ++tables.afn_count;
}

bool afn_match(const char* file_name, int work) {
  char name[8];
  char ext[3];
  std::memset(name, ' ', sizeof name);
  std::memset(ext, ' ', sizeof ext);
  if (file_name) {
    bool in_ext = false;
    int n = 0, e = 0;
    for (int i = 0; i < 12 && file_name[i]; ++i) {
      char c = file_name[i];
      if (!in_ext && c == '.') {
        in_ext = true;
        continue;
      }
      if (!in_ext) {
        if (n < 8) name[n++] = c;
      } else if (e < 3) {
        ext[e++] = c;
      }
    }
  }

  int first = work ? kAfnWork : 0;
  int last = work ? kAfnWork : kAfnCommandLast;
  for (int r = first; r <= last; ++r) {
    const AfnPattern& p = tables.afn_table[r];
    if (p.name[0] == '\0') return false;
    bool all = true;
    for (int i = 0; i < 8 && all; ++i) all = place_matches(name[i], p.name[i]);
    for (int i = 0; i < 3 && all; ++i) all = place_matches(ext[i], p.ext[i]);
    if (all) return true;
  }
  return false;
}
