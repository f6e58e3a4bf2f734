// The in-place sort and the orders of the file, directory and slot tables.
#include "tables/sort.h"

#include <cstring>

#include "platform/dos.h"
#include "tables/tables.h"
#include "tables/tables_state.h"

namespace {

// Largest record sort_table can exchange; a table of larger records is left as it is.
constexpr size_t kSwapBytes = 128;
// Pushing the larger part and going on with the smaller keeps the stack
// below log2 of the record count; 64 pairs cover any table that fits in
// memory.
constexpr int kStackPairs = 64;

// Bytes compared unsigned, stopping at a NUL or after `places`.
int compare_places(const char* a, const char* b, int places) {
  for (int i = 0; i < places; ++i) {
    unsigned char ca = static_cast<unsigned char>(a[i]);
    unsigned char cb = static_cast<unsigned char>(b[i]);
    // Letter case counts: "AZ" comes before "Ab", as Z is 0x5A and b is 0x62. A shorter name comes
    // before a longer one that starts with it, because its NUL is the smallest byte.
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
  }
  return 0;
}

int name_then_ext(const FileEntry* a, const FileEntry* b) {
  int r = compare_places(a->name, b->name, 8);
  return r ? r : compare_places(a->ext, b->ext, 3);
}

// Compares instead of subtracting, since the difference of two unsigned sizes would wrap.
template <typename T>
int larger_first(T a, T b) {
  return a > b ? -1 : (a < b ? 1 : 0);
}

// Such records have no usable place in the table; compare_dir_path puts them last and
// sort_directories ends the table at the first of them.
bool cut_off(const DirEntry* d) { return (d->flags & DIR_DROPPED) || !d->path || !d->path[0]; }

// The chosen order, then the order in which the entries were read.
int file_order_then_number(const void* a, const void* b) {
  // sort_table does not keep equal records in their old order. The running file_no settles ties,
  // so the same entries come out in the same order each time. tables.file_order must be set before
  // the sort starts.
  int r = tables.file_order(a, b);
  if (r) return r;
  int32_t na = static_cast<const FileEntry*>(a)->file_no;
  int32_t nb = static_cast<const FileEntry*>(b)->file_no;
  return na < nb ? -1 : (na > nb ? 1 : 0);
}

int dir_path_then_number(const void* a, const void* b) {
  int r = compare_dir_path(a, b);
  if (r) return r;
  int32_t na = static_cast<const DirEntry*>(a)->dir_no;
  int32_t nb = static_cast<const DirEntry*>(b)->dir_no;
  return na < nb ? -1 : (na > nb ? 1 : 0);
}

}  // namespace

// A quicksort in place with its own stack of ranges instead of recursion. The records themselves
// move, so a pointer into the table may mean another record afterwards.
void sort_table(void* first, size_t count, size_t record_size, CompareFn compare) {
  if (!first || count < 2 || record_size == 0 || record_size > kSwapBytes || !compare) return;
  unsigned char* base = static_cast<unsigned char*>(first);
  unsigned char swap[kSwapBytes];
  auto rec = [&](long k) { return base + static_cast<size_t>(k) * record_size; };

  long stack_lo[kStackPairs];
  long stack_hi[kStackPairs];
  int depth = 0;
  long lo = 0;
  long hi = static_cast<long>(count) - 1;

  for (;;) {
    while (lo < hi) {
      long pivot = lo + (hi - lo) / 2;
      long i = lo;
      long j = hi;
      // Both scans also stop at records equal to the pivot, which splits long runs of equal
      // records near the middle. The limits hi and lo keep the scans inside the range.
      while (i <= j) {
        while (i < hi && compare(rec(i), rec(pivot)) < 0) ++i;
        while (j > lo && compare(rec(pivot), rec(j)) < 0) --j;
        // The pivot is known by its index, not by a copy, so the index must follow when its record
        // is swapped. With i 0, j 2 and pivot 2, the pivot record lands at 0 and pivot becomes 0.
        if (i < j) {
          std::memcpy(swap, rec(i), record_size);
          std::memcpy(rec(i), rec(j), record_size);
          std::memcpy(rec(j), swap, record_size);
          if (pivot == i)
            pivot = j;
          else if (pivot == j)
            pivot = i;
        }
        // Stepping both ends even when they meet makes each remaining part smaller than the range,
        // so the loop comes to an end.
        if (i <= j) {
          ++i;
          --j;
        }
      }
      // Parts lo..j and i..hi: go on with the smaller, keep the larger.
      if (j - lo < hi - i) {
        // With lo 0, hi 9, j 2 and i 4, the part 4..9 is stored and the work goes on with 0..2. A
        // part of one record is in order already and is not stored.
        if (i < hi && depth < kStackPairs) {
          stack_lo[depth] = i;
          stack_hi[depth] = hi;
          ++depth;
        }
        hi = j;
      } else {
        if (lo < j && depth < kStackPairs) {
          stack_lo[depth] = lo;
          stack_hi[depth] = j;
          ++depth;
        }
        lo = i;
      }
    }
    if (depth == 0) break;
    --depth;
    lo = stack_lo[depth];
    hi = stack_hi[depth];
  }
}

int compare_name(const void* a, const void* b) {
  return name_then_ext(static_cast<const FileEntry*>(a), static_cast<const FileEntry*>(b));
}

// take_entry fills a missing extension with blanks, which sort before letters and digits, so files
// without an extension come first.
int compare_ext(const void* a, const void* b) {
  const FileEntry* fa = static_cast<const FileEntry*>(a);
  const FileEntry* fb = static_cast<const FileEntry*>(b);
  int r = compare_places(fa->ext, fb->ext, 3);
  return r ? r : compare_places(fa->name, fb->name, 8);
}

int compare_size(const void* a, const void* b) {
  const FileEntry* fa = static_cast<const FileEntry*>(a);
  const FileEntry* fb = static_cast<const FileEntry*>(b);
  // The size in KB is rounded up and would make 1025 and 2048 bytes equal, both 2 KB; the exact
  // size tells them apart.
  int r = larger_first(exact_size(fa), exact_size(fb));
  return r ? r : name_then_ext(fa, fb);
}

int compare_date(const void* a, const void* b) {
  const FileEntry* fa = static_cast<const FileEntry*>(a);
  const FileEntry* fb = static_cast<const FileEntry*>(b);
  // A packed DOS date holds the year in its top bits, then month and day, so the larger number is
  // the later date and the newest entries come first.
  int r = larger_first(fa->date, fb->date);
  if (!r) r = larger_first(fa->time, fb->time);
  return r ? r : name_then_ext(fa, fb);
}

int compare_dir_path(const void* a, const void* b) {
  const DirEntry* da = static_cast<const DirEntry*>(a);
  const DirEntry* db = static_cast<const DirEntry*>(b);
  bool ga = cut_off(da);
  bool gb = cut_off(db);
  // This has to be settled before the paths are read, as a cut-off record may have a null path.
  if (ga != gb) return ga ? 1 : -1;
  if (ga) return 0;

  const unsigned char* pa = reinterpret_cast<const unsigned char*>(da->path);
  const unsigned char* pb = reinterpret_cast<const unsigned char*>(db->path);
  int case_only = 0;  // first difference in letter case alone, if any
  for (; *pa && *pb; ++pa, ++pb) {
    if (*pa == *pb) continue;
    // A backslash ranks before every other character, which keeps a tree together: C:\A, C:\A\X,
    // C:\A-B. By plain byte value "-" (0x2D) would come before "\" (0x5C) and part C:\A from its
    // subdirectory.
    if (*pa == '\\') return -1;
    if (*pb == '\\') return 1;
    int d = static_cast<int>(dos_lower(*pa)) - static_cast<int>(dos_lower(*pb));
    if (d) return d;
    if (!case_only) case_only = static_cast<int>(*pa) - static_cast<int>(*pb);
  }
  // At least one path has ended here, and its NUL makes it the smaller, so a parent comes before
  // its subdirectories. The case difference decides only between paths otherwise equal.
  int d = static_cast<int>(*pa) - static_cast<int>(*pb);
  return d ? d : case_only;
}

bool sort_files(int16_t sort_key) {
  switch (sort_key) {
    case 1: tables.file_order = compare_name; break;
    case 2: tables.file_order = compare_ext; break;
    case 3: tables.file_order = compare_size; break;
    case 4: tables.file_order = compare_date; break;
    // An unknown key leaves the order, the table and sorted_by unchanged.
    default: return false;
  }
  if (!tables.file_first) return false;
  FileEntry* end = tables.file_end ? tables.file_end : tables.file_first;
  if (end > tables.file_first)
    sort_table(tables.file_first, static_cast<size_t>(end - tables.file_first), sizeof(FileEntry),
               file_order_then_number);

  // The used part ends at the first record without a name.
  FileEntry* p = tables.file_first;
  while (p < end && p < tables.file_limit && p->name[0]) ++p;
  tables.file_end = p;
  tables.file_count = static_cast<int32_t>(p - tables.file_first);
  tables.sorted_by = sort_key;
  return true;
}

// Besides sorting, this drops the cut-off records from the table. Records move, so a DirEntry
// pointer held across the call may mean another directory; dir_no stays with its record.
void sort_directories() {
  if (!tables.dir_first) return;
  DirEntry* table_end = tables.dir_first + tables.sizes.dir_records;
  DirEntry* end = tables.dir_end ? tables.dir_end : tables.dir_first;
  if (end > table_end) end = table_end;
  if (end > tables.dir_first)
    sort_table(tables.dir_first, static_cast<size_t>(end - tables.dir_first), sizeof(DirEntry),
               dir_path_then_number);

  DirEntry* p = tables.dir_first;
  while (p < end && !cut_off(p)) ++p;
  tables.dir_end = p;
  tables.dir_count = static_cast<int32_t>(p - tables.dir_first);
  // Room is left again, so reading may add directories once more; the bit of the file table is
  // kept. The records behind the end are zeroed, which clears the remains of dropped ones.
  if (p < table_end) {
    tables.tables_full = static_cast<int16_t>(tables.tables_full & ~kDirTableFull);
    std::memset(static_cast<void*>(p), 0, static_cast<size_t>(table_end - p) * sizeof(DirEntry));
  }
  if (tables.dir_cur > tables.dir_end) tables.dir_cur = tables.dir_end;
  update_path_width();
}
