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
// character counting as one) turned into '_'.
std::string legal_part(const char* begin, const char* end, size_t max) {
  std::string out;
  for (const char* p = begin; p < end && out.size() < max; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c == ' ' || c == '.') continue;
    if ((c & 0xC0) == 0x80) continue;  // continuation byte of a character already counted
    out += dos_name_char(c) ? dos_upper(static_cast<char>(c)) : '_';
  }
  return out;
}

std::string with_number(const ShortStem& s, const std::string& front, long n) {
  char num[24];
  snprintf(num, sizeof num, "~%ld", n);
  size_t keep = 8 - strlen(num);
  std::string cand = front.substr(0, std::min(keep, front.size())) + num;
  if (!s.ext.empty()) cand += "." + s.ext;
  return cand;
}

}  // namespace


ShortStem short_stem(const char* host) {
  const char* s = host;
  while (*s == '.') ++s;  // leading dots are skipped
  const char* end = s + strlen(s);
  const char* dot = strrchr(s, '.');
  ShortStem out;
  out.base = legal_part(s, dot ? dot : end, 8);
  out.ext = dot ? legal_part(dot + 1, end, 3) : std::string();
  if (out.base.empty()) out.base = "_";
  out.key = out.base.substr(0, 6) + "." + out.ext;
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

std::string short_candidate(const char* host, const ShortStem& s, bool shared, long n) {
  if (!shared) return with_number(s, s.base, n);
  if (n > 99) return with_number(s, s.base, n - 99);  // past every hashed form: plain numbers
  char hex[5];
  snprintf(hex, sizeof hex, "%04X", short_hash(host));
  // Two characters of the stem before the digits while they fit.
  const size_t front = n < 10 ? 2 : 1;
  return with_number(s, s.base.substr(0, std::min(front, s.base.size())) + hex, n);
}
