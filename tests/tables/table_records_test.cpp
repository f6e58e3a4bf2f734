// Records of the file and directory tables: sizes, lookups, squeezing out
// dropped entries, making room and the display anchors across a re-read.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "screen/layout.h"
#include "screen/list_place.h"
#include "support/test_support.h"
#include "tables/table_fixture.h"
#include "tables/tables.h"
#include "screen/screen_state.h"
#include "tables/tables_state.h"
#include "dos/dos_services.h"
#include "dos/dos_state.h"

namespace {

// Each test starts from reset state and empty tables. Tests that loop over cases allocate the
// tables again in each round, so that one case's records and numbers don't leak into the next.
class TableRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_program_state();
    allocate_tables();
    allocate_slots();
  }
};

// size_kb counts a started kilobyte as a whole one, and size_rem holds the bytes in that last
// part. For 1025 bytes that is 2 and 1, which reads back as (2 - 1) * 1024 + 1. With a remainder
// of 0 the kilobytes are all full, so 1024 bytes give 1 and 0.
TEST_F(TableRecords, SizesRoundUpToKilobytesAndComeBackExact) {
  struct Case {
    uint64_t bytes, kb, rem;
  };
  const Case cases[] = {
      {0, 0, 0},
      {1, 1, 1},
      {1023, 1, 1023},
      {1024, 1, 0},
      {1025, 2, 1},
      {5ull * 1024 * 1024 * 1024 + 7, 5ull * 1024 * 1024 + 1, 7},  // above 4 GB
      {(1ull << 40), (1ull << 30), 0},
  };
  for (const Case& c : cases) {
    FileEntry f{};
    set_size(&f, c.bytes);
    EXPECT_EQ(f.size_kb, c.kb) << c.bytes;
    EXPECT_EQ(f.size_rem, c.rem) << c.bytes;
    EXPECT_EQ(exact_size(&f), c.bytes);
    // A size never reads as a dead or tagged record.
    EXPECT_EQ(f.erased, 0);
    EXPECT_EQ(f.tagged, 0);
  }
}

// find_file and find_dir never answer null here: a number without a record gives the first record
// of the table. A caller that must know whether the number exists has to compare the number, or
// use dir_numbered for directories.
TEST_F(TableRecords, LookupsFallBackToTheFirstRecord) {
  DirEntry* a = put_dir("C:\\A");
  DirEntry* b = put_dir("C:\\B");
  FileEntry* f1 = put_file(a, "One", "txt");
  FileEntry* f2 = put_file(b, "Two", "txt");
  FileEntry* f3 = put_file(b, "Three", "txt");

  EXPECT_EQ(find_file(f3->file_no), f3);
  EXPECT_EQ(find_file(9999), tables.file_first);
  EXPECT_EQ(find_dir(b->dir_no), b);
  EXPECT_EQ(find_dir(9999), tables.dir_first);
  EXPECT_EQ(find_dir(0), tables.dir_first);

  // Selecting a directory moves three things together: file_cur goes to its first entry,
  // cur_item_no takes the directory's number, and cur_on_header says that this number is a dir_no
  // and not a file_no.
  EXPECT_EQ(select_dir(b), b);
  EXPECT_EQ(tables.file_cur, f2);
  EXPECT_EQ(screen.cur_item_no, b->dir_no);
  EXPECT_EQ(screen.cur_on_header, 1);

  // 1: first entry of a known directory, 2: a later entry, 0: no directory.
  tables.dir_cur = a;
  // The call also moves dir_cur as a side effect. It starts on a here, so that the move to b can
  // be seen.
  EXPECT_EQ(dir_of_file(f2), 1);
  EXPECT_EQ(tables.dir_cur, b);
  EXPECT_EQ(dir_of_file(f3), 2);
  // No directory has the number 77. The answer is 0 and dir_cur must stay where it was.
  f1->dir_no = 77;
  tables.dir_cur = b;
  EXPECT_EQ(dir_of_file(f1), 0);
  EXPECT_EQ(tables.dir_cur, b);

  // A directory without entries selects the first record.
  DirEntry* empty = put_dir("C:\\EMPTY");
  select_dir(empty);
  // file_cur then stands on an entry of another directory, so it must not be taken as proof that
  // the selected directory has files.
  EXPECT_EQ(tables.file_cur, tables.file_first);
}

TEST_F(TableRecords, TheDirectoryOfANumberIsThatRecordOrNothing) {
  DirEntry* a = put_dir("C:\\A");
  DirEntry* b = put_dir("C:\\B");
  const int32_t gone = b->dir_no + 10;
  struct Case {
    int32_t dir_no;
    DirEntry* cur;  // dir_cur while looking: the quick answer must be right too
    DirEntry* want;
  };
  const Case cases[] = {
      {a->dir_no, nullptr, a}, {b->dir_no, a, b},   {b->dir_no, b, b},
      {gone, a, nullptr},      {0, nullptr, nullptr}, {0, a, nullptr},
  };
  for (const Case& c : cases) {
    // A null cur stands for dir_end, one past the last used record. A cleared record there carries
    // dir_no 0, so the quick answer from dir_cur must not accept a position outside the used part
    // when 0 is looked up.
    tables.dir_cur = c.cur ? c.cur : tables.dir_end;
    EXPECT_EQ(dir_numbered(c.dir_no), c.want) << c.dir_no;
    // find_dir answers the first record where there is nothing.
    EXPECT_EQ(find_dir(c.dir_no), c.want ? c.want : tables.dir_first) << c.dir_no;
  }
  // A record taken off the end of the table is no longer found.
  tables.dir_cur = tables.dir_end;
  // The record of b still holds its number in memory, but it now lies outside the table. The
  // lookup has to respect dir_end rather than trust what the bytes say.
  tables.dir_end = b;
  EXPECT_EQ(dir_numbered(b->dir_no), nullptr);
  tables.dir_end = b + 1;
}

// The entries of the two directories alternate (A1, B1, A2, B2, A3), so squeezing out b's entries
// has to close two separate gaps.
TEST_F(TableRecords, DropThenCompactKeepsLiveEntriesInOrder) {
  DirEntry* a = put_dir("C:\\A");
  DirEntry* b = put_dir("C:\\B");
  put_file(a, "A1", "");
  FileEntry* b1 = put_file(b, "B1", "", 3000);
  put_file(a, "A2", "");
  put_file(b, "B2", "", 5000);
  put_file(a, "A3", "");
  // Setting the mark does not touch the totals, so the test enters them by hand: one file of 3 KB,
  // from 3000 bytes rounded up. Dropping the file must take both back to 0.
  b1->tagged = 1;
  tables.tagged_count = 1;
  tables.tagged_kb = b1->size_kb;
  tables.file_cur = tables.file_first + 4;  // A3
  tables.tables_full = 3;

  // Dropping only marks the records and corrects the totals. The entries keep their places until
  // compact_files() moves the live ones down, so pointers to records hold across this call but not
  // across the next.
  drop_files(b);
  EXPECT_EQ(b->files_listed, 0);
  EXPECT_EQ(b->total_bytes, 0);
  EXPECT_TRUE(b->flags & DIR_UNREAD);
  EXPECT_EQ(tables.tagged_count, 0);
  EXPECT_EQ(tables.tagged_kb, 0u);
  EXPECT_TRUE(tables.file_first[1].erased);
  // The mark fills all eight places of the name and leaves no NUL, hence the explicit length.
  EXPECT_EQ(std::string(tables.file_first[1].name, 8), "~erased~");
  EXPECT_EQ(tables.file_first[1].ext[0], '~');
  EXPECT_EQ(tables.file_first[2].erased, 0);

  compact_files();
  ASSERT_EQ(tables.file_end - tables.file_first, 3);
  EXPECT_EQ(tables.file_count, 3);
  std::vector<std::string> names;
  for (FileEntry* f = tables.file_first; f < tables.file_end; ++f) names.push_back(name_of(f));
  EXPECT_EQ(names, (std::vector<std::string>{"A1", "A2", "A3"}));
  // Two entries before the cursor went away, so its index falls from 4 to 2.
  EXPECT_EQ(tables.file_cur, tables.file_first + 2);  // still on A3
  EXPECT_EQ(tables.tables_full, 1);            // the file table's bit only
  // Everything behind the used part is zero again.
  const unsigned char* tail = reinterpret_cast<const unsigned char*>(tables.file_end);
  // Two records came free. Checking four also covers places that were unused before.
  for (size_t i = 0; i < 4 * sizeof(FileEntry); ++i) ASSERT_EQ(tail[i], 0) << i;
}

// The copy/view buffer lies over the table's free tail: whatever it leaves
// there is cleared with the free records, also once they were known clear.
TEST_F(TableRecords, FreeRecordsAreClearAgainAfterTheCopyBufferLayOverThem) {
  DirEntry* a = put_dir("C:\\A");
  put_file(a, "A1", "");
  put_file(a, "A2", "");
  // This first call leaves the tail known as clear. The second one must still do the work, because
  // the buffer has been laid over the tail and written in between.
  clear_free_records();
  ASSERT_GT(size_io_buffer(), 0u);
  std::memset(dos.copy_buffer, 0xAB, dos.copy_buffer_len);
  clear_free_records();
  // The last used record must survive, which shows that the buffer begins behind it.
  EXPECT_EQ(name_of(tables.file_end - 1), "A2");
  const unsigned char* from = reinterpret_cast<const unsigned char*>(tables.file_end);
  const unsigned char* to = reinterpret_cast<const unsigned char*>(tables.file_limit);
  for (const unsigned char* p = from; p < to; ++p) ASSERT_EQ(*p, 0) << (p - from);
}

// A directory can be given up only if it was read to its end, lists at least 10 files, holds no
// subdirectory entry and has not been visited. On success make_room() returns the first free
// record, otherwise null with the table unchanged.
TEST_F(TableRecords, MakeRoomDropsTheFirstDirectoryThatMaySpareItsEntries) {
  struct Case {
    const char* what;
    uint8_t flags;
    int files;
    bool subdir;
    bool taken;
  };
  const Case cases[] = {
      {"plain, 10 files", 0, 10, false, true},
      {"9 files", 0, 9, false, false},
      {"visited", 0x01, 12, false, false},
      {"shown twice", 0x03, 12, false, false},
      {"holds a subdirectory entry", 0, 12, true, false},
      {"not read to its end", DIR_UNREAD, 12, false, false},
  };
  for (const Case& c : cases) {
    allocate_tables();
    allocate_slots();
    DirEntry* cand = put_dir("C:\\CAND", c.flags);
    // This directory has files enough, but its flag 0x01 protects it, so the candidate alone
    // decides each case.
    DirEntry* keep = put_dir("C:\\KEEP", 0x01);
    for (int i = 0; i < c.files; ++i) put_file(cand, ("F" + std::to_string(i)).c_str(), "dat");
    // Attribute 0x10 makes it a subdirectory entry, which put_file counts in neither files_listed
    // nor total_bytes.
    if (c.subdir) put_file(cand, "SUB", "", 0, 0x10);
    for (int i = 0; i < 12; ++i) put_file(keep, ("K" + std::to_string(i)).c_str(), "dat");
    FileEntry* old_end = tables.file_end;

    FileEntry* room = make_room();
    if (c.taken) {
      EXPECT_EQ(room, tables.file_end) << c.what;
      // Of 10 + 12 records only the 12 of the kept directory are left, already squeezed together.
      EXPECT_EQ(tables.file_end - tables.file_first, 12) << c.what;
      for (FileEntry* f = tables.file_first; f < tables.file_end; ++f) EXPECT_EQ(f->dir_no, keep->dir_no);
    } else {
      EXPECT_EQ(room, nullptr) << c.what;
      EXPECT_EQ(tables.file_end, old_end) << c.what;
      // A refusal must come before anything is marked, or entries would be lost without room being
      // gained.
      EXPECT_FALSE(tables.file_first[0].erased) << c.what;
    }
  }
}

// The column is four wider than the longest path: 0 gives 04, 5 gives 09 and 14 gives 18. The
// width is written with two digits, so the rest of the format keeps its place.
TEST_F(TableRecords, PathWidthFollowsTheLongestPath) {
  update_path_width();
  EXPECT_EQ(std::string(tables.dir_summary_format).substr(0, 6), " %-04s");
  put_dir("C:\\AB");  // 5 characters
  update_path_width();
  EXPECT_EQ(tables.max_path_len, 5);
  EXPECT_EQ(std::string(tables.dir_summary_format).substr(0, 6), " %-09s");
  put_dir("C:\\LONGER\\PATH");  // 14
  update_path_width();
  EXPECT_EQ(std::string(tables.dir_summary_format), " %-18s  %4d of %3d  Files    %7D Bytes");
}

// A re-read as the commands do it: the directory's entries dropped and
// squeezed out, then read again with new numbers (here in another order).
void reread(DirEntry* d, const std::vector<const char*>& names) {
  // The order matters: dropping marks the old entries, compacting removes them, and the new ones
  // then go to the end of the table, behind other directories' entries. The DirEntry stays valid
  // throughout, but FileEntry pointers taken earlier do not.
  drop_files(d);
  compact_files();
  for (const char* n : names) put_file(d, n, "txt");
}

FileEntry* entry(const char* name) {
  // Compares the name without its extension and gives the first live match, so names must be
  // unique within a test. The pointer is good only until the table is compacted again.
  for (FileEntry* f = tables.file_first; f < tables.file_end; ++f)
    if (!f->erased && name_of(f) == name) return f;
  return nullptr;
}

TEST_F(TableRecords, AnchorsAreFoundAgainByNameAfterARereadInAnotherOrder) {
  DirEntry* a = put_dir("C:\\A");
  DirEntry* b = put_dir("C:\\B");
  put_file(a, "Alpha", "txt");
  put_file(b, "Beta", "txt");
  put_file(b, "Gamma", "txt");
  put_file(b, "Delta", "txt");
  screen.first_shown_no = entry("Beta")->file_no;
  screen.cur_item_no = entry("Delta")->file_no;
  screen.cur_on_header = 0;
  int32_t old_delta = screen.cur_item_no;

  // Must run before the entries are dropped, because dropping overwrites the names by which the
  // anchors are found again.
  remember_positions();
  reread(b, {"Delta", "Gamma", "Beta"});
  FileEntry* first = restore_positions();

  ASSERT_NE(entry("Delta"), nullptr);
  // The number has changed, so the old one could not have led back to the entry: only the name
  // can.
  EXPECT_NE(entry("Delta")->file_no, old_delta);
  EXPECT_EQ(screen.cur_item_no, entry("Delta")->file_no);
  EXPECT_EQ(screen.first_shown_no, entry("Beta")->file_no);
  EXPECT_EQ(first, entry("Beta"));
  EXPECT_EQ(screen.cur_on_header, 0);
}

TEST_F(TableRecords, AnchorsFallBackWhenEntriesAreGone) {
  struct Case {
    const char* what;
    std::vector<const char*> after;
    const char* cursor;  // expected entry under the cursor
    const char* first;   // expected first painted entry
  };
  // Each anchor stands in for the other: a lost cursor goes to the first shown entry, and a lost
  // first entry goes to the cursor's. With both lost, the first record of the table, Alpha, takes
  // both roles.
  const Case cases[] = {
      {"cursor entry gone", {"Beta", "Gamma"}, "Beta", "Beta"},
      {"first entry gone", {"Gamma", "Delta"}, "Delta", "Delta"},
      {"both gone", {"Gamma"}, "Alpha", "Alpha"},
  };
  for (const Case& c : cases) {
    allocate_tables();
    allocate_slots();
    DirEntry* a = put_dir("C:\\A");
    DirEntry* b = put_dir("C:\\B");
    put_file(a, "Alpha", "txt");
    put_file(b, "Beta", "txt");
    put_file(b, "Delta", "txt");
    screen.first_shown_no = entry("Beta")->file_no;
    screen.cur_item_no = entry("Delta")->file_no;
    screen.cur_on_header = 0;
    remember_positions();
    reread(b, c.after);
    FileEntry* first = restore_positions();
    EXPECT_EQ(screen.cur_item_no, entry(c.cursor)->file_no) << c.what;
    EXPECT_EQ(screen.first_shown_no, entry(c.first)->file_no) << c.what;
    EXPECT_EQ(first, entry(c.first)) << c.what;
  }
}

TEST_F(TableRecords, ACursorOnAHeaderStaysOnThatHeader) {
  DirEntry* a = put_dir("C:\\A");
  DirEntry* b = put_dir("C:\\B");
  put_file(a, "Alpha", "txt");
  put_file(b, "Beta", "txt");
  screen.first_shown_no = entry("Alpha")->file_no;
  // The header's dir_no is also the file_no of Beta: it must not be taken
  // for that file.
  ASSERT_EQ(b->dir_no, entry("Beta")->file_no);
  screen.cur_item_no = b->dir_no;
  screen.cur_on_header = 1;
  remember_positions();
  // Only a is read again: Alpha gets a new number and moves behind Beta, so first_shown_no has to
  // follow it while the header's number stays as it was.
  reread(a, {"Alpha"});
  restore_positions();
  EXPECT_EQ(screen.cur_on_header, 1);
  EXPECT_EQ(screen.cur_item_no, b->dir_no);
  EXPECT_EQ(screen.first_shown_no, entry("Alpha")->file_no);
}

}  // namespace
