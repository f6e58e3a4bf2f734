// Whole screens painted by repaint from a small table, compared row by row
// with the display: grouped 4 and 6 per row, merged 2 per row, the
// directory index in both forms, continued directories and the slot map.
#include <gtest/gtest.h>

#include <string>
#include <iterator>
#include <vector>

#include "layout_fixture.h"
#include "screen/screen_state.h"
#include "tables/tables_state.h"

namespace {

// Fills the tables with a small tree, calls repaint and compares the headless display with rows
// built by hand, along with cell attributes and the slot map left in screen. Tests steer the
// painter through global fields set beforehand: by_dir and files_per_row choose the layout,
// tables.dir_cur and tables.file_cur the starting place. repaint(1) starts from that place; a
// repaint(0) after it keeps the same first entry and picks up a changed cursor, sort key or tag
// count. Files are looked up again after a paint, because sorting may move their records.
class LayoutPaintTest : public LayoutTest {
 protected:
  DirEntry* work = nullptr;
  DirEntry* src = nullptr;
  FileEntry* echo = nullptr;

  void SetUp() override {
    // The base class must run first: it creates the tables that add_dir writes to.
    LayoutTest::SetUp();
    // The header prints these counts as given. 9 is the number of plain files fill_tree puts in
    // WORK, without the SRC entry.
    work = add_dir("C:\\WORK", 9, 9);
    src = add_dir("C:\\WORK\\SRC", 2, 2);
    screen.start_dir_no = work->dir_no;
  }

  // The WORK tree, entered out of name order; the paint sorts it.
  void fill_tree() {
    add_file(work, "Juliet", "log", 1);
    add_file(work, "SRC", "", 0, DOS_ATTR_DIR);
    add_file(src, "Util", "c", 1500)->tagged = 1;
    // 40000000 bytes are 39062.5 KB or 38.1 MB, so this file shows as 39063K in the byte column
    // and as 39M in the four-place one.
    add_file(work, "Golf", "txt", 40000000, DOS_ATTR_ARCHIVE, pack_date(1999, 5, 4));
    add_file(work, "Alpha", "txt", 100);
    add_file(work, "Beta", "c", 2048);
    add_file(src, "Main", "c", 700);
    echo = add_file(work, "Echo", "h", 5000);
    echo->tagged = 1;
    add_file(work, "Delta", "", 0);
    add_file(work, "Foxtrot", "md", 1024);
    // Stamped with the PC's current day, so the short stamp is the time 9:15. Its 9999 KB fill the
    // four-place column and touch the extension.
    add_file(work, "Hotel", "dat", 9999 * 1024, DOS_ATTR_ARCHIVE, pack_date(2026, 12, 22),
             pack_time(9, 15));
    add_file(work, "India", "bin", 3, DOS_ATTR_ARCHIVE | DOS_ATTR_READONLY | DOS_ATTR_HIDDEN);
    // The totals are set by hand and must follow the files above: the nine sizes in WORK add up to
    // 50247152, those in SRC to 700 + 1500. The tagged files count as 5 KB and 2 KB, rounded up,
    // hence 7 below.
    work->total_bytes = 50247152;
    src->total_bytes = 2200;
    tables.tagged_count = 2;
    tables.tagged_kb = 7;
    // -1 matches no sort key, so the next repaint has to sort the table.
    tables.sorted_by = -1;
    tables.file_cur = tables.file_first;
    tables.dir_cur = tables.dir_first;
  }

  // Date and time are those of the fixed clock started in LayoutTest::SetUp; File is the name of
  // sort key 1.
  static std::string title_row() {
    std::string r = blank();
    put(r, 0, "Quillbrook 1.4");
    put(r, 45, "SORT:");
    put(r, 51, "File");
    put(r, 60, "12-22-26");
    put(r, 70, "10:30:00");
    return r;
  }
  // The tag note is 25 characters long and covers columns 55 to 79, so it is written last, over
  // the headings of the right-hand columns.
  static std::string heading(const std::string& lead, const std::string& piece, int n) {
    std::string h = lead;
    for (int i = 0; i < n; i++) h += piece;
    std::string r = line(h);
    put(r, 55, "   2 tagged,    7K bytes ");
    return r;
  }
  static std::string header(const char* text) { return line(text); }

  // Compares the rows that should be blank as well, so leftover text fails the test. rows must
  // hold 25 entries.
  static void expect_screen(const std::vector<std::string>& rows) {
    for (int r = 0; r < 25; r++) EXPECT_EQ(row(r), rows[static_cast<size_t>(r)]) << "row " << r;
  }

  // Compares up to eight characters of the name and ignores the extension. The result is nullptr
  // for an unknown name, and most callers use it unchecked, so they must ask for a file that
  // fill_tree adds.
  const FileEntry* by_name(const char* name) {
    for (const FileEntry* f = tables.file_first; f < tables.file_end; f++)
      if (strncmp(f->name, name, 8) == 0) return f;
    return nullptr;
  }
};

TEST_F(LayoutPaintTest, GroupedFourPerRowScreenAndSlotMap) {
  fill_tree();
  repaint(1);
  std::vector<std::string> rows(25, blank());
  rows[0] = title_row();
  rows[1] = line("C:\\WORK>");
  rows[2] = heading("  ", "Filename Ext  Sz-K ", 4);
  rows[4] = header(" C:\\WORK             9 of   9  Files    50247152 Bytes");
  // Entries run down the columns: 10 entries in 3 rows.
  put(rows[5], 1, "  Alpha   .txt   1" + kBar + kTag + " Echo    .h     5" + kBar +
                      "  Hotel   .dat9999" + kBar + " \\SRC          <D>");
  put(rows[6], 1, "  Beta    .c     2" + kBar + "  Foxtrot .md    1" + kBar +
                      "  India   .bin   1" + kBar);
  put(rows[7], 1, "  Delta          0" + kBar + "  Golf    .txt 39M" + kBar +
                      "  Juliet  .log   1" + kBar);
  rows[9] = header(" C:\\WORK\\SRC         2 of   2  Files       2200 Bytes");
  put(rows[10], 1, "  Main    .c     1" + kBar + kTag + " Util    .c     2" + kBar);
  // The bottom line shows the help of the item under the cursor, here a directory header.
  rows[24] = line(std::string(" ") + help_dir[0]);
  expect_screen(rows);

  // The highlight stands on the first header, the cursor identity with it.
  EXPECT_EQ(headless_attr(4, 1), screen.attr_dir_cursor);
  EXPECT_EQ(headless_attr(4, 79), screen.attr_list);
  EXPECT_EQ(headless_attr(5, 2), screen.attr_list);
  EXPECT_EQ(screen.cur_on_header, 1);
  EXPECT_EQ(screen.cur_item_no, work->dir_no);

  // Fixed rows first, then every item by position.
  struct SlotCase {
    int16_t pos, kind;
    uint8_t flags;
    const char* name;  // entry shown, nullptr for rows and headers
    int32_t own_dir_no;
    const char* const* help;
  };
  // A position is row * 80 + column: Alpha at 401 is row 5, column 1, and its neighbour stands 19
  // cells on. The submit line begins behind the eight characters of the prompt, at 80 + 8. Slots
  // run row by row, so Echo follows Alpha although the names are sorted down the columns.
  // own_dir_no is set for headers and subdirectories and is 0 for plain files.
  const SlotCase expected[] = {
      {0, 0, 0x00, nullptr, 0, nullptr},
      {160, 0, 0x10, nullptr, 0, nullptr},
      {88, SLOT_SUBMIT_KIND, 0x00, nullptr, 0, help_submit},
      {320, 1, 0x2A, nullptr, work->dir_no, help_dir},
      {401, 1, 0x24, "Alpha", 0, help_file},
      {420, 1, 0x24, "Echo", 0, help_file},
      {439, 1, 0x24, "Hotel", 0, help_file},
      {458, 1, 0x28, "SRC", src->dir_no, help_subdir},
      {481, 1, 0x24, "Beta", 0, help_file},
      {500, 1, 0x24, "Foxtrot", 0, help_file},
      {519, 1, 0x24, "India", 0, help_file},
      {561, 1, 0x24, "Delta", 0, help_file},
      {580, 1, 0x24, "Golf", 0, help_file},
      {599, 1, 0x24, "Juliet", 0, help_file},
      {720, 1, 0x2A, nullptr, src->dir_no, help_dir},
      {801, 1, 0x24, "Main", 0, help_file},
      {820, 1, 0x24, "Util", 0, help_file},
  };
  // Stops on a different count, because the loop below reads as many slots as there are expected
  // entries.
  ASSERT_EQ(screen.slot_last - screen.slot_first, static_cast<long>(std::size(expected)));
  // The submit line spans its cells to the end of row 1.
  EXPECT_EQ(screen.slot_first[2].width, 71);
  for (size_t i = 0; i < std::size(expected); i++) {
    const ScreenSlot& s = screen.slot_first[i];
    const SlotCase& e = expected[i];
    EXPECT_EQ(s.pos, e.pos) << i;
    EXPECT_EQ(s.kind, e.kind) << i;
    EXPECT_EQ(s.flags, e.flags) << i;
    EXPECT_EQ(s.own_dir_no, e.own_dir_no) << i;
    EXPECT_EQ(s.help_table, e.help) << i;
    if (e.name != nullptr) {
      const FileEntry* f = by_name(e.name);
      ASSERT_NE(f, nullptr) << e.name;
      EXPECT_EQ(s.file_no, f->file_no) << e.name;
      // For the SRC entry this is WORK, the directory that contains it; SRC itself is in
      // own_dir_no.
      EXPECT_EQ(s.dir_no, f->dir_no) << e.name;
    } else {
      EXPECT_EQ(s.file_no, 0) << i;
    }
  }
  EXPECT_EQ(screen.first_shown_no, by_name("Alpha")->file_no);
  EXPECT_EQ(screen.last_shown_no, by_name("Util")->file_no);
  // The paint has sorted the table and replaced the -1 set by fill_tree.
  EXPECT_EQ(tables.sorted_by, 1);
  EXPECT_EQ(screen.col_width, 19);
  // Painted headers carry a visit mark.
  EXPECT_EQ(work->flags & DIR_VISIT_MARKS, 1);
  repaint(0);
  // The marks are bits and not a counter: a second paint turns 1 into 3, where a count would give
  // 2.
  EXPECT_EQ(work->flags & DIR_VISIT_MARKS, 3);
}

TEST_F(LayoutPaintTest, GroupedSixPerRowScreen) {
  fill_tree();
  screen.files_per_row = 6;
  // A first paint sorts the table; the cursor is then placed by file number, which the second
  // paint looks up.
  repaint(1);
  // The cursor is found again by file number after the paint.
  screen.cur_item_no = by_name("Golf")->file_no;
  // File and directory numbers are told apart by this flag, so it must be cleared when cur_item_no
  // becomes a file number.
  screen.cur_on_header = 0;
  repaint(0);
  std::vector<std::string> rows(25, blank());
  rows[0] = title_row();
  rows[1] = line("C:\\WORK>");
  rows[2] = heading("  ", " Filename Ext", 6);
  rows[4] = header(" C:\\WORK             9 of   9  Files    50247152 Bytes");
  // Ten entries at six per row need two rows and fill five columns. The columns have no cell of
  // their own for the bar: it stands in the mark cell of the next entry, and a tag takes its
  // place.
  put(rows[5], 1, " Alpha   .txt" + kBar + "Delta       " + kBar + "Foxtrot .md " + kBar +
                      "Hotel   .dat" + kBar + "Juliet  .log");
  put(rows[6], 1, " Beta    .c  " + kTag + "Echo    .h  " + kBar + "Golf    .txt" + kBar +
                      "India   .bin" + kBar + "SRC      <D>");
  rows[8] = header(" C:\\WORK\\SRC         2 of   2  Files       2200 Bytes");
  put(rows[9], 1, " Main    .c  " + kTag + "Util    .c  ");
  rows[24] = line(std::string(" ") + help_file[0]);
  expect_screen(rows);
  // The highlight covers the 12 cells of the entry after its mark cell.
  EXPECT_EQ(headless_attr(6, 27), screen.attr_list);
  // Golf is in the third column, whose mark cell is 1 + 2 * 13 = 27, so its text covers 28 to 39.
  EXPECT_EQ(headless_attr(6, 28), screen.attr_cursor);
  EXPECT_EQ(headless_attr(6, 39), screen.attr_cursor);
  EXPECT_EQ(screen.col_width, 13);
}

TEST_F(LayoutPaintTest, MergedTwoPerRowScreen) {
  fill_tree();
  // Turning off grouping leaves out headers and subdirectories and mixes the files of both
  // directories in one sorted list.
  screen.by_dir = 0;
  screen.files_per_row = 2;
  repaint(1);
  screen.cur_item_no = by_name("India")->file_no;
  repaint(0);
  std::vector<std::string> rows(25, blank());
  rows[0] = title_row();
  rows[1] = line("C:\\WORK>");
  put(rows[1], 68, " C:\\WORK ");  // directory of the entry under the cursor
  rows[2] = heading("  ", " Dir    Filename Ext    Date    Size  ", 2);
  // Only plain files, in name order over all directories, down the columns.
  const char* cells[6][2] = {
      {"   1>a   Alpha   .txt    12/01    100", "   1>a   Hotel   .dat     9:15  9999K"},
      {"   1>a   Beta    .c      12/01   2048", "   1>a hrIndia   .bin    12/01      3"},
      {"   1>a   Delta           12/01      0", "   1>a   Juliet  .log    12/01      1"},
      {"\x10  1>a   Echo    .h      12/01   5000", "   2>a   Main    .c      12/01    700"},
      {"   1>a   Foxtrot .md     12/01   1024", "\x10  2>a   Util    .c      12/01   1500"},
      {"   1>a   Golf    .txt    May99 39063K", nullptr},
  };
  for (int r = 0; r < 6; r++) {
    // The entry text takes columns 1 to 37 and the bar column 38, so the second entry begins at
    // 39.
    put(rows[3 + r], 1, cells[r][0] + kBar);
    if (cells[r][1] != nullptr) put(rows[3 + r], 39, cells[r][1]);
  }
  rows[24] = line(std::string(" ") + help_file[0]);
  expect_screen(rows);
  EXPECT_EQ(headless_attr(4, 40), screen.attr_cursor);
  EXPECT_EQ(headless_attr(1, 70), screen.attr_alert);
  // Eleven entries, no header and no subdirectory.
  EXPECT_EQ(screen.slot_last - screen.slot_first, 3 + 11);
  // Compares with the whole mask, so a slot that shares just some of its bits does not count as a
  // directory.
  for (const ScreenSlot* s = screen.slot_first; s < screen.slot_last; s++) EXPECT_NE(s->flags & SLOT_DIR, SLOT_DIR);
}

TEST_F(LayoutPaintTest, SixPerRowWithoutGroupingIsMergedFourPerRow) {
  fill_tree();
  screen.by_dir = 0;
  screen.files_per_row = 6;
  repaint(1);
  // The painter writes the replacement back into the setting, unlike the value 5, which stays as
  // it is in a later test.
  EXPECT_EQ(screen.files_per_row, 4);
  EXPECT_EQ(row(2).substr(0, 22), "   Dir  Filename Ext  ");
  EXPECT_EQ(row(3).substr(1, 19), "   1> Alpha   .txt" + kBar);
}

TEST_F(LayoutPaintTest, ContinuedDirectoryAndSortKeepingTheFirstEntry) {
  fill_tree();
  tables.tagged_count = 0;
  // Without tags the mark cells are blank and the tag note does not cover columns 55 to 79 of the
  // heading, where the merged list writes <cont>.
  for (FileEntry* f = tables.file_first; f < tables.file_end; f++) f->tagged = 0;
  repaint(1);  // sorts by name
  tables.dir_cur = work;
  // The starting place is set after the first paint, when the table is in its final order and
  // Echo's record stays put.
  tables.file_cur = const_cast<FileEntry*>(by_name("Echo"));
  repaint(1);
  // The screen begins inside WORK: its header says so.
  EXPECT_EQ(row(4).substr(70, 6), "<cont>");
  EXPECT_EQ(headless_attr(4, 70), screen.attr_alert);
  EXPECT_EQ(row(5).substr(1, 18), "  Echo    .h     5");
  // From Echo on seven entries are left, which makes two rows: Echo and Foxtrot fill the first
  // column, and Golf heads the second.
  EXPECT_EQ(row(5).substr(20, 18), "  Golf    .txt 39M");
  EXPECT_EQ(screen.first_shown_no, by_name("Echo")->file_no);

  // The merged list marks the heading row instead.
  screen.by_dir = 0;
  // The paint before has moved file_cur on, so it must be set to Echo again.
  tables.file_cur = const_cast<FileEntry*>(by_name("Echo"));
  repaint(1);
  EXPECT_EQ(row(2).substr(70, 8), " <cont> ");
  // Kept as a file number, which still identifies Echo after the table is sorted by another key.
  int32_t first = screen.first_shown_no;
  EXPECT_EQ(first, by_name("Echo")->file_no);
  // A new sort key re-sorts the table; the screen still starts at Echo.
  screen.sort_key = 3;
  repaint(0);
  EXPECT_EQ(tables.sorted_by, 3);
  EXPECT_EQ(screen.first_shown_no, first);
  EXPECT_EQ(row(0).substr(51, 4), "Size");
}

TEST_F(LayoutPaintTest, StartAtTheEndOfTheDirectoryTableShowsTheList) {
  fill_tree();
  repaint(1);  // leaves dir_cur behind the last directory painted
  // The whole list fits on one screen, so nothing is left to paint from here. The next repaint(1)
  // must go back to the first directory instead of showing an empty list.
  EXPECT_EQ(tables.dir_cur, tables.dir_end);
  repaint(1);
  EXPECT_EQ(row(4).substr(0, 9), " C:\\WORK ");
  EXPECT_EQ(screen.top_dir, tables.dir_first);
}

TEST_F(LayoutPaintTest, FormatWithoutALayoutOfItsOwnUsesFourColumns) {
  fill_tree();
  screen.files_per_row = 5;
  repaint(1);
  // The setting keeps its 5; just the painting falls back to the grouped four-column layout, with
  // its width of 19.
  EXPECT_EQ(screen.files_per_row, 5);
  EXPECT_EQ(screen.col_width, 19);
  // Ten entries in four columns of three rows, nothing beyond column 77.
  EXPECT_EQ(row(5).substr(58, 18), " \\SRC          <D>");
  EXPECT_EQ(row(5).substr(76), "    ");
  EXPECT_EQ(row(8), blank());
}

TEST_F(LayoutPaintTest, TaggedCountLineShowsTheTrueTotal) {
  fill_tree();
  const struct {
    // The figure has five places before the unit letter: 40000K fits, while 5242880 KB need seven
    // and become 5120M. The text keeps its 25 characters, so it still ends at column 79.
    int32_t count;
    uint64_t kb;
    int col;
    const char* text;
  } cases[] = {
      {2, 7, 55, "   2 tagged,    7K bytes "},
      {1, 40000, 55, "   1 tagged,40000K bytes "},  // beyond 16 bits signed
      {3, 5242880, 55, "   3 tagged, 5120M bytes "},
  };
  for (const auto& c : cases) {
    tables.tagged_count = c.count;
    tables.tagged_kb = c.kb;
    repaint(0);
    EXPECT_EQ(row(2).substr(static_cast<size_t>(c.col)), c.text) << c.kb;
    EXPECT_EQ(headless_attr(2, c.col), screen.attr_alert) << c.kb;
  }
  // With no tags the note disappears and the headings it covered must come back.
  tables.tagged_count = 0;
  repaint(0);
  EXPECT_EQ(row(2), line("  Filename Ext  Sz-K Filename Ext  Sz-K Filename Ext  Sz-K Filename Ext  Sz-K"));
}

TEST_F(LayoutPaintTest, MonochromeHeaderUnderlinesItsMiddle) {
  fill_tree();
  headless_set_video_mode(7);
  // The program has to read the new mode before the paint, since its attributes depend on it.
  get_video_mode();
  repaint(1);
  // Moves the cursor off the first header, whose highlight would otherwise hide the attributes
  // checked below.
  screen.cur_item_no = by_name("Alpha")->file_no;
  screen.cur_on_header = 0;
  repaint(0);
  EXPECT_EQ(headless_attr(4, 2), screen.attr_bar);
  EXPECT_EQ(headless_attr(4, 3), screen.attr_underline);
  EXPECT_EQ(headless_attr(4, 67), screen.attr_underline);
  EXPECT_EQ(headless_attr(4, 68), screen.attr_bar);
  EXPECT_EQ(headless_attr(4, 79), screen.attr_bar);
}

TEST_F(LayoutPaintTest, EmptyDirectoriesGetHeadersOnlyWhereNeeded) {
  // Nothing listed anywhere: the first directory still gets its header, a
  // root other than the start-up directory too, an empty subdirectory not.
  DirEntry* empty = add_dir("C:\\WORK\\TMP", 0, 0);
  DirEntry* root = add_dir("D:\\", 0, 0);
  (void)empty;
  (void)root;
  repaint(1);
  EXPECT_EQ(row(4).substr(0, 9), " C:\\WORK ");
  // Row 6 comes right after the first header and a blank row, so neither SRC nor TMP got a header.
  // SRC has a count of 2 but no file records in the table.
  EXPECT_EQ(row(6).substr(0, 5), " D:\\ ");
  EXPECT_EQ(row(8), blank());
  // With no entries the cursor lands on a header, not on a stale slot.
  EXPECT_EQ(screen.cursor_pos, 320);
}

// One index screen: path_format takes the directory's number, and packed tells which of the two
// forms is expected. A list_row of -1 skips the check of where the file list begins.
struct IndexCase {
  const char* name;
  int dirs;
  const char* path_format;
  std::vector<std::pair<int, std::string>> rows;  // row, text at column 0
  int list_row;                                   // row of the first header
  bool packed;
};

TEST_F(LayoutPaintTest, DirectoryIndexGridAndPackedForms) {
  // Nine lines still use the grid, ten the packed form. The list follows after a blank row: the
  // index starts at row 3, so nine lines end at 11 and the list begins at 13. In the last case an
  // item such as <1> has 27 characters, so three make 81 and lose their final blank; from <10> on
  // an item has 28 and two fit.
  const IndexCase cases[] = {
      {"36 short paths: 4 per line in 9 lines",
       36,
       "C:\\DIR\\D%02d",
       {{3, " <1> C:\\DIR\\D01  <2> C:\\DIR\\D02  <3> C:\\DIR\\D03  <4> C:\\DIR\\D04 "},
        {5, " <9> C:\\DIR\\D09  <10> C:\\DIR\\D10 <11> C:\\DIR\\D11 <12> C:\\DIR\\D12"},
        {11, " <33> C:\\DIR\\D33 <34> C:\\DIR\\D34 <35> C:\\DIR\\D35 <36> C:\\DIR\\D36"}},
       13,
       false},
      {"40 short paths: 10 lines, packed",
       40,
       "C:\\DIR\\D%02d",
       {{3, "<1> C:\\DIR\\D01,  <2> C:\\DIR\\D02,  <3> C:\\DIR\\D03,  <4> C:\\DIR\\D04,  "},
        {5, "<9> C:\\DIR\\D09,  <10> C:\\DIR\\D10,  <11> C:\\DIR\\D11,  <12> C:\\DIR\\D12,  "},
        {12, "<37> C:\\DIR\\D37,  <38> C:\\DIR\\D38,  <39> C:\\DIR\\D39,  <40> C:\\DIR\\D40,  "}},
       14,
       true},
      {"packed lines that reach 81 characters are cut at 80",
       28,
       "C:\\DIRECTORY\\SUBD%03d",
       {{3, "<1> C:\\DIRECTORY\\SUBD001,  <2> C:\\DIRECTORY\\SUBD002,  <3> "
            "C:\\DIRECTORY\\SUBD003, "},
        {6, "<10> C:\\DIRECTORY\\SUBD010,  <11> C:\\DIRECTORY\\SUBD011,  "}},
       -1,
       true},
  };
  for (const IndexCase& c : cases) {
    // Each case needs a fresh PC, or the screen state of the case before would carry over.
    SetUp();
    // Drops WORK and SRC and restarts the numbering, so that path i gets number i. The members
    // work and src must not be used after this, because their records are filled again.
    tables.dir_end = tables.dir_first;
    tables.last_dir_no = 0;
    for (int i = 1; i <= c.dirs; i++) {
      char path[32];
      snprintf(path, sizeof path, c.path_format, i);
      add_dir(path);
    }
    screen.show_index = 1;
    repaint(1);
    for (const auto& [r, text] : c.rows) EXPECT_EQ(row(r), line(text)) << c.name << " row " << r;
    // The two forms differ in colour as well; the packed one colours its row through to column 79.
    uint8_t attr = c.packed ? screen.attr_submit : screen.attr_alert;
    EXPECT_EQ(headless_attr(3, 0), attr) << c.name;
    if (c.packed) {
      EXPECT_EQ(headless_attr(3, 79), screen.attr_submit) << c.name;
    }
    if (c.list_row > 0) {
      EXPECT_EQ(row(c.list_row - 1), blank()) << c.name;
      EXPECT_EQ(row(c.list_row).substr(0, 4), " C:\\") << c.name;
    }
  }
}

// Subdirectory entries of the root: each slot names the directory record of
// the entry's full path (root and extension joined as DOS writes them,
// letters in any case), or none when that directory is not listed.
TEST_F(LayoutTest, SubdirectorySlotsNameTheirListedDirectory) {
  DirEntry* root = add_dir("C:\\", 4, 4);
  DirEntry* lib = add_dir("C:\\LIB", 0, 0);
  DirEntry* new_dir = add_dir("C:\\NEW.DIR", 0, 0);
  add_file(root, "Lib", "", 0, DOS_ATTR_DIR);
  // Stored as name and extension, so the lookup has to join them with a dot to find C:\NEW.DIR.
  // The entry NEWDIR below has the same letters without the dot and must find nothing.
  add_file(root, "NEW", "DIR", 0, DOS_ATTR_DIR);
  add_file(root, "GONE", "", 0, DOS_ATTR_DIR);
  add_file(root, "NEWDIR", "", 0, DOS_ATTR_DIR);
  screen.start_dir_no = root->dir_no;
  // This test uses LayoutTest directly, so it must itself ask for a sort and set the starting
  // place, as fill_tree does elsewhere.
  tables.sorted_by = -1;
  tables.file_cur = tables.file_first;
  tables.dir_cur = tables.dir_first;
  repaint(1);
  struct Case {
    const char* name;
    int32_t own_dir_no;
  };
  // Lib finds C:\LIB although the case differs, and 0 means that no listed directory has the
  // entry's path.
  const Case cases[] = {
      {"Lib", lib->dir_no}, {"NEW", new_dir->dir_no}, {"GONE", 0}, {"NEWDIR", 0}};
  for (const Case& k : cases) {
    const ScreenSlot* found = nullptr;
    for (const ScreenSlot* sl = screen.slot_first; sl < screen.slot_last; sl++) {
      const FileEntry* f = find_file(sl->file_no);
      // File number 0 marks fixed rows and headers, which are skipped.
      if (sl->file_no != 0 && f != nullptr && std::strncmp(f->name, k.name, 8) == 0) found = sl;
    }
    ASSERT_NE(found, nullptr) << k.name;
    EXPECT_EQ(found->flags & SLOT_DIR, SLOT_DIR) << k.name;
    EXPECT_EQ(found->own_dir_no, k.own_dir_no) << k.name;
  }
}

}  // namespace
