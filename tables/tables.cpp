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
#include "tables/tables_state.h"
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

}  // namespace

void choose_table_sizes(bool large) {
  if (large) {
    tables.sizes = {kLargeDirRecords, kLargeDirRecords - 4, kLargeFileRecords,
                    pool_bytes_for(kLargeDirRecords)};
  } else {
    tables.sizes = {kDirRecords, kReadingDirLimit, kFileRecords, kPathPoolBytes};
  }
}

void allocate_tables() {
  const TableSizes& z = tables.sizes;
  TableBlocks& b = tables.blocks;
  if (b.file && (b.sizes.dir_records != z.dir_records || b.sizes.file_records != z.file_records ||
                 b.sizes.pool_bytes != z.pool_bytes)) {
    // Other sizes were chosen (a fresh start in the same process).
    delete[] b.dir;
    std::free(b.file);
    delete[] b.pool;
    b.dir = nullptr;
    b.file = nullptr;
    b.pool = nullptr;
  }
  if (b.file) {
    // Asked again (a fresh start in the same process): the same blocks,
    // cleared.
    std::memset(static_cast<void*>(b.drives), 0, sizeof(DriveEntry) * kDriveRecords);
    std::memset(static_cast<void*>(b.dir), 0, sizeof(DirEntry) * z.dir_records);
    std::memset(static_cast<void*>(b.file), 0, file_block_bytes(z.file_records));
    std::memset(b.pool, 0, z.pool_bytes);
  } else {
    if (!b.drives) b.drives = new (std::nothrow) DriveEntry[kDriveRecords]();
    b.dir = new (std::nothrow) DirEntry[z.dir_records]();
    // Zeroed pages straight from the system: the file table's unused tail
    // costs no memory until records are written into it.
    b.file = static_cast<FileEntry*>(std::calloc(1, file_block_bytes(z.file_records)));
    b.pool = new (std::nothrow) char[z.pool_bytes]();
    if (!b.drives || !b.dir || !b.file || !b.pool) fatal("allocation failed");
    b.sizes = z;
    // The drives may stay from an allocation of other sizes.
    std::memset(static_cast<void*>(b.drives), 0, sizeof(DriveEntry) * kDriveRecords);
  }
  tables.drive_table = b.drives;
  tables.path_pool = b.pool;
  tables.dir_first = tables.dir_end = tables.dir_cur = b.dir;
  tables.file_first = tables.file_end = tables.file_cur = b.file;
  tables.file_limit = b.file + z.file_records;
  tables.file_zero_from = b.file;  // zeroed when it was made
  tables.io_buffer = reinterpret_cast<uint8_t*>(tables.file_limit) + kIoGap;
  tables.io_buffer_len = kIoBufferBytes - 2;
  dos.copy_buffer = tables.io_buffer;
  dos.copy_buffer_len = 4096;
  tables.pool_next = tables.path_pool;
  tables.pool_limit = tables.path_pool + z.pool_bytes - kDriveRecords * (kMaxPathLen + 1);

  reset_table_counters();
  tables.cursor_anchor = Anchor{};
  tables.first_anchor = Anchor{};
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

uint32_t size_io_buffer() {
  uint64_t spare = static_cast<uint64_t>(tables.file_limit - tables.file_end) * sizeof(FileEntry);
  // Never more than the default file table can lend: larger tables make
  // no larger buffer.
  constexpr uint64_t kMostSpare = static_cast<uint64_t>(kFileRecords) * sizeof(FileEntry);
  if (spare > kMostSpare) spare = kMostSpare;
  uint64_t extra = spare / 1024 * 1024;
  // The buffer starts extra bytes before the I/O buffer, which lies 2 bytes
  // behind the table's limit. Take 512 off while that would reach into the
  // record behind the used part: one whole zero record always stays there.
  while (extra != 0 && extra + sizeof(FileEntry) > spare + 2) extra -= 512;
  // The buffer lies over the table's tail: what it leaves there is cleared
  // by reading the whole free part again.
  if (extra) tables.file_zero_from = nullptr;
  dos.copy_buffer = tables.io_buffer - extra;
  dos.copy_buffer_len = static_cast<uint32_t>(4096 + extra);
  tables.io_buffer_len = dos.copy_buffer_len;
  return static_cast<uint32_t>(extra);
}
