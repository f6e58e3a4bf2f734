// The large tables: their sizes against the defaults, the directory
// table's fill point by reading at each size, a tree that only the large
// tables take whole, and a copy/view buffer that does not grow with them.
#include <cstdio>

#include "dos/dos_services.h"
#include "screen/layout.h"
#include "scan_fixture.h"
#include "tables/sort.h"
#include "tables/tables_state.h"
#include "dos/dos_state.h"

namespace {

struct LargeTablesTest : ScanTest {
  void TearDown() override {
    choose_table_sizes(false);
    allocate_tables();
    allocate_slots();
  }
  void make_dirs(int n) {
    for (int i = 0; i < n; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "d%04d", i);
      make_host_dir(host(name));
    }
  }
};

struct SizeCase {
  bool large;
  int dirs;
  int files;
  size_t pool;
};

const SizeCase kSizes[] = {
    {false, 140, 20000, kPathPoolBytes},
    {true, 999, 200000, pool_bytes_for(999)},
};

TEST_F(LargeTablesTest, TablesAreAllocatedAtTheChosenSizes) {
  for (const SizeCase& c : kSizes) {
    choose_table_sizes(c.large);
    start();
    EXPECT_EQ(tables.sizes.dir_records, c.dirs) << c.large;
    EXPECT_EQ(tables.file_limit - tables.file_first, c.files) << c.large;
    EXPECT_EQ(tables.io_buffer, reinterpret_cast<uint8_t*>(tables.file_limit) + 2) << c.large;
    EXPECT_EQ(static_cast<size_t>(tables.pool_limit - tables.path_pool), c.pool - kDriveRecords * (kMaxPathLen + 1));
    // Every record is there to be written and reads as zero.
    EXPECT_EQ(tables.dir_first[c.dirs - 1].dir_no, 0);
    EXPECT_EQ(tables.file_first[c.files - 1].file_no, 0);
  }
  EXPECT_EQ(kPathPoolBytes, pool_bytes_for(140));
}

struct FillCase {
  bool large;
  int subdirs;
  int by_reading;
};

const FillCase kFills[] = {
    {false, 150, 137},
    {true, 1010, 996},
};

TEST_F(LargeTablesTest, ReadingFillsTheDirectoryTableFourRecordsShort) {
  for (const FillCase& c : kFills) {
    make_dirs(c.subdirs);
    choose_table_sizes(c.large);
    start();
    ASSERT_NE(term("C:\\"), nullptr);
    headless_push_pause();
    headless_push_key(0x1C, 0x0D);  // answers the "Tables filled" popup
    walk_directories(tables.dir_first);
    EXPECT_EQ(tables.tables_full & 1, 1) << c.large;
    EXPECT_EQ(tables.dir_count, c.by_reading) << c.large;
    EXPECT_EQ(tables.dir_first[c.by_reading].dir_no, 0) << c.large;
  }
}

TEST_F(LargeTablesTest, ATreeTooLargeForTheDefaultTablesIsReadWhole) {
  constexpr int kDirs = 990;
  constexpr int kFilesEach = 26;  // 25,740 files: more than 20,000
  make_dirs(kDirs - 1);
  for (int i = 0; i < kDirs - 1; ++i) {
    char dir[16];
    std::snprintf(dir, sizeof dir, "d%04d", i);
    for (int k = 0; k < kFilesEach; ++k) write_host_file(host(std::string(dir) + "/f" + std::to_string(k)), "x");
  }
  choose_table_sizes(true);
  start();
  ASSERT_NE(term("C:\\"), nullptr);
  walk_directories(tables.dir_first);
  sort_directories();
  EXPECT_EQ(tables.tables_full, 0);
  EXPECT_EQ(tables.dir_count, kDirs);
  // Every file, and the root's entries of its subdirectories.
  EXPECT_EQ(tables.file_count, (kDirs - 1) * kFilesEach + (kDirs - 1));
  EXPECT_STREQ(tables.dir_first[kDirs - 1].path, "C:\\D0988");
  for (const DirEntry* d = tables.dir_first + 1; d < tables.dir_end; ++d) EXPECT_EQ(d->files_listed, kFilesEach) << d->path;
}

TEST_F(LargeTablesTest, TheCopyBufferIsNoLargerThanTheDefaultTablesLend) {
  choose_table_sizes(false);
  start();
  const uint32_t default_len = (size_io_buffer(), dos.copy_buffer_len);
  choose_table_sizes(true);
  start();
  size_io_buffer();
  EXPECT_EQ(dos.copy_buffer_len, default_len);
  EXPECT_EQ(dos.copy_buffer + dos.copy_buffer_len, tables.io_buffer + 4096);
}

}  // namespace
