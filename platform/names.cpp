// 8.3 short names for host entries. Host names that are valid DOS names are
// shown upper-cased; every other name gets NAME~N.EXT. Each directory keeps
// a table so that a name once handed out stays the same for the whole run;
// the numbering depends only on the directory's contents, so every run over
// the same directory gives the same names.
#include <errno.h>
#include <string.h>
#include <time.h>

#include <algorithm>
#include <unordered_map>

#include "platform/dos_internal.h"
#include "platform/host.h"

namespace {

struct NameRec {
  std::string host;
  char dos[13];
  bool present;  // seen in the last reading (names of vanished entries stay reserved)
};

struct DirNames {
  std::vector<NameRec> recs;
  std::unordered_map<std::string, int> by_dos;
  std::unordered_map<std::string, int> by_host;
  bool loaded = false;
  // The directory's modification time at the last reading, and whether it
  // was old enough then that a later change must show in it. While both
  // hold, a name missing from the table is missing from the directory.
  struct timespec mtime = {};
  bool settled = false;
  // Per name stem (base and extension of generated names): every number
  // below this one is taken, so the next search starts there.
  std::unordered_map<std::string, long> next_number;
};

std::unordered_map<std::string, DirNames> g_tables;

bool legal_char(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return true;
  if (c >= 'a' && c <= 'z') return true;
  if (c >= '0' && c <= '9') return true;
  return c != 0 && strchr("!#$%&'()-@^_`{}~", c) != nullptr;
}

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string upper_of(const std::string& s) {
  std::string u = s;
  for (char& c : u) c = upper(c);
  return u;
}

// Characters of a host name part for a generated name: letters upper-cased,
// blanks and periods dropped, other illegal characters (a multi-byte UTF-8
// character counting as one) turned into '_'.
std::string legal_part(const char* begin, const char* end, size_t max) {
  std::string out;
  for (const char* p = begin; p < end && out.size() < max; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c == ' ' || c == '.') continue;
    if ((c & 0xC0) == 0x80) continue;  // continuation byte of a character already counted
    out += legal_char(c) ? upper(static_cast<char>(c)) : '_';
  }
  return out;
}

// Whether a directory last changed at `mtime` is sure to show a later
// change as a different time: the change must lie further back than the
// file system's time step (a few milliseconds where times carry
// nanoseconds, up to two seconds where they are whole seconds).
bool settled_since(const struct timespec& mtime) {
  struct timespec now;
  if (clock_gettime(CLOCK_REALTIME, &now) != 0) return false;
  long long window = mtime.tv_nsec != 0 ? 20000000LL : 3000000000LL;
  long long age = (static_cast<long long>(now.tv_sec) - mtime.tv_sec) * 1000000000LL +
                  (now.tv_nsec - mtime.tv_nsec);
  return age > window;
}

void add_rec(DirNames& t, const std::string& host, const std::string& dos) {
  NameRec r;
  r.host = host;
  snprintf(r.dos, sizeof r.dos, "%s", dos.c_str());
  r.present = true;
  t.recs.push_back(r);
  int index = static_cast<int>(t.recs.size()) - 1;
  t.by_host[host] = index;
  t.by_dos[r.dos] = index;
}

// NAME~N.EXT for a host name, the lowest N not taken in the table.
std::string generate(DirNames& t, const std::string& host) {
  const char* s = host.c_str();
  while (*s == '.') ++s;  // leading dots are skipped
  const char* end = s + strlen(s);
  const char* dot = strrchr(s, '.');
  std::string base = legal_part(s, dot ? dot : end, 8);
  std::string ext = dot ? legal_part(dot + 1, end, 3) : std::string();
  if (base.empty()) base = "_";
  // Candidates depend only on the first six characters and the extension.
  long& next = t.next_number[base.substr(0, 6) + "." + ext];
  for (long n = next > 0 ? next : 1;; ++n) {
    char num[24];
    snprintf(num, sizeof num, "~%ld", n);
    size_t keep = 8 - strlen(num);
    std::string cand = base.substr(0, std::min(keep, base.size())) + num;
    if (!ext.empty()) cand += "." + ext;
    if (!t.by_dos.count(cand)) {
      next = n + 1;
      return cand;
    }
  }
}

}  // namespace

bool names_is_device(const char* name) {
  char base[9];
  size_t n = 0;
  while (name[n] && name[n] != '.' && n < 8) {
    base[n] = upper(name[n]);
    ++n;
  }
  if (name[n] && name[n] != '.') return false;
  base[n] = 0;
  if (!strcmp(base, "CON") || !strcmp(base, "NUL") || !strcmp(base, "PRN") ||
      !strcmp(base, "AUX"))
    return true;
  return n == 4 && (!strncmp(base, "COM", 3) || !strncmp(base, "LPT", 3)) && base[3] >= '1' &&
         base[3] <= '9';
}

bool names_valid_83(const char* name) {
  size_t base = 0, ext = 0;
  bool dot = false;
  for (const char* p = name; *p; ++p) {
    if (*p == '.') {
      if (dot) return false;
      dot = true;
      continue;
    }
    if (!legal_char(static_cast<unsigned char>(*p))) return false;
    if (dot)
      ++ext;
    else
      ++base;
  }
  if (base < 1 || base > 8 || ext > 3 || (dot && ext == 0)) return false;
  return !names_is_device(name);
}

int names_refresh(const std::string& dir) {
  DIR* d = host_opendir(dir.c_str());
  if (!d) return errno;
  struct stat dst;
  bool dated = host_fstat(dirfd(d), &dst) == 0;
  std::vector<std::string> names;
  errno = 0;
  for (;;) {
    errno = 0;
    struct dirent* e = host_readdir(d);
    if (!e) break;
    if (!strcmp(e->d_name, ".") || !strcmp(e->d_name, "..")) continue;
    names.emplace_back(e->d_name);
  }
  int err = errno;
  host_closedir(d);
  if (err) return err;
  std::sort(names.begin(), names.end());

  DirNames& t = g_tables[dir];
  t.loaded = true;
  t.mtime = dated ? dst.st_mtim : timespec{};
  t.settled = dated && settled_since(dst.st_mtim);
  for (NameRec& r : t.recs) r.present = false;
  std::vector<std::string> fresh;
  std::unordered_map<std::string, int> case_count;
  for (const std::string& n : names) case_count[upper_of(n)]++;
  for (const std::string& n : names) {
    auto it = t.by_host.find(n);
    if (it != t.by_host.end())
      t.recs[it->second].present = true;
    else
      fresh.push_back(n);
  }
  // Valid names without a twin that differs only in case keep their own
  // name, before any generated name is numbered around them.
  std::vector<std::string> rest;
  for (const std::string& n : fresh) {
    std::string u = upper_of(n);
    if (names_valid_83(n.c_str()) && case_count[u] == 1 && !t.by_dos.count(u))
      add_rec(t, n, u);
    else
      rest.push_back(n);
  }
  for (const std::string& n : rest) add_rec(t, n, generate(t, n));
  return 0;
}

static DirNames* table_of(const std::string& dir, bool* fresh) {
  auto it = g_tables.find(dir);
  *fresh = false;
  if (it != g_tables.end() && it->second.loaded) return &it->second;
  int err = names_refresh(dir);
  if (err != 0) {
    errno = err;
    return nullptr;
  }
  *fresh = true;
  return &g_tables[dir];
}

// Whether the directory is known not to have changed since it was read.
static bool unchanged(const std::string& dir, const DirNames& t) {
  struct stat st;
  return t.settled && host_stat(dir.c_str(), &st) == 0 && st.st_mtim.tv_sec == t.mtime.tv_sec &&
         st.st_mtim.tv_nsec == t.mtime.tv_nsec;
}

// After a change made through DOS the table is up to date again.
static void note_own_change(const std::string& dir, DirNames& t) {
  struct stat st;
  if (host_stat(dir.c_str(), &st) == 0)
    t.mtime = st.st_mtim;
  else
    t.settled = false;
}

void names_reset() { g_tables.clear(); }

int names_lookup(const std::string& dir, const char* dos_name, std::string* host_name) {
  bool fresh = false;
  DirNames* t = table_of(dir, &fresh);
  for (;;) {
    if (!t) return errno ? errno : EIO;
    auto it = t->by_dos.find(dos_name);
    if (it != t->by_dos.end()) {
      const NameRec& r = t->recs[it->second];
      struct stat st;
      if (host_lstat(host_join(dir, r.host).c_str(), &st) == 0) {
        *host_name = r.host;
        return 0;
      }
      if (errno != ENOENT) return errno;
    }
    // Not known, or gone since: the directory may have changed on the host.
    if (fresh || unchanged(dir, *t)) return -1;
    int err = names_refresh(dir);
    if (err) return err;
    fresh = true;
  }
}

bool names_short_of(const std::string& dir, const std::string& host_name, char out[13]) {
  bool fresh = false;
  DirNames* t = table_of(dir, &fresh);
  for (;;) {
    if (!t) return false;
    auto it = t->by_host.find(host_name);
    if (it != t->by_host.end()) {
      memcpy(out, t->recs[it->second].dos, 13);
      return true;
    }
    if (fresh || names_refresh(dir) != 0) return false;
    fresh = true;
  }
}

int names_listing(const std::string& dir, std::vector<NamePair>* out) {
  int err = names_refresh(dir);
  if (err) return err;
  DirNames& t = g_tables[dir];
  out->clear();
  for (const NameRec& r : t.recs) {
    if (!r.present) continue;
    NamePair p;
    p.host = r.host;
    memcpy(p.dos, r.dos, 13);
    out->push_back(p);
  }
  std::sort(out->begin(), out->end(),
            [](const NamePair& a, const NamePair& b) { return a.host < b.host; });
  return 0;
}

void names_note(const std::string& dir, const std::string& host_name, const char* dos_name) {
  auto it = g_tables.find(dir);
  if (it == g_tables.end() || !it->second.loaded) return;  // read in full when first needed
  DirNames& t = it->second;
  auto h = t.by_host.find(host_name);
  if (h != t.by_host.end()) {
    t.recs[h->second].present = true;
    note_own_change(dir, t);
    return;
  }
  auto d = t.by_dos.find(dos_name);
  if (d != t.by_dos.end()) {
    // The name was held by an entry that is gone: it passes to the new one.
    NameRec& r = t.recs[d->second];
    if (r.present) return;  // held by a live entry: the next reading numbers the new one
    t.by_host.erase(r.host);
    r.host = host_name;
    r.present = true;
    t.by_host[host_name] = d->second;
    note_own_change(dir, t);
    return;
  }
  add_rec(t, host_name, dos_name);
  note_own_change(dir, t);
}

void names_forget(const std::string& dir, const std::string& host_name) {
  auto it = g_tables.find(dir);
  if (it == g_tables.end()) return;
  DirNames& t = it->second;
  auto h = t.by_host.find(host_name);
  if (h == t.by_host.end()) return;
  // Removed through DOS: its short name is free again. Records are kept in
  // place (indexes stay valid); the host name is cleared.
  NameRec& r = t.recs[h->second];
  t.by_dos.erase(r.dos);
  r.present = false;
  r.dos[0] = 0;
  t.by_host.erase(h);
  r.host.clear();
  t.next_number.clear();  // a number may be free again
  note_own_change(dir, t);
}

void names_forget_dir(const std::string& dir) {
  std::string prefix = dir + "/";
  for (auto it = g_tables.begin(); it != g_tables.end();) {
    if (it->first == dir || it->first.compare(0, prefix.size(), prefix) == 0)
      it = g_tables.erase(it);
    else
      ++it;
  }
}
