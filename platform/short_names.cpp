// The forms of generated short names. A host name that needs one has a
// stem: up to six legal characters of its base and up to three of its last
// extension. A name alone with its stem in a directory is STEM~1.EXT (the
// familiar form, `My Documents.html` -> MYDOCU~1.HTM); names that share a
// stem each take two characters of it, four hexadecimal digits computed
// from the whole host name, and ~1 (`longname_a.txt` -> LO3C1F~1.TXT). So a
// short name depends on its host name and on the names of the same stem
// only: an unrelated name that comes or goes never shifts it.
#include <string.h>

#include <algorithm>
#include <cstdio>

#include "platform/dos_internal.h"

namespace {

// Characters of a host name part for a generated name: letters upper-cased,
// blanks and periods dropped, other illegal characters (a multi-byte UTF-8
// character counting as one) turned into '_'. out has room for max and a NUL.
void legal_part(const char* begin, const char* end, size_t max, char* out) {
  size_t n = 0;
  for (const char* p = begin; p < end && n < max; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c == ' ' || c == '.') continue;
    if ((c & 0xC0) == 0x80) continue;  // continuation byte of a character already counted
    out[n++] = dos_name_char(c) ? dos_upper(static_cast<char>(c)) : '_';
  }
  out[n] = 0;
}

// FRONT~n.EXT, the front cut so that the name with its number has at most
// eight characters.
void with_number(const ShortStem& s, const char* front, size_t front_len, long n, char out[13]) {
  char digits[24];
  size_t d = 0;
  unsigned long v = n > 0 ? static_cast<unsigned long>(n) : 0;
  do {
    digits[d++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v && d < 7);  // a number of seven digits fills the eight places with its '~'
  size_t keep = 8 - 1 - d;
  size_t len = std::min(keep, front_len);
  memcpy(out, front, len);
  out[len++] = '~';
  while (d) out[len++] = digits[--d];
  if (s.ext[0]) {
    out[len++] = '.';
    size_t e = strlen(s.ext);
    memcpy(out + len, s.ext, e);
    len += e;
  }
  out[len] = 0;
}

}  // namespace


ShortStem short_stem(const char* host) {
  const char* s = host;
  while (*s == '.') ++s;  // leading dots are skipped
  const char* end = s + strlen(s);
  const char* dot = strrchr(s, '.');
  ShortStem out;
  legal_part(s, dot ? dot : end, 8, out.base);
  if (dot)
    legal_part(dot + 1, end, 3, out.ext);
  else
    out.ext[0] = 0;
  if (!out.base[0]) memcpy(out.base, "_", 2);
  size_t b = std::min<size_t>(strlen(out.base), 6);
  memcpy(out.key, out.base, b);
  out.key[b] = '.';
  memcpy(out.key + b + 1, out.ext, strlen(out.ext) + 1);  // 6 + 1 + 3 + NUL fit
  return out;
}

uint16_t short_hash(const char* host) {
  uint32_t h = 2166136261u;
  for (const char* p = host; *p; ++p) {
    h ^= static_cast<unsigned char>(*p);
    h *= 16777619u;
  }
  return static_cast<uint16_t>((h >> 16) ^ (h & 0xFFFF));
}

void short_candidate(const char* host, const ShortStem& s, bool shared, long n, char out[13]) {
  size_t base_len = strlen(s.base);
  if (!shared) return with_number(s, s.base, base_len, n, out);
  if (n > 99) return with_number(s, s.base, base_len, n - 99, out);  // past every hashed form: plain numbers
  static const char kHex[] = "0123456789ABCDEF";
  uint16_t h = short_hash(host);
  // Two characters of the stem before the digits while they fit.
  size_t front = std::min<size_t>(n < 10 ? 2 : 1, base_len);
  char stem[6];
  memcpy(stem, s.base, front);
  for (int i = 0; i < 4; ++i) stem[front + i] = kHex[(h >> (12 - 4 * i)) & 0xF];
  with_number(s, stem, front + 4, n, out);
}
