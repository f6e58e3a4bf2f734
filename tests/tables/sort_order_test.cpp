// The in-place sort, the comparison functions and the table sorts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "screen/layout.h"
#include "tables/sort.h"
#include "tables/tables.h"
#include "screen/screen_state.h"
#include "tables/tables_state.h"

namespace {

// The record is zeroed first, so a test case names just the fields it compares on and all others
// tie. strncpy pads a short name with NULs but adds none after eight characters, so code that
// reads a name back must stop at the field's length, as order() does with strnlen.
FileEntry file(const char* name, const char* ext, uint64_t bytes = 0, uint16_t date = 0,
               uint16_t time = 0, int32_t file_no = 0) {
  FileEntry f;
  std::memset(&f, 0, sizeof f);
  std::strncpy(f.name, name, sizeof f.name);  // 8 characters stay unterminated
  std::strncpy(f.ext, ext, sizeof f.ext);
  set_size(&f, bytes);
  f.date = date;
  f.time = time;
  f.file_no = file_no;
  return f;
}

// A comparison function answers through the sign of its result alone, so results are folded to -1,
// 0 or 1 before they meet a table of expected values.
int sign(int v) { return (v > 0) - (v < 0); }

// The generator has a fixed seed, so a failing table comes back on each run. The ranges steer
// duplicates: 20000 values below 2 are long runs of equal keys, while values below 1000000 rarely
// repeat in the small tables.
TEST(SortTable, MatchesAReferenceOrderOnRandomTables) {
  std::mt19937 rng(7);
  for (int n : {0, 1, 2, 3, 7, 100, 1000, 20000}) {
    for (int range : {2, 50, 1000000}) {
      // For n = 0 the vector's data() may be null, so the first round also asks sort_table to
      // accept an empty table.
      std::vector<int32_t> v(n);
      for (auto& x : v) x = static_cast<int32_t>(rng() % range);
      std::vector<int32_t> want = v;
      std::sort(want.begin(), want.end());
      sort_table(v.data(), v.size(), sizeof(int32_t), [](const void* a, const void* b) {
        int32_t x = *static_cast<const int32_t*>(a), y = *static_cast<const int32_t*>(b);
        // The two comparisons give -1, 0 or 1 without a subtraction that could overflow.
        return (x > y) - (x < y);
      });
      EXPECT_EQ(v, want) << "n=" << n << " range=" << range;
    }
  }
}

// Each body is filled with its own record's key, so a record that is only partly moved or mixed
// with another no longer matches its key. With 500 records and 97 possible keys, equal keys are
// certain to occur.
TEST(SortTable, MovesWholeRecordsOfTheLargestSize) {
  struct Big {
    int32_t key;
    char body[124];
  };
  // 4 bytes of key and 124 of body, without padding: the element size handed to sort_table is
  // exactly 128.
  static_assert(sizeof(Big) == 128);
  std::vector<Big> v(500);
  std::mt19937 rng(3);
  for (auto& b : v) {
    b.key = static_cast<int32_t>(rng() % 97);
    std::memset(b.body, static_cast<char>(b.key), sizeof b.body);
  }
  sort_table(v.data(), v.size(), sizeof(Big), [](const void* a, const void* b) {
    // Keys lie between 0 and 96, so the plain difference cannot overflow.
    return static_cast<const Big*>(a)->key - static_cast<const Big*>(b)->key;
  });
  for (size_t i = 0; i < v.size(); ++i) {
    if (i) {
      EXPECT_LE(v[i - 1].key, v[i].key);
    }
    // The first and the last body byte are checked, because a copy that stops short would leave
    // the end of the record behind.
    EXPECT_EQ(v[i].body[0], static_cast<char>(v[i].key));
    EXPECT_EQ(v[i].body[123], static_cast<char>(v[i].key));
  }
}

TEST(CompareFiles, TableOfOrders) {
  struct Case {
    const char* what;
    CompareFn fn;
    FileEntry a, b;
    int want;  // sign: -1 a first, 0 equal, 1 b first
  };
  // The sizes 1025 and 2047 both round up to 2 KB, so only the remainders 1 and 1023 can order
  // them. The two huge files have the same low 32 bits in their byte counts, and date 0x8000 would
  // turn negative if read as signed. "Same name elsewhere" expects 0 although size and file_no
  // differ: compare_name leaves such ties to its caller.
  const Case cases[] = {
      {"subdir before file", compare_name, file("SUBDIR", "   "), file("Sample", "txt"), -1},
      {"Sample before Subfile", compare_name, file("Sample", "txt"), file("Subfile", "c"), -1},
      {"name then ext", compare_name, file("Readme", "doc"), file("Readme", "txt"), -1},
      {"shorter name first", compare_name, file("Ab", "z"), file("Abc", "a"), -1},
      {"erased after letters", compare_name, file("~erased~", "~"), file("Zz", "   "), 1},
      {"8-character names", compare_name, file("Abcdefgh", "c"), file("Abcdefgh", "d"), -1},
      {"same name elsewhere", compare_name, file("Same", "c", 1, 0, 0, 5),
       file("Same", "c", 9, 0, 0, 2), 0},
      {"ext before name", compare_ext, file("Zz", "a"), file("Aa", "b"), -1},
      {"ext tie on name", compare_ext, file("Bb", "c"), file("Aa", "c"), 1},
      {"no ext (blanks) first", compare_ext, file("Zz", "   "), file("Aa", "a"), -1},
      {"2047 before 1025 bytes", compare_size, file("A", "   ", 1025), file("B", "   ", 2047), 1},
      {"size tie on name", compare_size, file("B", "", 10), file("A", "", 10), 1},
      {"huge files", compare_size, file("A", "", 5ull << 32), file("B", "", 4ull << 32), -1},
      {"newer date first", compare_date, file("A", "", 0, 0x5000, 1), file("B", "", 0, 0x5001, 0),
       1},
      {"date unsigned", compare_date, file("A", "", 0, 0x8000), file("B", "", 0, 0x7FFF), -1},
      {"later time first", compare_date, file("A", "", 0, 0x5000, 0x100),
       file("B", "", 0, 0x5000, 0x200), 1},
      {"date and time tie on name", compare_date, file("B", "", 0, 9, 9), file("A", "", 0, 9, 9),
       1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sign(c.fn(&c.a, &c.b)), c.want) << c.what;
    // The swapped call must give the opposite sign, and 0 must stay 0. A sort needs this, since it
    // may pass a pair in either order.
    EXPECT_EQ(sign(c.fn(&c.b, &c.a)), -c.want) << c.what << " (swapped)";
  }
}

// The record borrows the path and does not copy it, so the string must outlive the record. The
// const_cast only fits the field's type: a string literal passed here must never be written
// through d.path. path_len leaves out the NUL.
DirEntry dir(const char* path, uint8_t flags = 0, int32_t dir_no = 1) {
  DirEntry d;
  std::memset(&d, 0, sizeof d);
  d.path = const_cast<char*>(path);
  d.path_len = static_cast<int16_t>(std::strlen(path));
  d.flags = flags;
  d.dir_no = dir_no;
  return d;
}

// Names compared place by place as unsigned bytes up to a NUL: whatever
// stands after the NUL of a name (a record's old bytes) never counts.
TEST(CompareFiles, NamesOrderAsTheirPlacesUpToTheirEnd) {
  // A slow but plain model of the order. The bytes are compared unsigned, and a NUL ranks below
  // every other byte, so the shorter of two names with a common start comes first. A NUL in both
  // at the same place ends that part, and the extension counts only when the names tie.
  auto reference = [](const FileEntry& a, const FileEntry& b) {
    for (int i = 0; i < 8; ++i) {
      const unsigned char ca = static_cast<unsigned char>(a.name[i]);
      const unsigned char cb = static_cast<unsigned char>(b.name[i]);
      if (ca != cb) return ca < cb ? -1 : 1;
      if (ca == 0) break;
    }
    for (int i = 0; i < 3; ++i) {
      const unsigned char ca = static_cast<unsigned char>(a.ext[i]);
      const unsigned char cb = static_cast<unsigned char>(b.ext[i]);
      if (ca != cb) return ca < cb ? -1 : 1;
      if (ca == 0) break;
    }
    return 0;
  };
  // Bytes drawn from a few that tell the cases apart: NUL, a blank,
  // letters, and bytes from 0x80 up, which order above every letter.
  const unsigned char kBytes[] = {0, ' ', 'A', 'B', 'a', 0x7F, 0x80, 0xE4, 0xFF};
  std::mt19937 rng(11);
  std::vector<FileEntry> files;
  for (int n = 0; n < 3000; ++n) {
    // Every place of both fields is then overwritten, so a NUL can fall anywhere with random bytes
    // behind it.
    FileEntry f = file("", "");
    for (char& c : f.name) c = static_cast<char>(kBytes[rng() % sizeof kBytes]);
    for (char& c : f.ext) c = static_cast<char>(kBytes[rng() % sizeof kBytes]);
    files.push_back(f);
  }
  // Names equal up to their NUL with other bytes after it.
  FileEntry a = file("AB", "TXT"), b = file("AB", "TXT");
  // "AB" ends with the NUL at index 2, so index 3 and index 7, the last of the field, both lie
  // behind it.
  b.name[3] = 'Z';
  b.name[7] = '\xFF';
  files.push_back(a);
  files.push_back(b);
  EXPECT_EQ(compare_name(&a, &b), 0);
  // Each record meets its neighbour and one far away: with 3002 records, i = 1 is compared with 2
  // and with 7919 % 3002 = 1915. For i = 0 the second partner is the record itself, which must
  // tie. The last neighbours are the two "AB" records.
  for (size_t i = 0; i + 1 < files.size(); ++i)
    for (size_t j : {i + 1, (i * 7919) % files.size()})
      ASSERT_EQ(sign(compare_name(&files[i], &files[j])), reference(files[i], files[j]))
          << i << " " << j;
}

// A directory must be followed by its whole subtree before any sibling. Plain byte order would
// break that: '-' (0x2D) and '.' (0x2E) rank below the backslash (0x5C), so C:\A-1 would slip in
// ahead of C:\A\B. The separator therefore has to rank below the characters of a name.
TEST(CompareDirPath, TreeOrder) {
  struct Case {
    const char* a;
    const char* b;
    int want;
  };
  const Case cases[] = {
      {"C:\\A\\B", "C:\\A-1", -1}, {"C:\\A\\B", "C:\\A.B", -1}, {"C:\\", "C:\\A", -1},
      {"C:\\A", "C:\\A\\B", -1},   {"C:\\A-1", "C:\\B", -1},    {"C:\\Z", "D:\\", -1},
      {"C:\\AB", "C:\\A\\Z", 1},   {"C:\\A", "C:\\A", 0},
  };
  for (const Case& c : cases) {
    DirEntry a = dir(c.a), b = dir(c.b);
    EXPECT_EQ(sign(compare_dir_path(&a, &b)), c.want) << c.a << " vs " << c.b;
    EXPECT_EQ(sign(compare_dir_path(&b, &a)), -c.want) << c.b << " vs " << c.a;
  }
  DirEntry dropped = dir("C:\\", DIR_DROPPED), live = dir("C:\\Z");
  EXPECT_GT(compare_dir_path(&dropped, &live), 0);
  EXPECT_LT(compare_dir_path(&live, &dropped), 0);
}

// Kind 0 comes first even at position 900. Among other kinds the number of the kind does not
// matter: kind 3 at 170 precedes kind 1 at 400.
TEST(CompareSlot, FixedRowsFirstThenPosition) {
  ScreenSlot fixed{}, early{}, late{};
  fixed.kind = 0;
  fixed.pos = 900;
  early.kind = 3;
  early.pos = 170;
  late.kind = 1;
  late.pos = 400;
  EXPECT_LT(compare_slot(&fixed, &early), 0);
  EXPECT_LT(compare_slot(&early, &late), 0);
  EXPECT_GT(compare_slot(&late, &fixed), 0);
}

// Points the file table at a local array for the time of a test.
struct LocalFileTable {
  // Holds the records that the global table points into while the object lives, so the vector must
  // not grow or shrink after construction.
  std::vector<FileEntry> records;
  // The global values found at construction, kept for the destructor to put back.
  FileEntry *first, *end, *cur, *limit;
  int32_t count;
  int16_t sorted, key;
  explicit LocalFileTable(const std::vector<FileEntry>& used, size_t spare = 4)
      : records(used) {
    FileEntry zero;
    std::memset(&zero, 0, sizeof zero);
    // The zeroed spare records give the table free room between file_end and file_limit. The
    // resize can move the storage, so the pointers are taken from records.data() only afterwards.
    records.resize(used.size() + spare, zero);
    first = tables.file_first, end = tables.file_end, cur = tables.file_cur, limit = tables.file_limit;
    count = tables.file_count, sorted = tables.sorted_by, key = screen.sort_key;
    tables.file_first = records.data();
    tables.file_end = records.data() + used.size();
    tables.file_cur = tables.file_first;
    tables.file_limit = records.data() + records.size();
    tables.file_count = static_cast<int32_t>(used.size());
  }
  // Runs also when a test leaves early, so later tests never see pointers into a freed vector.
  // sorted_by and sort_key are restored too, because the tests change them after construction.
  ~LocalFileTable() {
    tables.file_first = first, tables.file_end = end, tables.file_cur = cur, tables.file_limit = limit;
    tables.file_count = count, tables.sorted_by = sorted, screen.sort_key = key;
  }
  // Reads through the global pointers, so it shows the table as the program sees it. Each entry
  // reads like "Alpha.3 ", where the file_no tells records of the same name apart.
  std::string order() const {
    std::string s;
    for (FileEntry* p = tables.file_first; p < tables.file_end; ++p)
      s += std::string(p->name, strnlen(p->name, 8)) + "." + std::to_string(p->file_no) + " ";
    return s;
  }
};

TEST(SortFiles, EachKeyAndEqualRecordsInReadingOrder) {
  const std::vector<FileEntry> table = {
      file("Beta", "c", 3000, 0x5000, 0x0100, 1),   file("SUB", "   ", 0, 0x4000, 0, 2),
      file("Alpha", "txt", 2047, 0x5000, 0x0200, 3), file("Same", "h", 1025, 0x4800, 0, 4),
      file("Same", "h", 1025, 0x4800, 0, 5),        file("Same", "h", 1025, 0x4800, 0, 6),
  };
  struct Case {
    int16_t key;
    const char* want;
  };
  // Key 1 orders by name, 2 by extension with blanks first, 3 by size from large to small (3000,
  // 2047, 1025, 0) and 4 by date from new to old. Under key 4 Alpha and Beta share the date
  // 0x5000, and Alpha's later time 0x0200 puts it first.
  const Case cases[] = {
      {1, "Alpha.3 Beta.1 SUB.2 Same.4 Same.5 Same.6 "},
      {2, "SUB.2 Beta.1 Same.4 Same.5 Same.6 Alpha.3 "},
      {3, "Beta.1 Alpha.3 Same.4 Same.5 Same.6 SUB.2 "},
      {4, "Alpha.3 Beta.1 Same.4 Same.5 Same.6 SUB.2 "},
  };
  for (const Case& c : cases) {
    // Start from the reverse of reading order, so that keeping equal records
    // in file_no order is something the sort has to do.
    std::vector<FileEntry> reversed(table.rbegin(), table.rend());
    LocalFileTable t(reversed);
    screen.sort_key = c.key;
    // No key has this value, so finding c.key there afterwards shows that the sort itself recorded
    // it.
    tables.sorted_by = -1;
    EXPECT_TRUE(sort_files(screen.sort_key));
    EXPECT_EQ(t.order(), c.want) << "key " << c.key;
    EXPECT_EQ(tables.sorted_by, c.key);
    EXPECT_EQ(tables.file_count, 6);
    EXPECT_EQ(tables.file_end, tables.file_first + 6);
  }
}

TEST(SortFiles, OtherKeysAndTinyTablesChangeNothing) {
  const std::vector<FileEntry> table = {file("Zed", "", 1, 0, 0, 1), file("Abe", "", 2, 0, 0, 2)};
  // The values just outside the keys 1 to 4: sort_files answers false and leaves both the order
  // and sorted_by alone.
  for (int16_t key : {0, 5}) {
    LocalFileTable t(table);
    screen.sort_key = key;
    tables.sorted_by = -1;
    EXPECT_FALSE(sort_files(screen.sort_key));
    EXPECT_EQ(t.order(), "Zed.1 Abe.2 ");
    EXPECT_EQ(tables.sorted_by, -1);
  }
  // With no record or a single one there is nothing to reorder, yet a valid key still counts as
  // success.
  for (size_t n : {0u, 1u}) {
    std::vector<FileEntry> small(table.begin(), table.begin() + n);
    LocalFileTable t(small);
    screen.sort_key = 1;
    EXPECT_TRUE(sort_files(screen.sort_key));
    EXPECT_EQ(tables.file_count, static_cast<int32_t>(n));
    EXPECT_EQ(t.order(), n ? "Zed.1 " : "");
  }
}

// Points the directory table at a local array.
struct LocalDirTable {
  // Full table size whatever the number of used records, because the directory sort is checked to
  // clear everything behind the end as well.
  DirEntry records[kDirRecords];
  DirEntry *first, *end, *cur;
  int32_t count;
  int16_t full;
  // used may hold at most kDirRecords entries, since the copy loop has no bound of its own. The
  // entries are copied, but their paths still belong to the caller.
  explicit LocalDirTable(const std::vector<DirEntry>& used) {
    std::memset(static_cast<void*>(records), 0, sizeof records);
    for (size_t i = 0; i < used.size(); ++i) records[i] = used[i];
    first = tables.dir_first, end = tables.dir_end, cur = tables.dir_cur, count = tables.dir_count, full = tables.tables_full;
    tables.dir_first = records;
    tables.dir_end = tables.dir_cur = records + used.size();
    tables.dir_count = static_cast<int32_t>(used.size());
  }
  ~LocalDirTable() {
    tables.dir_first = first, tables.dir_end = end, tables.dir_cur = cur, tables.dir_count = count, tables.tables_full = full;
  }
};

TEST(SortDirectories, TreeOrderDroppedCutOffAndFreeRecordsCleared) {
  // Eight records, two of them dropped, so six remain. C:\A\C must land between C:\A and C:\A-1,
  // although it was entered after both.
  std::vector<DirEntry> used = {
      dir("C:\\B", 0, 1),         dir("C:\\A-1", 0, 2), dir("C:\\A\\B", DIR_DROPPED, 3),
      dir("D:\\", 0, 4),          dir("C:\\A", 0, 5),   dir("C:\\", 0, 6),
      dir("C:\\A\\C", 0, 7),      dir("C:\\X", DIR_DROPPED, 8),
  };
  LocalDirTable t(used);
  // A candidate record that did not fit lies behind the end.
  t.records[used.size()] = dir("C:\\CAND", 0, 99);
  tables.tables_full = 3;
  sort_directories();
  std::string order;
  for (DirEntry* d = tables.dir_first; d < tables.dir_end; ++d) order += std::string(d->path) + " ";
  EXPECT_EQ(order, "C:\\ C:\\A C:\\A\\C C:\\A-1 C:\\B D:\\ ");
  EXPECT_EQ(tables.dir_count, 6);
  // The directory table's bit is 1: taking it out of 3 leaves 2, the file table's bit.
  EXPECT_EQ(tables.tables_full, 2);  // the directory table has room again
  // Records 6 and 7 held the dropped directories after sorting and record 8 the candidate. All
  // must be zero, or a later entry could pick up old values.
  for (int i = 6; i < kDirRecords; ++i) {
    EXPECT_EQ(t.records[i].dir_no, 0) << i;
    EXPECT_EQ(t.records[i].path, nullptr) << i;
    EXPECT_EQ(t.records[i].flags, 0) << i;
  }
}

TEST(SortDirectories, AFullTableStaysFull) {
  std::vector<std::string> paths;
  // The numbers all have four digits, so the order of the strings is the order of the numbers. All
  // paths are in place before the first c_str() is taken, because a growing vector could move them
  // and leave the records pointing at old text.
  for (int i = 0; i < kDirRecords; ++i) paths.push_back("C:\\D" + std::to_string(1000 + i));
  std::vector<DirEntry> used;
  for (int i = kDirRecords - 1; i >= 0; --i) used.push_back(dir(paths[i].c_str(), 0, i + 1));
  LocalDirTable t(used);
  tables.tables_full = 1;
  sort_directories();
  EXPECT_EQ(tables.dir_count, kDirRecords);
  // Nothing was dropped, so no record came free and the bit must stay set.
  EXPECT_EQ(tables.tables_full, 1);
  EXPECT_STREQ(tables.dir_first->path, "C:\\D1000");
  EXPECT_STREQ((tables.dir_end - 1)->path, "C:\\D1139");
}

}  // namespace
