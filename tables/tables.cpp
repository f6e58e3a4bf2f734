// The tables: allocation, record lookups, sizes, the directory summary
// width, the display anchors kept across a re-read, and the squeezing of
// the file table.
#include "dos/fatal.h"
#include "tables/tables.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

#include "dos/dos_services.h"
#include "screen/layout.h"
#include "tables/tables_state.h"
#include "screen/screen_state.h"
#include "dos/dos_state.h"

namespace {

// The file table and the I/O buffer come as one block, so that the buffer
// lies directly behind the table's last record (2 bytes apart) and the copy
// and view buffer can borrow the table's free tail.
constexpr size_t kIoGap = 2;
size_t file_block_bytes(int32_t records) {
  return sizeof(FileEntry) * static_cast<size_t>(records) + kIoGap + kIoBufferBytes;
}
static_assert(std::is_trivially_copyable_v<FileEntry>, "the file table is plain data");

// The blocks, allocated once for the run (again only when other sizes are
// chosen); the table ends of the tables' state point into them.
FileEntry* file_block = nullptr;
TableSizes allocated{};
ScreenSlot* slot_table = nullptr;
DirEntry* dir_table = nullptr;
DriveEntry* drive_block = nullptr;
char* pool_block = nullptr;

// Display anchors saved by remember_positions.
struct Anchor {
  int found;
  int header;  // the cursor stood on a directory header: only path counts
  char name[8];
  char ext[3];
  char path[kMaxPathLen + 1];
};
Anchor cursor_anchor;
Anchor first_anchor;

bool same_name(const char* a, const char* b, size_t n) {
  return std::strncmp(a, b, n) == 0;
}

void copy_path(char* to, const char* from) {
  size_t i = 0;
  if (from) {
    for (; i < kMaxPathLen && from[i]; ++i) to[i] = from[i];
  }
  to[i] = '\0';
}

FileEntry* first_file_of(int32_t dir_no) {
  for (FileEntry* f = tables.file_first; f < tables.file_end; ++f)
    if (!f->erased && f->dir_no == dir_no) return f;
  return nullptr;
}

void save_anchor(Anchor* a, const FileEntry* f) {
  a->found = 1;
  a->header = 0;
  std::memcpy(a->name, f->name, sizeof a->name);
  std::memcpy(a->ext, f->ext, sizeof a->ext);
  DirEntry* d = dir_numbered(f->dir_no);
  copy_path(a->path, d ? d->path : nullptr);
}

// The new file_no of a saved file anchor, or 0 when it is gone.
int32_t find_anchor(const Anchor* a) {
  if (!a->found || a->header) return 0;
  for (DirEntry* d = tables.dir_first; d < tables.dir_end; ++d) {
    if ((d->flags & DIR_DROPPED) || !d->path || std::strcmp(d->path, a->path) != 0) continue;
    for (FileEntry* f = tables.file_first; f < tables.file_end; ++f) {
      if (f->erased || f->dir_no != d->dir_no) continue;
      if (same_name(f->name, a->name, sizeof a->name) && same_name(f->ext, a->ext, sizeof a->ext))
        return f->file_no;
    }
  }
  return 0;
}

}  // namespace

TableSizes table_sizes{kDirRecords, kReadingDirLimit, kFileRecords, kPathPoolBytes};

void choose_table_sizes(bool large) {
  if (large) {
    table_sizes = {kLargeDirRecords, kLargeDirRecords - 4, kLargeFileRecords,
                   pool_bytes_for(kLargeDirRecords)};
  } else {
    table_sizes = {kDirRecords, kReadingDirLimit, kFileRecords, kPathPoolBytes};
  }
}

void allocate_tables() {
  const TableSizes& z = table_sizes;
  if (file_block && (allocated.dir_records != z.dir_records ||
                     allocated.file_records != z.file_records ||
                     allocated.pool_bytes != z.pool_bytes)) {
    // Other sizes were chosen (a fresh start in the same process).
    delete[] dir_table;
    std::free(file_block);
    delete[] pool_block;
    dir_table = nullptr;
    file_block = nullptr;
    pool_block = nullptr;
  }
  if (file_block) {
    // Asked again (a fresh start in the same process): the same blocks,
    // cleared.
    std::memset(static_cast<void*>(slot_table), 0, sizeof(ScreenSlot) * kSlotRecords);
    std::memset(static_cast<void*>(drive_block), 0, sizeof(DriveEntry) * kDriveRecords);
    std::memset(static_cast<void*>(dir_table), 0, sizeof(DirEntry) * z.dir_records);
    std::memset(static_cast<void*>(file_block), 0, file_block_bytes(z.file_records));
    std::memset(pool_block, 0, z.pool_bytes);
  } else {
    if (!slot_table) slot_table = new (std::nothrow) ScreenSlot[kSlotRecords]();
    if (!drive_block) drive_block = new (std::nothrow) DriveEntry[kDriveRecords]();
    dir_table = new (std::nothrow) DirEntry[z.dir_records]();
    // Zeroed pages straight from the system: the file table's unused tail
    // costs no memory until records are written into it.
    file_block = static_cast<FileEntry*>(std::calloc(1, file_block_bytes(z.file_records)));
    pool_block = new (std::nothrow) char[z.pool_bytes]();
    if (!slot_table || !drive_block || !dir_table || !file_block || !pool_block)
      fatal("allocation failed");
    allocated = z;
    // The slots and drives may stay from an allocation of other sizes.
    std::memset(static_cast<void*>(slot_table), 0, sizeof(ScreenSlot) * kSlotRecords);
    std::memset(static_cast<void*>(drive_block), 0, sizeof(DriveEntry) * kDriveRecords);
  }
  tables.drive_table = drive_block;
  tables.path_pool = pool_block;
  screen.slot_first = screen.slot_last = screen.slot_cur = slot_table;
  tables.dir_first = tables.dir_end = tables.dir_cur = dir_table;
  tables.file_first = tables.file_end = tables.file_cur = file_block;
  tables.file_limit = file_block + z.file_records;
  tables.file_zero_from = file_block;  // zeroed when it was made
  tables.io_buffer = reinterpret_cast<uint8_t*>(tables.file_limit) + kIoGap;
  tables.io_buffer_len = kIoBufferBytes - 2;
  dos.copy_buffer = tables.io_buffer;
  dos.copy_buffer_len = 4096;
  tables.pool_next = tables.path_pool;
  tables.pool_limit = tables.path_pool + z.pool_bytes - kDriveRecords * (kMaxPathLen + 1);

  reset_table_counters();
  cursor_anchor = Anchor{};
  first_anchor = Anchor{};
}

FileEntry* find_file(int32_t file_no) {
  if (file_no != 0) {
    for (FileEntry* f = tables.file_first; f < tables.file_end; ++f)
      if (f->file_no == file_no && !f->erased) return f;
  }
  return tables.file_first;
}

DirEntry* dir_numbered(int32_t dir_no) {
  if (dir_no == 0) return nullptr;
  if (tables.dir_cur && tables.dir_cur >= tables.dir_first && tables.dir_cur < tables.dir_end &&
      tables.dir_cur->dir_no == dir_no)
    return tables.dir_cur;
  for (DirEntry* d = tables.dir_first; d < tables.dir_end; ++d)
    if (d->dir_no == dir_no) return d;
  return nullptr;
}

DirEntry* find_dir(int32_t dir_no) {
  DirEntry* d = dir_numbered(dir_no);
  return d ? d : tables.dir_first;
}

DirEntry* select_dir(DirEntry* dir) {
  FileEntry* f = first_file_of(dir->dir_no);
  tables.file_cur = f ? f : tables.file_first;
  screen.cur_item_no = dir->dir_no;
  screen.cur_on_header = 1;
  return dir;
}

int dir_of_file(FileEntry* file) {
  DirEntry* d = dir_numbered(file->dir_no);
  if (d) tables.dir_cur = d;
  for (FileEntry* f = tables.file_first; f < file && f < tables.file_end; ++f)
    if (!f->erased && f->dir_no == file->dir_no) return 2;
  return d ? 1 : 0;
}

uint64_t exact_size(const FileEntry* file) {
  uint64_t r = file->size_rem & 0x3FF;
  if (file->size_kb == 0) return r;
  return r ? (file->size_kb - 1) * 1024 + r : file->size_kb * 1024;
}

void set_size(FileEntry* file, uint64_t bytes) {
  file->size_kb = bytes / 1024 + (bytes % 1024 ? 1 : 0);
  file->size_rem = static_cast<uint16_t>(bytes % 1024);
}

void update_path_width() {
  int longest = 0;
  for (DirEntry* d = tables.dir_first; d < tables.dir_end; ++d)
    if (d->path_len > longest) longest = d->path_len;
  tables.max_path_len = static_cast<int16_t>(longest);
  int width = longest + 4;
  if (width > 99) width = 99;
  // " %-28s ...": the two digits of the width follow " %-".
  tables.dir_summary_format[3] = static_cast<char>('0' + width / 10);
  tables.dir_summary_format[4] = static_cast<char>('0' + width % 10);
}

void remember_positions() {
  cursor_anchor = Anchor{};
  first_anchor = Anchor{};
  // A cursor on a directory header holds a dir_no, not a file_no: keep the
  // directory's path instead.
  if (screen.cur_on_header) {
    DirEntry* d = dir_numbered(screen.cur_item_no);
    if (d) {
      cursor_anchor.found = 1;
      cursor_anchor.header = 1;
      copy_path(cursor_anchor.path, d->path);
    }
  }
  bool look_for_cursor = !screen.cur_on_header;
  for (FileEntry* f = tables.file_first; f < tables.file_end; ++f) {
    if (f->erased) continue;
    if (look_for_cursor && !cursor_anchor.found && f->file_no == screen.cur_item_no)
      save_anchor(&cursor_anchor, f);
    if (!first_anchor.found && f->file_no == screen.first_shown_no) save_anchor(&first_anchor, f);
    if ((cursor_anchor.found || !look_for_cursor) && first_anchor.found) break;
  }
}

FileEntry* restore_positions() {
  int32_t first_no = find_anchor(&first_anchor);
  int32_t cur_no = find_anchor(&cursor_anchor);
  DirEntry* header = nullptr;
  if (cursor_anchor.found && cursor_anchor.header) {
    for (DirEntry* d = tables.dir_first; d < tables.dir_end && !header; ++d)
      if (!(d->flags & DIR_DROPPED) && d->path && std::strcmp(d->path, cursor_anchor.path) == 0)
        header = d;
  }
  if (!first_no && !cur_no) {
    FileEntry* f = tables.dir_first < tables.dir_end ? first_file_of(tables.dir_first->dir_no) : nullptr;
    if (!f) f = tables.file_first;
    first_no = cur_no = f->file_no;
  } else if (!first_no) {
    first_no = cur_no;
  } else if (!cur_no) {
    cur_no = first_no;
  }
  screen.first_shown_no = first_no;
  if (header) {
    screen.cur_item_no = header->dir_no;
    screen.cur_on_header = 1;
  } else {
    screen.cur_item_no = cur_no;
    screen.cur_on_header = 0;
  }
  return find_file(first_no);
}

void compact_files() {
  FileEntry* old_end = tables.file_end;
  FileEntry* write = tables.file_first;
  FileEntry* new_cur = nullptr;
  for (FileEntry* read = tables.file_first; read < old_end; ++read) {
    if (read == tables.file_cur) new_cur = write;
    if (read->erased) continue;
    if (write != read) *write = *read;
    ++write;
  }
  if (!new_cur || tables.file_cur >= old_end) new_cur = write;
  tables.file_end = write;
  tables.file_cur = new_cur;
  tables.file_count = static_cast<int32_t>(write - tables.file_first);
  clear_free_records();
  tables.tables_full = static_cast<int16_t>(tables.tables_full & ~kFileTableFull);
}

void clear_free_records() {
  if (!tables.file_end || !tables.file_limit) return;
  // Only records that hold something are written: the never-used part of
  // the table stays untouched and costs no memory.
  static const FileEntry zero{};
  FileEntry* to = tables.file_limit;
  if (tables.file_zero_from && tables.file_zero_from >= tables.file_end && tables.file_zero_from < to)
    to = tables.file_zero_from;
  for (FileEntry* f = tables.file_end; f < to; ++f)
    if (std::memcmp(static_cast<const void*>(f), &zero, sizeof zero) != 0)
      std::memset(static_cast<void*>(f), 0, sizeof *f);
  tables.file_zero_from = tables.file_end;
}

void drop_files(DirEntry* dir) {
  dir->files_listed = 0;
  dir->files_found = 0;
  dir->total_bytes = 0;
  dir->flags |= DIR_UNREAD;
  for (FileEntry* f = tables.file_first; f < tables.file_end; ++f) {
    if (f->erased || f->dir_no != dir->dir_no) continue;
    if (f->tagged) {
      --tables.tagged_count;
      if (f->attr & DOS_ATTR_DIR) {
        // The entry and its directory's record carry one tag between them.
        if (DirEntry* sub = subdir_record(f)) sub->flags &= static_cast<uint8_t>(~DIR_TAGGED);
      } else {
        tables.tagged_kb = tables.tagged_kb >= f->size_kb ? tables.tagged_kb - f->size_kb : 0;
      }
      f->tagged = 0;
    }
    f->erased = 1;
    f->date = f->time = 0;
    f->size_kb = 0;
    f->size_rem = 0;
    std::memcpy(f->name, "~erased~", sizeof f->name);
    f->ext[0] = '~';
    f->ext[1] = f->ext[2] = '\0';
  }
}

DirEntry* subdir_record(const FileEntry* entry) {
  if (!entry || !(entry->attr & DOS_ATTR_DIR)) return nullptr;
  DirEntry* parent = dir_numbered(entry->dir_no);
  if (!parent || !parent->path || (parent->flags & DIR_DROPPED)) return nullptr;
  const char* path = join_path(parent->path, entry->name, entry->ext);
  for (DirEntry* d = tables.dir_first; d < tables.dir_end; ++d) {
    if ((d->flags & DIR_DROPPED) || !d->path) continue;
    const char* a = d->path;
    const char* b = path;
    while (*a && *b && dos_upper(*a) == dos_upper(*b)) ++a, ++b;
    if (!*a && !*b) return d;
  }
  return nullptr;
}

FileEntry* make_room() {
  for (DirEntry* d = tables.dir_first; d < tables.dir_end; ++d) {
    if (d->flags & (DIR_VISIT_MARKS | DIR_DROPPED)) continue;
    // A directory whose reading has not come to its end (among them the one
    // being read now) keeps its entries: dropping part of a listing that
    // then reads on to its end would leave a listing that looks complete.
    if (d->flags & DIR_UNREAD) continue;
    if (d->files_listed < 10) continue;
    bool has_subdir = false;
    for (FileEntry* f = tables.file_first; f < tables.file_end && !has_subdir; ++f)
      if (!f->erased && f->dir_no == d->dir_no && (f->attr & 0x10)) has_subdir = true;
    if (has_subdir) continue;
    drop_files(d);
    compact_files();
    return tables.file_end;
  }
  return nullptr;
}
