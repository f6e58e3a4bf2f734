// 8.3 short names for host entries. Host names that are valid DOS names are
// shown upper-cased; every other name gets a generated name (the forms are
// in short_names.cpp). Each directory keeps a table so that a name once
// handed out stays the same for the whole run and is never handed to
// another host name in it, also after its entry is gone; the programs the
// layer starts get the tables (name_handover.cpp).
//
// A table is kept compact, as big directories are common: the host names
// sit one after another in one block of characters, each record holds the
// offset of its host name and its short name, and the two indexes (by host
// name and by short name) are open hash tables of record numbers.
#include <errno.h>
#include <string.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include "platform/dos_internal.h"
#include "platform/host.h"
#include "platform/name_table.h"
#include "platform/platform_state.h"

namespace name_table {

uint32_t hash_of(const char* s, bool fold) {
  uint32_t h = 2166136261u;
  for (; *s; ++s) {
    h ^= static_cast<unsigned char>(fold ? dos_upper(*s) : *s);
    h *= 16777619u;
  }
  return h;
}

const char* host_of(const DirNames& t, uint32_t rec) { return t.chars.data() + t.recs[rec].host; }
const char* key_of(const DirNames& t, const RecIndex& ix, uint32_t rec) {
  return &ix == &t.by_host ? host_of(t, rec) : t.recs[rec].dos;
}

// The slot of key in ix: where its record sits, or the empty slot ending
// the probe.
size_t slot_of(const DirNames& t, const RecIndex& ix, const char* key, uint32_t hash) {
  size_t mask = ix.slots.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    uint32_t v = ix.slots[i];
    if (v == 0) return i;
    if (v != kGone && strcmp(key_of(t, ix, v - 1), key) == 0) return i;
  }
}

int find_rec(const DirNames& t, const RecIndex& ix, const char* key) {
  if (ix.slots.empty()) return -1;
  uint32_t v = ix.slots[slot_of(t, ix, key, hash_of(key, false))];
  return v == 0 ? -1 : static_cast<int>(v - 1);
}

void put_rec(DirNames& t, RecIndex& ix, uint32_t rec);

// Keeps at most 3/4 of the slots filled (live or gone), so probes stay short.
void make_room(DirNames& t, RecIndex& ix, size_t more) {
  if ((ix.filled + more) * 4 <= ix.slots.size() * 3) return;
  size_t live = 0;
  for (uint32_t v : ix.slots)
    if (v != 0 && v != kGone) ++live;
  size_t size = 16;
  while ((live + more) * 2 > size) size *= 2;
  std::vector<uint32_t> old;
  old.swap(ix.slots);
  ix.slots.assign(size, 0);
  ix.filled = 0;
  for (uint32_t v : old)
    if (v != 0 && v != kGone) put_rec(t, ix, v - 1);
}

void put_rec(DirNames& t, RecIndex& ix, uint32_t rec) {
  make_room(t, ix, 1);
  const char* key = key_of(t, ix, rec);
  uint32_t hash = hash_of(key, false);
  size_t i = slot_of(t, ix, key, hash);
  if (ix.slots[i] == 0) {
    // A new key takes the first slot given up on its probe: a name made
    // and dropped over and over (the temporary name of every copy) would
    // otherwise lengthen its probe by one slot each time.
    size_t mask = ix.slots.size() - 1;
    for (size_t j = hash & mask; j != i; j = (j + 1) & mask) {
      if (ix.slots[j] == kGone) {
        ix.slots[j] = rec + 1;
        return;
      }
    }
    ++ix.filled;
  }
  ix.slots[i] = rec + 1;
}


uint32_t add_chars(DirNames& t, const char* name) {
  uint32_t at = static_cast<uint32_t>(t.chars.size());
  t.chars.insert(t.chars.end(), name, name + strlen(name) + 1);
  return at;
}

// Whether a directory last changed at `mtime` is sure to show a later
// change as a different time: the change must lie further back than the
// file system's time step (a few milliseconds where times carry
// nanoseconds, up to two seconds where they are whole seconds).
long long ns_from(const struct timespec& from, const struct timespec& to) {
  return (static_cast<long long>(to.tv_sec) - from.tv_sec) * 1000000000LL +
         (to.tv_nsec - from.tv_nsec);
}

// The file system's time step as a time read from it suggests.
long long time_step_ns(const struct timespec& mtime) {
  return mtime.tv_nsec != 0 ? 20000000LL : 3000000000LL;
}

bool settled_since(const struct timespec& mtime) {
  struct timespec now;
  if (clock_gettime(CLOCK_REALTIME, &now) != 0) return false;
  return ns_from(mtime, now) > time_step_ns(mtime);
}

bool same_time(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// A look at the directory that found it at `mtime`.
void note_look(DirNames& t, const struct timespec& mtime) {
  t.looked = clock_gettime(CLOCK_REALTIME, &t.looked_at) == 0;
  t.looked_mtime = mtime;
  t.looked_epoch = pc.look_epoch;
}

void note_look(const std::string& dir, const struct stat& st) {
  auto it = pc.name_tables.find(dir);
  if (it != pc.name_tables.end() && it->second.loaded) note_look(it->second, st.st_mtim);
}

// A record for a host name already in t.chars at `host`.
uint32_t add_rec(DirNames& t, uint32_t host, const char* dos, bool generated,
                 const char* stem_key) {
  NameRec r;
  r.host = host;
  size_t len = strnlen(dos, sizeof r.dos - 1);
  memcpy(r.dos, dos, len);
  r.dos[len] = 0;
  r.present = true;
  r.generated = generated;
  t.recs.push_back(r);
  uint32_t index = static_cast<uint32_t>(t.recs.size() - 1);
  put_rec(t, t.by_host, index);
  put_rec(t, t.by_dos, index);
  if (generated) ++t.stems[stem_key ? stem_key : short_stem(t.chars.data() + host).key];
  if (t.fold_built) t.by_fold.emplace(hash_of(t.chars.data() + host, true), index);
  return index;
}

// The first free candidate for a host name that needs a generated name.
void generate(const DirNames& t, const char* host, const ShortStem& stem, bool shared,
              char out[13]) {
  for (long n = 1;; ++n) {
    short_candidate(host, stem, shared, n, out);
    if (find_rec(t, t.by_dos, out) < 0) return;
  }
}

bool same_but_case(const char* a, const char* b) {
  for (; *a && dos_upper(*a) == dos_upper(*b); ++a, ++b) {
  }
  return *a == 0 && *b == 0;
}

// Marks the names (offsets into chars) that have a twin differing from them
// only in case. Only valid 8.3 names are asked about; a twin of one is one too.
void mark_case_twins(const std::vector<char>& chars, const std::vector<uint32_t>& names,
                     const std::vector<uint8_t>& valid, std::vector<uint8_t>* twin) {
  size_t count = 0;
  for (uint8_t v : valid) count += v;
  twin->assign(names.size(), 0);
  if (count < 2) return;
  size_t size = 16;
  while (count * 2 > size) size *= 2;
  std::vector<uint32_t> slots(size, 0);  // position in names + 1
  for (size_t n = 0; n < names.size(); ++n) {
    if (!valid[n]) continue;
    const char* name = chars.data() + names[n];
    for (size_t i = hash_of(name, true) & (size - 1);; i = (i + 1) & (size - 1)) {
      if (slots[i] == 0) {
        slots[i] = static_cast<uint32_t>(n + 1);
        break;
      }
      if (same_but_case(chars.data() + names[slots[i] - 1], name)) {
        (*twin)[slots[i] - 1] = 1;
        (*twin)[n] = 1;
        break;
      }
    }
  }
}

// Reads the directory's names into chars (each ended by a NUL) and their
// offsets, in byte order. 0 or errno.
int read_names(const std::string& dir, std::vector<char>* chars, std::vector<uint32_t>* names,
               struct stat* dst, bool* dated) {
  DIR* d = host_opendir(dir.c_str());
  if (!d) return errno;
  *dated = host_fstat(dirfd(d), dst) == 0;
  for (;;) {
    errno = 0;
    struct dirent* e = host_readdir(d);
    if (!e) break;
    const char* n = e->d_name;
    if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) continue;
    names->push_back(static_cast<uint32_t>(chars->size()));
    chars->insert(chars->end(), n, n + strlen(n) + 1);
  }
  int err = errno;
  host_closedir(d);
  if (err) return err;
  const char* base = chars->data();
  std::sort(names->begin(), names->end(),
            [base](uint32_t a, uint32_t b) { return strcmp(base + a, base + b) < 0; });
  return 0;
}

// Reads the directory again, keeping every short name handed out; `order`
// (when asked for) gets the records of the entries present, in byte order
// of their host names.
int refresh(const std::string& dir, std::vector<uint32_t>* order) {
  std::vector<char> chars;
  std::vector<uint32_t> names;
  struct stat dst;
  bool dated = false;
  int err = read_names(dir, &chars, &names, &dst, &dated);
  if (err) return err;

  DirNames& t = pc.name_tables[dir];
  if (!t.loaded) t.id = ++pc.table_ids;
  t.loaded = true;
  t.mtime = dated ? dst.st_mtim : timespec{};
  t.settled = dated && settled_since(dst.st_mtim);
  if (dated)
    note_look(t, dst.st_mtim);
  else
    t.looked = false;
  t.as_read = true;
  for (NameRec& r : t.recs) r.present = false;

  // The record of each name read, or kNoName for a name new to the table.
  std::vector<uint32_t> rec_of(names.size(), kNoName);
  std::vector<uint8_t> valid(names.size(), 0);
  size_t fresh = 0;
  for (size_t n = 0; n < names.size(); ++n) {
    const char* name = chars.data() + names[n];
    valid[n] = names_valid_83(name);
    int r = find_rec(t, t.by_host, name);
    if (r >= 0) {
      t.recs[static_cast<size_t>(r)].present = true;
      rec_of[n] = static_cast<uint32_t>(r);
    } else {
      ++fresh;
    }
  }
  if (fresh) {
    std::vector<uint8_t> twin;
    mark_case_twins(chars, names, valid, &twin);
    // A table read for the first time takes the characters just read.
    bool take_all = t.recs.empty() && t.chars.empty();
    if (take_all) {
      t.chars.swap(chars);
      t.recs.reserve(names.size());
    }
    const char* from = take_all ? t.chars.data() : chars.data();
    auto host_at = [&](size_t n) {
      return take_all ? names[n] : add_chars(t, from + names[n]);
    };
    make_room(t, t.by_host, fresh);
    make_room(t, t.by_dos, fresh);
    // Valid names without a twin that differs only in case keep their own
    // name, before any generated name is numbered around them.
    std::vector<uint32_t> rest;
    for (size_t n = 0; n < names.size(); ++n) {
      if (rec_of[n] != kNoName) continue;
      if (valid[n] && !twin[n]) {
        char u[13];  // a valid 8.3 name has at most 12 characters
        const char* h = from + names[n];
        size_t i = 0;
        for (; h[i] && i < sizeof u - 1; ++i) u[i] = dos_upper(h[i]);
        u[i] = 0;
        if (find_rec(t, t.by_dos, u) < 0) {
          rec_of[n] = add_rec(t, host_at(n), u, false);
          continue;
        }
      }
      rest.push_back(static_cast<uint32_t>(n));
    }
    // A stem is shared when more than one name has it: among the new names,
    // or with a name the table has given a generated name already.
    std::vector<ShortStem> stems;
    stems.reserve(rest.size());
    std::unordered_map<std::string, uint32_t> fresh_stems;
    for (uint32_t n : rest) {
      stems.push_back(short_stem(from + names[n]));
      ++fresh_stems[stems.back().key];
    }
    for (size_t i = 0; i < rest.size(); ++i) {
      uint32_t n = rest[i];
      uint32_t host = host_at(n);
      const ShortStem& stem = stems[i];
      bool shared = fresh_stems[stem.key] > 1 || t.stems.count(stem.key) != 0;
      char dos[13];
      generate(t, t.chars.data() + host, stem, shared, dos);
      rec_of[n] = add_rec(t, host, dos, true, stem.key);
    }
  }
  t.listing_held = true;
  if (order) *order = rec_of;
  t.listing.swap(rec_of);
  return 0;
}

DirNames* table_of(const std::string& dir, bool* fresh) {
  auto it = pc.name_tables.find(dir);
  *fresh = false;
  if (it != pc.name_tables.end() && it->second.loaded) return &it->second;
  int err = refresh(dir, nullptr);
  if (err != 0) {
    errno = err;
    return nullptr;
  }
  *fresh = true;
  return &pc.name_tables[dir];
}

bool unchanged(const std::string& dir, const DirNames& t, const struct stat* known) {
  if (!t.settled) return false;
  struct stat st;
  if (!known) {
    if (host_stat(dir.c_str(), &st) != 0) return false;
    note_look(dir, st);
    known = &st;
  }
  return known->st_mtim.tv_sec == t.mtime.tv_sec && known->st_mtim.tv_nsec == t.mtime.tv_nsec;
}

bool held_stat(const std::string& path, struct stat* st) {
  if (!pc.held_stats.on) return false;
  auto it = pc.held_stats.by_path.find(path);
  if (it == pc.held_stats.by_path.end()) return false;
  *st = it->second;
  return true;
}

// Only a directory's own stat is held (a link's would not follow changes).
void hold_stat(const std::string& path, const struct stat& st) {
  if (pc.held_stats.on && S_ISDIR(st.st_mode)) pc.held_stats.by_path[path] = st;
}

// Whether `mtime`, the directory's time just after a change of ours
// (finished by `done`), can be that change's own: not before the table's
// time nor before the look that came before the change (less the file
// system's time step), and not after the change was done. A host change
// after ours would show a later time; one setting an older time, an
// earlier one.
bool own_time(const DirNames& t, const struct timespec& mtime, const struct timespec& done) {
  const long long step = time_step_ns(mtime);
  return ns_from(t.mtime, mtime) >= 0 && ns_from(t.looked_at, mtime) >= -step &&
         ns_from(mtime, done) >= 0;
}

// After a change made through DOS the table is up to date again, if
// nothing else can have changed the directory meanwhile: the last look
// before the change found the table's time, and the time after it is the
// change's own. Otherwise the table is read again when next needed.
void note_own_change(const std::string& dir, DirNames& t) {
  struct timespec done;
  const bool seen = t.looked && t.looked_epoch == pc.look_epoch && t.settled &&
                    same_time(t.looked_mtime, t.mtime) &&
                    clock_gettime(CLOCK_REALTIME, &done) == 0;
  t.looked = false;  // the next change needs a look of its own
  struct stat st;
  if (seen && host_stat(dir.c_str(), &st) == 0 && own_time(t, st.st_mtim, done)) {
    t.mtime = st.st_mtim;
    auto held = pc.held_stats.by_path.find(dir);
    if (held != pc.held_stats.by_path.end()) held->second = st;
  } else {
    t.settled = false;
    pc.held_stats.by_path.erase(dir);
  }
}


}  // namespace name_table

using namespace name_table;

bool names_is_device(const char* name) {
  char base[9];
  size_t n = 0;
  while (name[n] && name[n] != '.' && n < 8) {
    base[n] = dos_upper(name[n]);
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
    if (!dos_name_char(static_cast<unsigned char>(*p))) return false;
    if (dot)
      ++ext;
    else
      ++base;
  }
  if (base < 1 || base > 8 || ext > 3 || (dot && ext == 0)) return false;
  return !names_is_device(name);
}

int names_refresh(const std::string& dir) {
  names_inherit();
  return refresh(dir, nullptr);
}

void names_reset() {
  pc.name_tables.clear();
  names_handover_reset();
}

int names_lookup(const std::string& dir, const char* dos_name, std::string* host_name,
                 struct stat* found, const struct stat* dir_st) {
  names_inherit();
  bool fresh = false;
  DirNames* t = table_of(dir, &fresh);
  host_name->clear();
  for (;;) {
    if (!t) return errno ? errno : EIO;
    int r = find_rec(*t, t->by_dos, dos_name);
    if (r >= 0) {
      const char* host = host_of(*t, static_cast<uint32_t>(r));
      // Gone from a directory that is as its table has it: not looked for.
      if (!t->recs[static_cast<size_t>(r)].present && dir_st && unchanged(dir, *t, dir_st)) {
        *host_name = host;
        return -1;
      }
      const std::string full = host_join(dir, host);
      struct stat st;
      const bool held = held_stat(full, &st);
      if (held || host_lstat(full.c_str(), &st) == 0) {
        if (!held && S_ISDIR(st.st_mode)) note_look(full, st);
        hold_stat(full, st);
        *host_name = host;
        if (found) *found = st;
        return 0;
      }
      if (errno != ENOENT) return errno;
      // Gone, and known to be (read just now, or the directory is as the
      // table has it: removed through DOS, not renamed on the host).
      if (fresh || unchanged(dir, *t, dir_st)) {
        // Gone: the name stays its host name's for the run and reaches nothing.
        *host_name = host;
        return -1;
      }
    } else if (fresh || unchanged(dir, *t, dir_st)) {
      return -1;  // not known, and the directory has not changed on the host
    }
    // Read again: the directory itself may be gone, or have new entries.
    int err = refresh(dir, nullptr);
    if (err) return err;
    fresh = true;
  }
}


bool names_short_of(const std::string& dir, const std::string& host_name, char out[13]) {
  names_inherit();
  bool fresh = false;
  DirNames* t = table_of(dir, &fresh);
  for (;;) {
    if (!t) return false;
    int r = find_rec(*t, t->by_host, host_name.c_str());
    if (r >= 0) {
      memcpy(out, t->recs[static_cast<size_t>(r)].dos, 13);
      return true;
    }
    if (fresh || refresh(dir, nullptr) != 0) return false;
    fresh = true;
  }
}

int names_listing(const std::string& dir, std::vector<uint32_t>* order, uint32_t* table) {
  names_inherit();
  auto it = pc.name_tables.find(dir);
  if (it != pc.name_tables.end() && it->second.loaded && it->second.as_read &&
      unchanged(dir, it->second)) {
    // Read already, and no entry has come or gone on the host since: the
    // table's present entries are the directory.
    DirNames& t = it->second;
    if (t.listing_held) {
      *order = t.listing;  // the order the reading found
      *table = t.id;
      return 0;
    }
    order->clear();
    for (uint32_t i = 0; i < t.recs.size(); ++i)
      if (t.recs[i].present) order->push_back(i);
    std::sort(order->begin(), order->end(), [&t](uint32_t a, uint32_t b) {
      return strcmp(host_of(t, a), host_of(t, b)) < 0;
    });
    *table = t.id;
    return 0;
  }
  int err = refresh(dir, order);
  if (err) return err;
  *table = pc.name_tables[dir].id;
  return 0;
}

bool names_entry(const std::string& dir, uint32_t table, uint32_t rec, const char** host,
                 const char** dos) {
  auto it = pc.name_tables.find(dir);
  if (it == pc.name_tables.end() || it->second.id != table) return false;
  const DirNames& t = it->second;
  if (rec >= t.recs.size()) return false;
  *host = host_of(t, rec);
  *dos = t.recs[rec].dos;
  return true;
}

void names_note(const std::string& dir, const std::string& host_name, const char* dos_name) {
  names_inherit();
  auto it = pc.name_tables.find(dir);
  if (it == pc.name_tables.end() || !it->second.loaded) return;  // read in full when first needed
  DirNames& t = it->second;
  t.as_read = false;
  int h = find_rec(t, t.by_host, host_name.c_str());
  if (h >= 0) {
    // Its host name came back: it has its name of before again.
    t.recs[static_cast<size_t>(h)].present = true;
    note_own_change(dir, t);
    return;
  }
  // A name held by another host name, also one that is gone, is never
  // passed on: the next reading gives the new entry a name of its own.
  if (find_rec(t, t.by_dos, dos_name) >= 0) {
    // Not stamped: the directory's new time sends the next look to a reading.
    t.looked = false;
    return;
  }
  bool generated = strcmp(dos_name, host_name.c_str()) != 0 &&
                   !(names_valid_83(host_name.c_str()) && same_but_case(host_name.c_str(), dos_name));
  add_rec(t, add_chars(t, host_name.c_str()), dos_name, generated);
  note_own_change(dir, t);
}

void names_forget(const std::string& dir, const std::string& host_name, bool stamp) {
  auto it = pc.name_tables.find(dir);
  if (it == pc.name_tables.end()) return;
  DirNames& t = it->second;
  t.as_read = false;
  int h = find_rec(t, t.by_host, host_name.c_str());
  if (h < 0) {
    if (stamp) t.looked = false;  // as in names_note: left to the next reading
    return;
  }
  // Removed through DOS: the record stays, so that its short name stays
  // reserved for its host name for the rest of the run.
  t.recs[static_cast<size_t>(h)].present = false;
  if (stamp) note_own_change(dir, t);
}

void names_hold_dir_stats(bool on) {
  pc.held_stats.on = on;
  pc.held_stats.by_path.clear();
  ++pc.look_epoch;
}

void names_new_lookups() {
  if (!pc.held_stats.on) ++pc.look_epoch;
}

void names_looked_at(const std::string& dir, const struct stat& st) { note_look(dir, st); }

void names_forget_dir(const std::string& dir) {
  pc.held_stats.by_path.clear();
  std::string prefix = dir + "/";
  for (auto it = pc.name_tables.begin(); it != pc.name_tables.end();) {
    if (it->first == dir || it->first.compare(0, prefix.size(), prefix) == 0)
      it = pc.name_tables.erase(it);
    else
      ++it;
  }
}

