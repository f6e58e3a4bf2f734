// The directory tree: connector texts and corner columns, the counts
// column with its marks for directories not read, figures too wide for
// their fields, the drive lines, paging, typed numbers, and Jump by letters
// in the merged list.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fileops/reading.h"
#include "nav/main_loop.h"
#include "screen/list_place.h"
#include "platform/headless.h"
#include "support/bios_keys.h"
#include "support/list_screen.h"
#include "support/table_records.h"
#include "tables/sort.h"
#include "tree/tree.h"
#include "tree/tree_state.h"
#include "screen/screen_state.h"
#include "tables/tables_state.h"

namespace {

const std::string L = "\xC4";   // horizontal line
const std::string K = "\xC0";   // bottom-left corner
const std::string LL = L + L;

// Content row r of the tree is screen row r + 1, read from the image.
std::string image_row(int screen_row) {
  std::string s;
  for (int c = 0; c < kScreenCols; ++c) s += static_cast<char>(screen.screen_image[2 * pos_of(screen_row, c)]);
  return s;
}

std::string upto(const std::string& s, size_t n) { return s.substr(0, n); }

std::string pad(const std::string& s, size_t n) {
  std::string r = s;
  r.resize(n, ' ');
  return r;
}

class TreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    start_list_pc(2026, 3, 4, 5, 6, 7);
    screen.by_dir = 1;
    tables.sorted_by = 1;
  }

  static DirEntry* dir(const std::string& path, int32_t listed = 0, int32_t found = 0,
                       int64_t bytes = 0, uint8_t flags = 0) {
    DirEntry* d = add_dir_record(path, 0, flags);
    d->files_listed = listed;
    d->files_found = found;
    d->total_bytes = bytes;
    update_path_width();
    return d;
  }

  static void drive(int no, const char* cwd, uint64_t free_bytes) {
    tables.drive_table[no].drive_no = static_cast<int16_t>(no);
    std::string text = cwd;
    tables.drive_table[no].cwd = pool_add(text.data(), 0);
    tables.drive_table[no].free_bytes = free_bytes;
  }

  static void keys(std::initializer_list<BiosKey> ks) {
    for (BiosKey k : ks) headless_push_key(k.scan, k.ch);
  }
  static void text(const char* t) { headless_push_text(t); }
};

TEST_F(TreeTest, ConnectorTextMarksWhereEachLevelStarts) {
  const struct {
    const char* path;
    std::string text;
    std::vector<int> starts;  // the levels, then the end
  } cases[] = {
      {"C:\\", "C:" + LL + " ", {0, 5}},
      {"C:\\DOS", "C:" + LL + " DOS", {0, 5, 8}},
      {"C:\\DOS\\SUB", "C:" + LL + " DOS" + LL + " SUB", {0, 5, 11, 14}},
      {"D:\\A.B\\C", "D:" + LL + " A.B" + LL + " C", {0, 5, 11, 12}},
  };
  for (const auto& c : cases) {
    char out[kTreeTextBytes];
    int starts[kTreeLevels + 1];
    int levels = tree_connector(c.path, out, starts);
    EXPECT_EQ(std::string(out), c.text) << c.path;
    ASSERT_EQ(levels + 1, static_cast<int>(c.starts.size())) << c.path;
    for (int i = 0; i <= levels; ++i) EXPECT_EQ(starts[i], c.starts[i]) << c.path << " " << i;
  }
}

TEST_F(TreeTest, EachRowShowsItsCornerUnderTheParentsName) {
  // One row per directory: the number, then the corner under the first
  // letter of the parent's name (under the line after the colon for a
  // root), the line up to the own name, or the whole connector text when
  // the row shares nothing with the one above.
  std::string deep = "E:";
  for (int i = 0; i < 19; ++i) deep += std::string("\\") + static_cast<char>('A' + i);
  std::string deep_parent = deep.substr(0, deep.size() - 2);
  const struct {
    std::string path;
    std::string row;  // first 69 columns, blank-padded
  } rows[] = {
      {"C:\\", "  1> C:" + LL + " "},
      {"C:\\DOS", "  2>   " + K + L + " DOS"},
      {"C:\\DOS\\SUB", "  3>      " + K + LL + LL + " SUB"},
      {"C:\\DOS\\TWO", "  4>      " + K + LL + LL + " TWO"},
      {"C:\\GAMES", "  5>   " + K + L + " GAMES"},
      {"C:\\GAMES\\X.Y", "  6>      " + K + LL + LL + LL + " X.Y"},
      {"C:\\GAMESX", "  7>   " + K + L + " GAMESX"},
      {"D:\\", "  8> D:" + LL + " "},
      {"D:\\W", "  9>   " + K + L + " W"},
      {deep_parent, ""},
      {deep, ""},
  };
  for (const auto& r : rows) dir(r.path, 1, 1, 10);
  sort_directories();
  ASSERT_STREQ(tables.dir_first[9].path, deep_parent.c_str());
  draw_tree(tables.dir_first, 2, 21);
  for (int i = 0; i < 9; ++i)
    EXPECT_EQ(upto(image_row(3 + i), 69), pad(rows[i].row, 69)) << rows[i].path;

  // The deep parent's own corner stands at column 5 + 65; its child's would
  // reach column 70: that row shows its connector text from the start, at
  // most 63 characters of it.
  std::string parent_row = image_row(12);
  EXPECT_EQ(parent_row.substr(0, 5), " 10> ");
  EXPECT_EQ(parent_row.substr(70 - 1, 1), " ");
  std::string child_row = image_row(13);
  char text[kTreeTextBytes];
  int starts[kTreeLevels + 1];
  tree_connector(deep.c_str(), text, starts);
  EXPECT_EQ(upto(child_row, 69), pad(" 11> " + std::string(text).substr(0, 63), 69));
}

TEST_F(TreeTest, CountsColumnMarksWhatWasNotRead) {
  dir("C:\\READ", 2, 3, 2049);
  dir("C:\\UNREAD", 0, -2, 0, DIR_UNREAD);
  dir("C:\\HALTED", 4, -1, 5000, DIR_UNREAD | DIR_INCOMPLETE);
  dir("C:\\PART", 1, 7, 100, DIR_UNREAD);
  dir("C:\\BIG", 9, 9, int64_t(40) << 20);          // 40960 KB: beyond 16 bits
  dir("C:\\HUGE", 9, 9, int64_t(200) << 30);        // 209715200 KB: beyond 8 digits
  sort_directories();
  draw_tree(tables.dir_first, 2, 21);
  // Every name starts in column 10 (its parent C:\ is not listed); the
  // longest (HALTED, UNREAD) ends in column 15: the counts column is 18.
  const int c = 18;
  const struct {
    const char* path;
    std::string counts;
  } expected[] = {
      {"C:\\BIG", "   9 of    9, files    40960"},
      {"C:\\HALTED", "   4 of  ?? "},
      {"C:\\HUGE", "   9 of    9,        204800M"},
      // The second "?" goes under the blanks of the files label.
      {"C:\\PART", "   1 of     ?              1"},
      {"C:\\READ", "   2 of    3,              3"},
      {"C:\\UNREAD", "   ?"},
  };
  for (int i = 0; i < 6; ++i) {
    ASSERT_STREQ(tables.dir_first[i].path, expected[i].path);
    std::string r = image_row(3 + i);
    std::string want = expected[i].counts;
    EXPECT_EQ(r.substr(c, want.size()), want) << expected[i].path << "\n" << r;
  }
  // The units stand on the first row only.
  EXPECT_EQ(image_row(3).substr(c + 13, 6), " files");
  EXPECT_EQ(image_row(3).substr(c + 28, 9), " K  bytes");
  EXPECT_EQ(image_row(4).substr(c + 13, 24), std::string(24, ' '));
  // A halted directory's line ends after its mark.
  EXPECT_EQ(image_row(4).substr(c + 12, 79 - c - 12), std::string(79 - c - 12, ' '));

  // Totals over the directories read: 2 + 9 + 9 listed, 3 + 9 + 9 found,
  // (2049 + 40 MB + 200 GB) / 1024 rounded down = 209756162 KB, which is
  // shown in MB, rounded up: 204841.
  std::string totals = image_row(9);
  EXPECT_EQ(totals.substr(c, 28), "  20 of   21, files   204841");
  EXPECT_EQ(totals.substr(c + 13, 6), " files");
  EXPECT_EQ(totals.substr(c + 28, 8), " M bytes");
}

TEST_F(TreeTest, FiguresTooWideForTheirFieldSwitchUnit) {
  const struct {
    uint64_t kb;
    int width;
    uint64_t shown;
    char unit;
  } cases[] = {
      {0, 8, 0, 'K'},
      {99999999, 8, 99999999, 'K'},
      {100000000, 8, 97657, 'M'},
      {999999, 6, 999999, 'K'},
      {1000000, 6, 977, 'M'},
      {uint64_t(5) << 30, 6, 5120, 'G'},
      {uint64_t(5) << 40, 6, 5120, 'T'},
  };
  for (const auto& c : cases) {
    uint64_t v = c.kb;
    EXPECT_EQ(fit_kb(&v, c.width), c.unit) << c.kb;
    EXPECT_EQ(v, c.shown) << c.kb;
  }
}

TEST_F(TreeTest, DriveLinesNameEachKnownDrive) {
  drive(3, "C:\\WORK", 2048 * 1024);
  drive(4, "D:\\", uint64_t(3) << 40);
  EXPECT_EQ(show_drive_lines(), 2);
  EXPECT_EQ(image_row(2), pad(" CWD: C:\\WORK                 Free:  2048 K bytes", 80));
  EXPECT_EQ(image_row(3), pad(" CWD: D:\\                     Free:  3072 G bytes", 80));
}

TEST_F(TreeTest, PagesMoveOnAndBackAndTheLastPageStays) {
  for (int i = 0; i < 60; ++i) dir("C:\\D" + std::to_string(100 + i), 1, 1, 10);
  sort_directories();
  drive(3, "C:\\", 1 << 20);
  // One drive line: the first page has 20 rows, 19 directories and the
  // closing line; later pages 22 rows after their Pg Up line.
  const struct {
    BiosKey key;
    long top;      // index of the first directory after the key
    std::string first_row;
  } steps[] = {
      // The first page shows 19 directories: on to the 19th.
      {kPgDn, 18, "     [  18 more  ]  Use Pg Up"},
      // Later pages show 21: on to the 21st.
      {kPgDn, 38, "     [  38 more  ]  Use Pg Up"},
      {kPgDn, 58, "     [  58 more  ]  Use Pg Up"},
      // The page with the last directory stays.
      {kPgDn, 58, "     [  58 more  ]  Use Pg Up"},
      {kPgUp, 36, "     [  36 more  ]  Use Pg Up"},
      {kPgUp, 14, "     [  14 more  ]  Use Pg Up"},
      {kPgUp, 0, ""},
      {kPgUp, 0, ""},
  };
  for (size_t n = 0; n < sizeof steps / sizeof steps[0]; ++n) {
    // Replay from the start up to this step, then leave with Esc.
    std::vector<BiosKey> ks;
    for (size_t m = 0; m <= n; ++m) ks.push_back(steps[m].key);
    for (BiosKey k : ks) headless_push_key(k.scan, k.ch);
    headless_push_key(kEsc.scan, kEsc.ch);
    jump(reread_asked);
    EXPECT_EQ(tree.top - tables.dir_first, steps[n].top) << "step " << n;
    // The image holds the list again after Esc; the page is redrawn to be
    // read.
    draw_tree(tree.top, tree.first_row, tree.count);
    if (steps[n].top > 0) {
      EXPECT_EQ(image_row(1).substr(0, steps[n].first_row.size()), steps[n].first_row) << n;
    }
  }
  // On the last page the last directory and the totals are drawn.
  EXPECT_EQ(draw_tree(tables.dir_first + 58, 0, 22), 2);
  EXPECT_EQ(image_row(2).substr(0, 5), " 59> ");
  EXPECT_EQ(image_row(3).substr(0, 5), " 60> ");
  EXPECT_NE(image_row(4).find(" files"), std::string::npos);
  EXPECT_EQ(image_row(5), std::string(kScreenCols, ' '));
}

TEST_F(TreeTest, TypedNumbersChooseTheDirectory) {
  for (int i = 0; i < 5; ++i) dir("C:\\D" + std::to_string(i), 1, 1, 10);
  sort_directories();
  drive(3, "C:\\", 1 << 20);
  const struct {
    const char* typed;
    int opened;  // index, -1 = none (Esc after a redraw)
  } cases[] = {
      {"3", 2}, {" 2", 1}, {"99", 4}, {"-4", 0}, {"ab", -1}, {"0", -1}, {"", -1},
  };
  for (const auto& c : cases) {
    // The list before Jump: the fourth directory's header under the cursor.
    tables.dir_cur = select_dir(tables.dir_first + 3);
    repaint(1);
    for (DirEntry* d = tables.dir_first; d < tables.dir_end; ++d) d->flags = 0;
    headless_push_text(c.typed);
    headless_push_key(kEnter.scan, kEnter.ch);
    if (c.opened < 0) headless_push_key(kEsc.scan, kEsc.ch);
    jump(reread_asked);
    EXPECT_EQ(headless_keys_left(), 0) << c.typed;
    if (c.opened >= 0) {
      EXPECT_EQ(screen.cur_on_header, 1) << c.typed;
      EXPECT_EQ(screen.cur_item_no, tables.dir_first[c.opened].dir_no) << c.typed;
      EXPECT_EQ(tables.dir_first[c.opened].flags & DIR_VISIT_MARKS, DIR_VISIT_MARKS) << c.typed;
    } else {
      // The page was drawn again, then Esc left the list as it was.
      EXPECT_EQ(screen.cur_on_header, 1) << c.typed;
      EXPECT_EQ(screen.cur_item_no, tables.dir_first[3].dir_no) << c.typed;
      for (DirEntry* d = tables.dir_first; d < tables.dir_end; ++d)
        EXPECT_NE(d->flags & DIR_VISIT_MARKS, DIR_VISIT_MARKS) << c.typed;
    }
  }
}

TEST_F(TreeTest, EscLeavesTheListAsItWas) {
  DirEntry* a = dir("C:\\A", 1, 1, 10);
  add_file_record(a, "Alpha", "txt");
  dir("C:\\B", 0, 0, 0);
  sort_directories();
  tables.dir_cur = select_dir(tables.dir_first);
  repaint(1);
  std::vector<std::string> before;
  for (int r = 0; r < kScreenRows; ++r) before.push_back(headless_row(r));
  headless_push_key(kEsc.scan, kEsc.ch);
  jump(reread_asked);
  for (int r = 0; r < kScreenRows; ++r) EXPECT_EQ(headless_row(r), before[r]) << r;
}

TEST_F(TreeTest, MergedListJumpsToTheFirstNameBeginningWithTheLetters) {
  DirEntry* d = dir("C:\\W", 4, 4, 40);
  add_file_record(d, "Alpha", "txt");
  add_file_record(d, "Readme", "   ");
  add_file_record(d, "Rebus", "c");
  add_file_record(d, "Ready2", "c");
  add_file_record(d, "R", "   ");
  screen.by_dir = 0;
  screen.sort_key = 1;
  tables.sorted_by = 0;
  tables.dir_cur = select_dir(tables.dir_first);
  repaint(1);
  const struct {
    const char* typed;
    const char* name;  // the entry under the cursor afterwards, "" = unchanged
  } cases[] = {
      {"rea", "Readme"}, {"REA", "Readme"}, {"reb", "Rebus"}, {"r", "R"}, {"zzz", ""},
      {"aq", ""},
  };
  for (const auto& c : cases) {
    const int32_t before = screen.cur_item_no;
    headless_push_pause();
    headless_push_text(c.typed);
    headless_push_key(kEnter.scan, kEnter.ch);
    jump(reread_asked);
    if (c.name[0] == '\0') {
      EXPECT_EQ(screen.cur_item_no, before) << c.typed;
    } else {
      FileEntry* f = find_file(screen.cur_item_no);
      EXPECT_EQ(std::string(f->name, strnlen(f->name, 8)), c.name) << c.typed;
    }
  }
  // Sorted by anything but the name, J does nothing at all.
  screen.sort_key = 2;
  headless_push_pause();
  headless_push_text("rea");
  jump(reread_asked);
  EXPECT_EQ(headless_keys_left(), 3);
}

}  // namespace
