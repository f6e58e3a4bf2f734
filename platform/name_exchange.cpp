// The short-name tables met by other programs and by names no table
// reaches: a DOS name that no table holds (the entry it makes, or the case
// twin it finds), and the text that hands the tables to a started program
// and takes back what it handed out.
#include <string.h>

#include <cstdlib>
#include <string>

#include "platform/dos_internal.h"
#include "platform/host.h"
#include "platform/name_table.h"
#include "platform/platform_state.h"

using namespace name_table;

bool names_case_twin(const std::string& dir, const std::string& host_name, std::string* found,
                     struct stat* st, const struct stat* dir_st) {
  auto it = pc.name_tables.find(dir);
  DirNames* t = it != pc.name_tables.end() && it->second.loaded ? &it->second : nullptr;
  // With the directory as its table has it (dir_st taken just now), the
  // table alone tells which of the names are there: only those are looked at.
  const bool current = t && dir_st && unchanged(dir, *t, dir_st);
  int own = current ? find_rec(*t, t->by_host, host_name.c_str()) : -1;
  if ((!current || (own >= 0 && t->recs[static_cast<size_t>(own)].present)) &&
      host_lstat(host_join(dir, host_name).c_str(), st) == 0) {
    *found = host_name;
    return true;
  }
  if (!t) return false;
  if (!t->fold_built) {
    t->by_fold.reserve(t->recs.size());
    for (uint32_t i = 0; i < t->recs.size(); ++i)
      t->by_fold.emplace(hash_of(host_of(*t, i), true), i);
    t->fold_built = true;
  }
  // Of several, the first in byte order, so that every lookup finds the same.
  const char* best = nullptr;
  struct stat best_st;
  auto range = t->by_fold.equal_range(hash_of(host_name.c_str(), true));
  for (auto r = range.first; r != range.second; ++r) {
    if (current && !t->recs[r->second].present) continue;
    const char* host = host_of(*t, r->second);
    if (!same_but_case(host, host_name.c_str()) || (best && strcmp(host, best) >= 0)) continue;
    struct stat hst;
    if (host_lstat(host_join(dir, host).c_str(), &hst) != 0) continue;
    best = host;
    best_st = hst;
  }
  if (!best) return false;
  *found = best;
  *st = best_st;
  return true;
}

// The text of the tables: a header line, then per table the fields "D",
// its directory and its record count, and per record its flags ('P'
// present or '-', 'G' generated or '-'), short name and host name; every
// field ended by a NUL.
namespace {
constexpr char kDumpHeader[] = "VELK NAME TABLES 1\n";

struct Fields {
  const char* p;
  const char* end;
  // The next field, or nullptr when the text ends without one.
  const char* next() {
    if (p >= end) return nullptr;
    const char* nul = static_cast<const char*>(memchr(p, 0, static_cast<size_t>(end - p)));
    if (!nul) return nullptr;
    const char* f = p;
    p = nul + 1;
    return f;
  }
};
}  // namespace

namespace {

// What a handed-over record may hold: a short name of legal characters
// with at most one dot, and a host name that is one entry of its directory.
bool plain_short_name(const char* dos) {
  size_t len = strlen(dos);
  if (len == 0 || len > 12) return false;
  int dots = 0;
  for (const char* p = dos; *p; ++p) {
    if (*p == '.') {
      ++dots;
    } else if (!dos_name_char(static_cast<unsigned char>(*p)) || (*p >= 'a' && *p <= 'z')) {
      return false;
    }
  }
  return dots <= 1;
}

bool plain_host_name(const char* host) {
  return host[0] && !strchr(host, '/') && strcmp(host, ".") != 0 && strcmp(host, "..") != 0;
}

}  // namespace

void names_dump(std::string* out) {
  names_inherit();
  out->assign(kDumpHeader);
  for (const auto& [dir, t] : pc.name_tables) {
    if (!t.loaded) continue;
    *out += 'D';
    *out += '\0';
    *out += dir;
    *out += '\0';
    *out += std::to_string(t.recs.size());
    *out += '\0';
    for (uint32_t i = 0; i < t.recs.size(); ++i) {
      const NameRec& r = t.recs[i];
      *out += r.present ? 'P' : '-';
      *out += r.generated ? 'G' : '-';
      *out += '\0';
      *out += r.dos;
      *out += '\0';
      *out += host_of(t, i);
      *out += '\0';
    }
  }
}

namespace {

// One pass over a hand-over text: with apply, its records go into the
// tables; without, it is only checked. False when it is not one of ours.
bool merge_pass(const char* text, size_t size, bool apply) {
  const size_t head = sizeof kDumpHeader - 1;
  if (size < head || memcmp(text, kDumpHeader, head) != 0) return false;
  Fields f{text + head, text + size};
  for (;;) {
    const char* mark = f.next();
    if (!mark) return true;
    const char* dir = f.next();
    const char* count_text = f.next();
    if (strcmp(mark, "D") != 0 || !dir || !count_text || dir[0] != '/') return false;
    char* stop = nullptr;
    unsigned long count = strtoul(count_text, &stop, 10);
    if (*stop != 0 || count > 0xFFFFFFFFul) return false;
    DirNames* t = nullptr;
    if (apply) {
      t = &pc.name_tables[dir];
      if (!t->loaded) {
        t->id = ++pc.table_ids;
        t->loaded = true;
      }
      // Whatever the other program did there shows at the next reading.
      t->settled = false;
      t->as_read = false;
    }
    for (unsigned long i = 0; i < count; ++i) {
      const char* flags = f.next();
      const char* dos = f.next();
      const char* host = f.next();
      if (!flags || !dos || !host || strlen(flags) != 2 || !plain_short_name(dos) ||
          !plain_host_name(host))
        return false;
      if (!apply || find_rec(*t, t->by_host, host) >= 0 || find_rec(*t, t->by_dos, dos) >= 0)
        continue;
      uint32_t rec = add_rec(*t, add_chars(*t, host), dos, flags[1] == 'G');
      t->recs[rec].present = flags[0] == 'P';
    }
  }
}

}  // namespace

bool names_merge(const char* text, size_t size) {
  // Checked whole before anything of it is taken.
  return merge_pass(text, size, false) && merge_pass(text, size, true);
}

bool names_new_entry(const std::string& dir, const char* dos, const std::string& reserved,
                     const DosPath* keep, std::string* host, struct stat* st,
                     const struct stat* dir_st) {
  if (!reserved.empty()) {
    // Its own host name only: the name never reaches another entry.
    *host = reserved;
    return false;
  }
  {
    std::string twin;
    struct stat tst;
    if (keep && keep->exists && !keep->at_root && !keep->host_name.empty() &&
        !strcmp(keep->dos_name, dos) && !names_case_twin(dir, keep->host_name, &twin, &tst, dir_st)) {
      *host = keep->host_name;
      return false;
    }
    host->assign(dos);
    for (char& c : *host) c = dos_lower(c);
  }
  std::string twin;
  if (!names_case_twin(dir, *host, &twin, st, dir_st)) return false;
  *host = twin;
  return true;
}
