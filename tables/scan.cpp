// Reading directories into the tables.
#include "tables/scan.h"

#include <cstring>

#include "dos/dos_services.h"
#include "dos/fatal.h"
#include "platform/dos.h"
#include "tables/afn.h"
#include "tables/drives.h"
#include "tables/tables.h"
#include "tables/tables_state.h"
#include "dos/dos_state.h"

namespace {

// Sets a bit of tables_full; the first table to fill is to be told.
void tables_filled(int16_t bit) {
  if (tables.tables_full == 0) tables.fill_untold = true;
  tables.tables_full = static_cast<int16_t>(tables.tables_full | bit);
}

// Drives that have directories in the table (distinct drive letters).
void count_drives() {
  uint32_t seen = 0;
  for (const DirEntry* d = tables.dir_first; d && d < tables.dir_end; ++d) {
    if (!d->path || (d->flags & DIR_DROPPED)) continue;
    char c = dos_upper(d->path[0]);
    if (c >= 'A' && c <= 'Z') seen |= 1u << (c - 'A');
  }
  int n = 0;
  for (; seen; seen &= seen - 1) ++n;
  tables.drives_in_use = static_cast<int16_t>(n);
}

// Length of parent\name.ext once blanks, a doubled backslash and an empty
// extension are left out; 0 when the parts are missing.
size_t joined_length(const char* parent, const char* name, const char* ext) {
  if (!parent) return 0;
  size_t n = strnlen(parent, 256);
  bool slash = n > 0 && parent[n - 1] == '\\';
  size_t name_len = 0, ext_len = 0;
  for (int i = 0; name && i < 8 && name[i]; ++i)
    if (name[i] != ' ') ++name_len;
  for (int i = 0; ext && i < 3 && ext[i]; ++i)
    if (ext[i] != ' ') ++ext_len;
  if (name_len == 0 && ext_len == 0) return n;
  return n + (slash ? 0 : 1) + name_len + (ext_len ? 1 + ext_len : 0);
}

// ---- Links back up the tree ------------------------------------------------

// Order-independent fingerprint of a directory's entries in the file table.
struct Listing {
  int32_t dir_no = 0;
  int32_t count = 0;
  uint64_t sum = 0;
  uint64_t mix = 0;
};

uint64_t entry_hash(const FileEntry* e, uint64_t seed) {
  uint64_t h = seed;
  auto feed = [&h](uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
      h ^= (v >> (8 * i)) & 0xFF;
      h *= 0x100000001B3ULL;
    }
  };
  for (int i = 0; i < 8; ++i) feed(static_cast<unsigned char>(e->name[i]), 1);
  for (int i = 0; i < 3; ++i) feed(static_cast<unsigned char>(e->ext[i]), 1);
  feed(e->attr, 1);
  feed(e->date, 2);
  feed(e->time, 2);
  feed(e->size_kb, 8);
  feed(e->size_rem, 2);
  return h;
}

bool read_to_end(const DirEntry* d) { return d->files_found >= 0 && !(d->flags & DIR_UNREAD); }

// a is a directory above d: its path followed by "\" starts d's path.
bool is_above(const DirEntry* a, const DirEntry* d) {
  if (!a->path || !d->path || a == d) return false;
  size_t n = std::strlen(a->path);
  if (n == 0 || n >= std::strlen(d->path) || std::strncmp(a->path, d->path, n) != 0) return false;
  return a->path[n - 1] == '\\' || d->path[n] == '\\';
}

// Levels of the same one-entry listing above a directory before it counts as
// a link back up the tree.
constexpr int kSingleEntryRepeats = 3;

// True when d, just read, lists exactly the same entries as a directory
// above it that was read to its end: d is that directory again, reached
// through a link, and following it would repeat the tree without end.
bool repeats_a_parent(const DirEntry* d) {
  if (!read_to_end(d) || !tables.file_first || !tables.file_end) return false;
  constexpr int kMaxAbove = kMaxPathLen / 2 + 1;  // every level adds at least "\X"
  Listing above[kMaxAbove];
  int n_above = 0;
  for (const DirEntry* a = tables.dir_first; a < tables.dir_end && n_above < kMaxAbove; ++a) {
    if (a->flags & DIR_DROPPED || !read_to_end(a) || !is_above(a, d)) continue;
    if (a->files_found != d->files_found || a->files_listed != d->files_listed ||
        a->total_bytes != d->total_bytes)
      continue;
    above[n_above++].dir_no = a->dir_no;
  }
  if (n_above == 0) return false;

  Listing mine;
  for (const FileEntry* e = tables.file_first; e < tables.file_end; ++e) {
    if (e->erased) continue;
    Listing* l = nullptr;
    if (e->dir_no == d->dir_no) {
      l = &mine;
    } else {
      for (int i = 0; i < n_above && !l; ++i)
        if (above[i].dir_no == e->dir_no) l = &above[i];
    }
    if (!l) continue;
    ++l->count;
    l->sum += entry_hash(e, 0xCBF29CE484222325ULL);
    l->mix ^= entry_hash(e, 0x84222325CBF29CE4ULL);
  }
  if (mine.count == 0) return false;
  int same = 0;
  for (int i = 0; i < n_above; ++i)
    if (above[i].count == mine.count && above[i].sum == mine.sum && above[i].mix == mine.mix)
      ++same;
  // A listing of one entry can honestly repeat (a/a/a made in one go shows
  // the same single entry at each level); only a chain of such repeats is
  // taken for a link. Two entries or more repeat only through a link.
  return same >= (mine.count >= 2 ? 1 : kSingleEntryRepeats);
}

// Takes back the reading of d: its entries leave the file table and the
// subdirectory records it added (from added_from to the end) leave the
// directory table; d stays as a directory not read yet.
void take_back(DirEntry* d, DirEntry* added_from) {
  while (tables.dir_end > added_from) {
    DirEntry* r = tables.dir_end - 1;
    if (r->path) pool_remove(r);
    std::memset(static_cast<void*>(r), 0, sizeof *r);
    tables.dir_end = r;
    --tables.dir_count;
  }
  tables.dir_cur = tables.dir_end;
  drop_files(d);
  compact_files();
  tables.file_cur = tables.file_end;
  d->files_found = -2;
}

}  // namespace

bool add_directory_term(char* term) {
  if (!term) return false;
  bool path_mark = false, wildcard = false;
  for (char* p = term; *p; ++p) {
    if (*p == '\\') {
      path_mark = true;
    } else if (*p == ':') {
      path_mark = true;
    } else if (*p == '*' || *p == '?') {
      wildcard = true;
    } else {
      *p = dos_upper(*p);
    }
  }
  if (path_mark && wildcard) return false;
  if (wildcard) {
    add_afn(term, 0);
    return true;
  }
  // A term longer than any DOS path cannot name a directory.
  if (strnlen(term, 200) >= 200) return false;

  // resolve_target takes a path without a drive as one on the current drive.
  char full[512];
  full[0] = '\0';
  if (resolve_target(term, full) != Resolved::kDirectory) return false;
  full[sizeof full - 1] = '\0';
  char drive_letter = dos_upper(full[0]);
  if (drive_letter < 'A' || drive_letter > 'Z' || full[1] != ':') return false;
  if (!tables.dir_first || !tables.dir_end || tables.dir_end >= tables.dir_first + tables.sizes.dir_records) return false;

  DirEntry* d = tables.dir_end;
  std::memset(static_cast<void*>(d), 0, sizeof *d);
  d->path = pool_add(full, 1);
  d->path_len = static_cast<int16_t>(std::strlen(d->path));
  d->drive = static_cast<int16_t>(dos_upper(d->path[0]) - 'A' + 1);
  d->flags = DIR_UNREAD;
  if (reading_filtered()) d->flags |= DIR_FILTERED;
  d->dir_no = ++tables.last_dir_no;
  d->files_found = -2;
  ++tables.dir_count;
  tables.dir_end = d + 1;
  tables.dir_cur = tables.dir_end;
  count_drives();
  return true;
}

bool take_fill_notice() {
  const bool untold = tables.fill_untold;
  tables.fill_untold = false;
  return untold;
}

bool reading_filtered() { return tables.afn_count > 0 || tables.opt_backup; }

void read_directory(DirEntry* dir, const ReadRequest& how) {
  if (!dir || !dir->path || !tables.file_first) return;
  // The search pattern is the path and \*.* in full: a pattern cut to the
  // longest path would name the directory itself rather than its entries.
  char pattern[kMaxPathLen + 8];
  size_t n = strnlen(dir->path, kMaxPathLen);
  std::memcpy(pattern, dir->path, n);
  if (n == 0 || pattern[n - 1] != '\\') pattern[n++] = '\\';
  std::memcpy(pattern + n, "*.*", 4);
  pattern[0] = dos_upper(pattern[0]);

  dir->files_found = 0;
  dir->total_bytes = 0;
  dir->files_listed = 0;
  // New entries go behind the used part of the file table.
  if (tables.file_end) tables.file_cur = tables.file_end;

  DirEntry* outer = tables.reading_dir;
  tables.reading_dir = dir;
  // A search the device failed ends the reading; the recorded drive error
  // is told by the next check.
  if (find_first_in(dir, pattern) != FindOutcome::kNone && search_holds_entry()) {
    take_entry(dir, dos.search_area, how);
    while (tables.tables_full == 0 && find_next_in(dir) != FindOutcome::kNone &&
           search_holds_entry())
      take_entry(dir, dos.search_area, how);
  }
  tables.reading_dir = outer;
}

FindOutcome find_first_in(DirEntry* dir, const char* pattern) {
  const FindOutcome found = find_first(pattern);
  if (found == FindOutcome::kNone && dir) dir->flags &= static_cast<uint8_t>(~DIR_UNREAD);
  return found;
}

FindOutcome find_next_in(DirEntry* dir) {
  const FindOutcome found = find_next();
  if (found == FindOutcome::kNone && dir) dir->flags &= static_cast<uint8_t>(~DIR_UNREAD);
  return found;
}

void take_entry(DirEntry* dir, const DosFindData& found, const ReadRequest& how) {
  if (!dir || !tables.file_cur || !tables.file_limit) return;
  if (tables.tables_full & kFileTableFull) return;
  if (dir->flags & DIR_DROPPED) return;

  char name[13];
  std::memcpy(name, found.name, sizeof name);
  name[sizeof name - 1] = '\0';
  if (name[0] == '.' || name[0] == '\0') return;

  if (found.attr & DOS_ATTR_LABEL) {
    if (tables.drive_table && dir->drive >= 1 && dir->drive < kDriveRecords) {
      char* label = tables.drive_table[dir->drive].label;
      std::memset(label, 0, sizeof tables.drive_table[dir->drive].label);
      std::strncpy(label, name, sizeof tables.drive_table[dir->drive].label - 1);
    }
    return;
  }

  bool is_dir = found.attr & DOS_ATTR_DIR;
  bool taken;
  if (tables.opt_backup)
    taken = (found.attr & DOS_ATTR_ARCHIVE) || (tables.afn_count && afn_match(name, 0));
  else
    taken = !tables.afn_count || afn_match(name, 0);
  if (how.take_all || is_dir) taken = true;
  if (!is_dir) ++dir->files_found;
  if (!taken) return;

  // Keep at least one zero record behind the used part.
  if (tables.file_limit - tables.file_cur < 2) {
    FileEntry* room = make_room();
    if (!room || tables.file_limit - room < 2) {
      tables_filled(kFileTableFull);
      dir->files_found = -1;
      return;
    }
    tables.file_cur = room;
  }

  FileEntry* e = tables.file_cur;
  std::memset(static_cast<void*>(e), 0, sizeof *e);
  if (tables.file_zero_from && tables.file_zero_from <= e) tables.file_zero_from = e + 1;
  ++tables.file_count;
  e->attr = found.attr;
  if (!is_dir) {
    uint64_t size = dos_find_size(&found);
    ++dir->files_listed;
    dir->total_bytes += static_cast<int64_t>(size);
    set_size(e, size);
  }

  // NAME.EXT into the 8 and 3 places.
  const char* dot = std::strchr(name, '.');
  size_t base_len = dot ? static_cast<size_t>(dot - name) : std::strlen(name);
  std::memcpy(e->name, name, base_len < 8 ? base_len : 8);
  size_t ext_len = dot ? std::strlen(dot + 1) : 0;
  if (ext_len)
    std::memcpy(e->ext, dot + 1, ext_len < 3 ? ext_len : 3);
  else
    std::memset(e->ext, ' ', 3);
  if (!is_dir) {
    for (int i = 1; i < 8; ++i) e->name[i] = dos_lower(e->name[i]);
    for (int i = 0; i < 3; ++i) e->ext[i] = dos_lower(e->ext[i]);
  }

  e->date = found.date;
  e->time = found.time;
  e->dir_no = dir->dir_no;
  e->file_no = ++tables.last_file_no;

  if (is_dir && !how.this_dir_only) add_subdirectory(dir->path, e->name, e->ext);

  ++tables.file_cur;
  if (tables.file_end < tables.file_cur) tables.file_end = tables.file_cur;
}

void add_subdirectory(const char* parent, const char* name, const char* ext) {
  if (tables.tables_full & kDirTableFull) return;
  if (!tables.dir_first || !tables.dir_end || !parent) return;
  tables.dir_cur = tables.dir_end;

  // A path that would have to be cut names some other directory; such a
  // subdirectory stays an entry of its parent's listing only.
  if (joined_length(parent, name, ext) > static_cast<size_t>(kMaxPathLen)) return;

  char full[sizeof dos.joined_path];
  std::strncpy(full, join_path(parent, name ? name : "", ext ? ext : ""), sizeof full - 1);
  full[sizeof full - 1] = '\0';

  for (const DirEntry* d = tables.dir_first; d < tables.dir_end; ++d)
    if (d->path && !(d->flags & DIR_DROPPED) && std::strcmp(d->path, full) == 0) return;

  if (tables.dir_count > tables.sizes.reading_dir_limit ||
      tables.dir_end >= tables.dir_first + tables.sizes.dir_records) {
    // The directory table is full: the record is not made, and the
    // directory being read (when it found no file yet) and the records
    // waiting behind it are marked as not read completely.
    tables_filled(kDirTableFull);
    DirEntry* const reading = tables.reading_dir;
    if (reading && reading >= tables.dir_first && reading < tables.dir_end &&
        reading->files_found == 0) {
      for (DirEntry* d = reading; d < tables.dir_end; ++d) {
        if (d != reading && d->files_found != -2) continue;
        d->flags |= DIR_INCOMPLETE;
        d->files_found = -1;
      }
    }
    count_drives();
    return;
  }

  DirEntry* d = tables.dir_end;
  std::memset(static_cast<void*>(d), 0, sizeof *d);
  d->path = pool_add(full, 1);
  d->path_len = static_cast<int16_t>(std::strlen(d->path));
  d->drive = static_cast<int16_t>(dos_upper(d->path[0]) - 'A' + 1);
  d->dir_no = ++tables.last_dir_no;
  d->flags = DIR_UNREAD;
  if (reading_filtered()) d->flags |= DIR_FILTERED;
  d->files_found = -2;
  d->parent_file_no = tables.file_cur ? tables.file_cur->file_no : 0;
  ++tables.dir_count;
  tables.dir_end = d + 1;
  tables.dir_cur = tables.dir_end;
  count_drives();
}

void walk_directories(DirEntry* first, const ReadRequest& how) {
  if (!first || !tables.dir_end) return;
  for (DirEntry* d = first; d < tables.dir_end; ++d) {
    if (d->flags & DIR_DROPPED) continue;
    DirEntry* added_from = tables.dir_end;
    read_directory(d, how);
    if (repeats_a_parent(d)) take_back(d, added_from);
  }
}

int make_one_directory(const char* path) {
  int rc = make_directory(path);
  if (rc != DOS_OK) return rc;

  const char* slash = std::strrchr(path, '\\');
  // The program's end on an internal error.
  if (!slash) fatal("\n internal problem makdir 1");
  char parent[kMaxPathLen + 2];
  size_t plen = static_cast<size_t>(slash - path);
  if (plen < 3) ++plen;  // keep the backslash of a root: C:\ for C:\NEW
  if (plen > kMaxPathLen + 1) plen = kMaxPathLen + 1;
  std::memcpy(parent, path, plen);
  parent[plen] = '\0';

  // The last component, split at its period into name and extension.
  char name[9] = "", ext[4] = "";
  const char* c = slash + 1;
  size_t n = 0;
  for (; *c && *c != '.'; ++c)
    if (n < 8) name[n++] = *c;
  name[n] = '\0';
  if (*c == '.') {
    size_t e = 0;
    for (++c; *c; ++c)
      if (e < 3) ext[e++] = *c;
    ext[e] = '\0';
  }

  // A directory made is entered as a subdirectory of its parent.
  bool parent_listed = false;
  for (DirEntry* d = tables.dir_first; d < tables.dir_end; ++d)
    if (d->path && std::strcmp(d->path, parent) == 0) parent_listed = true;
  if (parent_listed) {
    add_subdirectory(parent, name, ext);
  } else {
    char whole[kMaxPathLen + 1];
    size_t i = 0;
    for (; i < kMaxPathLen && path[i]; ++i) whole[i] = path[i];
    whole[i] = '\0';
    add_subdirectory(whole, "", "");
  }
  return DOS_OK;
}

bool make_directory_path(const char* path) {
  char candidate[kMaxPathLen + 1];
  size_t len = std::strlen(path);
  if (len > kMaxPathLen) return false;
  std::memcpy(candidate, path, len + 1);
  int last = 0;
  // Each success makes one more missing parent and starts again from the
  // full path; a path has fewer parents than characters.
  for (size_t made = 0; made <= kMaxPathLen;) {
    last = make_one_directory(candidate);
    if (last == DOS_OK) {
      if (std::strcmp(candidate, path) == 0) return true;
      ++made;
      std::memcpy(candidate, path, len + 1);
      continue;
    }
    if (last == DOS_EACCES) return false;
    char* slash = std::strrchr(candidate, '\\');
    if (!slash || slash - candidate < 3) break;
    *slash = '\0';
  }
  return last == DOS_ENOPATH;
}
