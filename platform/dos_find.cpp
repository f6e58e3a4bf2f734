// Find first / find next over the caller's 43-byte search area. The
// reserved bytes hold the drive, the high half of the size, the search's
// slot and generation and the position of the next entry; the slot holds
// the search order of the directory's entries, taken at find first, as
// record numbers of the directory's short-name table. In a big directory
// the entries are read ahead in blocks, by a few threads at once, each
// entry asked for by its name in the open directory: the host answers each
// call slowly, but many calls side by side.
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <string.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "platform/dos_internal.h"
#include "platform/host.h"
#include "platform/platform_state.h"

namespace {

// Entries read ahead at a time, and the fewest worth the threads.
constexpr uint32_t kAheadBlock = 4096;
constexpr uint32_t kAheadMin = 64;
constexpr uint32_t kAheadChunk = 32;  // entries a thread takes at a time
constexpr unsigned kAheadThreads = 8;
// Entries that make one more thread worth its cost: a thread costs more to
// start and to share the process's tables with than a few hundred entries
// take to read, so small directories are read on one.
constexpr size_t kEntriesPerHelper = 1024;

void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

int pick_slot() {
  int best = 0;
  for (int i = 0; i < kSearchSlots; ++i) {
    if (!pc.searches[i].used) return i;
    if (pc.searches[i].last_use < pc.searches[best].last_use) best = i;
  }
  return best;  // the search least recently used gives way
}

void free_slot(DirSearch& s) {
  s.used = false;
  std::vector<uint32_t>().swap(s.order);
  std::string().swap(s.single_host);
  std::string().swap(s.path);
  s.single = false;
  s.dir.clear();
  std::vector<EntryAhead>().swap(s.ahead);
  s.ahead_from = -1;
}

uint32_t entry_count(const DirSearch& s) {
  return s.single ? 1 : static_cast<uint32_t>(s.order.size());
}

// What the search area shows for the label, "." and "..".
int leading_entries(const DirSearch& s) {
  if (!s.root) return 2;
  return pc.drives[s.drive].label[0] ? 1 : 0;
}

void label_name(const char* label, char out[13]) {
  size_t n = strlen(label);
  if (n <= 8)
    snprintf(out, 13, "%s", label);
  else
    snprintf(out, 13, "%.8s.%s", label, label + 8);
}

// A pattern of eleven '?' (*.*) matches every name: no name need be formed.
bool matches_all(const char pattern[11]) { return memcmp(pattern, "???????????", 11) == 0; }

bool wanted(uint8_t attr, uint8_t mask) {
  if (mask == DOS_ATTR_LABEL) return attr & DOS_ATTR_LABEL;  // the label alone
  if (attr & DOS_ATTR_LABEL) return mask & DOS_ATTR_LABEL;
  uint8_t special = attr & (DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM | DOS_ATTR_DIR);
  return (special & ~mask) == 0;
}

// Reads what the host says of the entries `hosts` (nullptr: skipped) into
// out, taking kAheadChunk entries at a time from `next`. Runs on several
// threads at once: it touches nothing but its arguments.
void read_ahead_part(int dir_fd, const std::string& dir, const std::vector<const char*>& hosts,
                     std::vector<EntryAhead>& out, std::atomic<size_t>& next) {
  // The directory's path and its '/' stay at the front of path; each
  // entry's name goes after them.
  char path[PATH_MAX];
  size_t front = dir.size();
  if (front >= sizeof path) front = sizeof path;  // no name fits: each asked for when taken
  memcpy(path, dir.data(), front);
  if (front < sizeof path && dir != "/") path[front++] = '/';
  for (;;) {
    size_t from = next.fetch_add(kAheadChunk, std::memory_order_relaxed);
    if (from >= hosts.size()) return;
    size_t to = std::min(hosts.size(), from + kAheadChunk);
    for (size_t i = from; i < to; ++i) {
      EntryAhead& a = out[i];
      if (!hosts[i]) continue;
      size_t len = strlen(hosts[i]);
      if (front + len >= sizeof path) {
        a.state = 0;  // asked for when taken, with its full path
        continue;
      }
      memcpy(path + front, hosts[i], len + 1);
      struct stat lst, st;
      if (host_fstatat(dir_fd, hosts[i], &lst, AT_SYMLINK_NOFOLLOW) != 0) continue;  // gone
      a.attr = host_dos_attr_at(dir_fd, hosts[i], path, lst, &st, &a.size);
      a.mtime = st.st_mtime;
      a.state = 1;
    }
  }
}

// Reads ahead the entries from position `at` of the search's order that
// match its pattern.
void read_ahead(DirSearch& s, uint32_t at) {
  uint32_t end = static_cast<uint32_t>(std::min<size_t>(s.order.size(), at + size_t{kAheadBlock}));
  std::vector<const char*> hosts(end - at, nullptr);
  s.ahead.assign(end - at, EntryAhead{0, 0, 0, 2});
  s.ahead_from = at;
  // The directory is open while its block is read (never longer, so that
  // a search left half done holds no drive busy).
  int dir_fd = host_open(s.dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC, 0);
  if (dir_fd < 0) {
    for (EntryAhead& a : s.ahead) a.state = 0;  // each asked for when taken
    return;
  }
  size_t wanted = 0;
  bool every = matches_all(s.pattern);
  for (uint32_t i = at; i < end; ++i) {
    const char* host;
    const char* dos;
    if (!names_entry(s.dir, s.table, s.order[i], &host, &dos)) continue;
    char fcb[11];
    if (!every) {
      dos_fcb_form(dos, fcb);
      if (!dos_fcb_match(s.pattern, fcb)) continue;
    }
    hosts[i - at] = host;
    ++wanted;
  }
  std::atomic<size_t> next{0};
  unsigned cpus = std::max(1u, std::min(std::thread::hardware_concurrency(), kAheadThreads));
  size_t helpers = std::min<size_t>(cpus - 1, wanted / kEntriesPerHelper);
  std::vector<std::thread> threads;
  // The helpers take no signals: the program's handlers run where it expects.
  sigset_t all, old;
  sigfillset(&all);
  bool masked = helpers > 0 && pthread_sigmask(SIG_SETMASK, &all, &old) == 0;
  for (size_t i = 0; i < helpers; ++i) {
    try {
      threads.emplace_back(read_ahead_part, dir_fd, std::cref(s.dir), std::cref(hosts),
                           std::ref(s.ahead), std::ref(next));
    } catch (...) {
      break;  // no more threads to be had: fewer do the work
    }
  }
  if (masked) pthread_sigmask(SIG_SETMASK, &old, nullptr);
  read_ahead_part(dir_fd, s.dir, hosts, s.ahead, next);
  for (std::thread& t : threads) t.join();
  host_close(dir_fd);
}

// What was read ahead of the entry at position `at`; nullptr when it is to
// be asked for now.
const EntryAhead* ahead_of(DirSearch& s, uint32_t at) {
  if (s.single) return nullptr;
  int64_t from = s.ahead_from;
  if (from < 0 || at < from || at >= from + static_cast<int64_t>(s.ahead.size())) {
    // Worth it for many entries, and only while no fault plan counts calls.
    if (s.order.size() - at < kAheadMin || host_faults_armed()) return nullptr;
    read_ahead(s, at);
  }
  const EntryAhead& a = s.ahead[static_cast<size_t>(at - s.ahead_from)];
  return a.state == 0 ? nullptr : &a;
}

// Asks the host for one entry; false when it is gone.
bool read_one(DirSearch& s, const char* host, uint8_t* attr, uint64_t* size, struct stat* st) {
  s.path.assign(s.dir);  // the buffer is kept from entry to entry
  if (s.path.empty() || s.path.back() != '/') s.path += '/';
  s.path += host;
  struct stat lst;
  if (host_fstatat(AT_FDCWD, s.path.c_str(), &lst, AT_SYMLINK_NOFOLLOW) != 0)
    return false;  // gone since find first
  *attr = host_dos_attr_at(AT_FDCWD, host, s.path.c_str(), lst, st, size);
  return true;
}

// Fills the search area with entry `index` of the search when it is
// wanted and matches; false to go on with the next one. With alone, the
// host is asked for this entry only.
bool take(DirSearch& s, uint32_t index, DosFindData* dta, bool alone) {
  char name[13];
  char fcb[11];
  uint8_t attr;
  uint64_t size = 0;
  struct stat st;
  int lead = leading_entries(s);
  if (static_cast<int>(index) < lead && s.root) {
    // The volume label, matched as its 11 characters.
    const char* label = pc.drives[s.drive].label;
    memset(fcb, ' ', sizeof fcb);
    memcpy(fcb, label, strlen(label));
    if (!dos_fcb_match(s.pattern, fcb)) return false;
    label_name(label, name);
    attr = DOS_ATTR_LABEL;
    if (host_stat(s.dir.c_str(), &st) != 0) return false;
  } else if (static_cast<int>(index) < lead) {
    snprintf(name, sizeof name, "%s", index == 0 ? "." : "..");
    dos_fcb_form(name, fcb);
    if (!dos_fcb_match(s.pattern, fcb)) return false;
    attr = DOS_ATTR_DIR;
    std::string p = index == 0 ? s.dir : host_join(s.dir, "..");
    if (host_stat(p.c_str(), &st) != 0) return false;
  } else {
    uint32_t at = index - static_cast<uint32_t>(lead);
    const char* host = s.single_host.c_str();
    const char* dos = s.single_dos;
    if (!s.single && !names_entry(s.dir, s.table, s.order[at], &host, &dos)) return false;
    memcpy(name, dos, sizeof name);
    if (!matches_all(s.pattern)) {
      dos_fcb_form(name, fcb);
      if (!dos_fcb_match(s.pattern, fcb)) return false;
    }
    if (const EntryAhead* a = alone ? nullptr : ahead_of(s, at)) {
      if (a->state != 1) return false;  // gone
      attr = a->attr;
      size = a->size;
      st.st_mtime = a->mtime;
    } else if (!read_one(s, host, &attr, &size, &st)) {
      return false;
    }
  }
  if (!wanted(attr, s.mask)) return false;
  dta->attr = attr;
  dos_pack_time(st.st_mtime, &dta->date, &dta->time);
  dta->size = static_cast<uint32_t>(size);
  put32(dta->reserved + 1, static_cast<uint32_t>(size >> 32));
  memset(dta->name, 0, sizeof dta->name);
  memcpy(dta->name, name, strlen(name));
  return true;
}

// The next entry from `index`. The first one of a search is asked for
// alone: a search that takes one entry (whether a directory can be read at
// all) then costs one look, and entries are read ahead only for a search
// that goes on.
int step(DirSearch& s, DosFindData* dta, uint32_t index, bool first) {
  uint32_t total = entry_count(s) + static_cast<uint32_t>(leading_entries(s));
  s.last_use = ++pc.search_clock;
  while (index < total) {
    if (take(s, index++, dta, first)) {
      put32(dta->reserved + 9, index);
      return DOS_OK;
    }
  }
  free_slot(s);
  return DOS_ENMFILE;
}

}  // namespace

uint64_t dos_find_size(const DosFindData* dta) {
  return static_cast<uint64_t>(dta->size) | (static_cast<uint64_t>(get32(dta->reserved + 1)) << 32);
}

int dos_find_first(DosFindData* dta, const char* pattern, uint8_t attr_mask) {
  DosPath r;
  if (int device = dos_device_of(pattern)) {
    int err = device_resolve(pattern, &r);
    if (!err) device_find_entry(device, dta);
    return err;
  }
  int err = dos_resolve(pattern, &r, true);
  if (err) return err;
  int slot = pick_slot();
  DirSearch& s = pc.searches[slot];
  free_slot(s);
  dos_fcb_form(r.dos_name, s.pattern);
  if (!memchr(s.pattern, '?', sizeof s.pattern) && strcmp(r.dos_name, ".") && strcmp(r.dos_name, "..")) {
    // One name: looked up in the directory's table instead of a full reading.
    err = names_lookup(r.dir, r.dos_name, &s.single_host, nullptr,
                       r.dir_st_known ? &r.dir_st : nullptr);
    struct stat twin;
    const std::string reserved = s.single_host;
    if (err < 0 && names_new_entry(r.dir, r.dos_name, reserved, nullptr, &s.single_host, &twin,
                                   r.dir_st_known ? &r.dir_st : nullptr))
      err = 0;  // a host entry of the new name but for case: the name is taken
    if (err == 0) {
      s.single = true;
      memcpy(s.single_dos, r.dos_name, sizeof s.single_dos);
    } else if (err < 0) {
      err = 0;
    }
  } else {
    err = names_listing(r.dir, &s.order, &s.table);
  }
  if (err) {
    free_slot(s);
    return dos_fail(err, r.drive, ErrAt::parent);
  }
  s.used = true;
  s.generation = ++pc.search_generation;
  s.drive = r.drive;
  s.root = r.dos_dir.empty();
  s.mask = attr_mask;
  s.dir = r.dir;
  memset(dta->reserved, 0, sizeof dta->reserved);
  dta->reserved[0] = static_cast<uint8_t>(r.drive + 1);
  put32(dta->reserved + 5, static_cast<uint32_t>(slot) | (s.generation << 8));
  dta->reserved[13] = attr_mask;
  return step(s, dta, 0, true);
}

int dos_find_next(DosFindData* dta) {
  uint32_t token = get32(dta->reserved + 5);
  int slot = static_cast<int>(token & 0xFF);
  if (slot >= kSearchSlots) return DOS_ENMFILE;
  DirSearch& s = pc.searches[slot];
  if (!s.used || (s.generation & 0xFFFFFF) != (token >> 8)) return DOS_ENMFILE;
  return step(s, dta, get32(dta->reserved + 9), false);
}
