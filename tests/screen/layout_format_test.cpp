// Entry texts of the seven layouts, the date, time and short-stamp fields,
// sizes in fixed columns and the directory header lines.
#include <gtest/gtest.h>

#include <string>

#include "layout_fixture.h"
#include "tables/tables_state.h"

namespace {

// Gives single file and directory records to the list's text functions and compares the result
// character by character, so the blanks in an expected string fix the column positions. SetUp
// starts a fresh PC, makes C:\WORK the first directory and sets today to the day of the PC's
// clock. The tests add records through the LayoutTest helpers, which write into the global tables,
// and text() formats an entry against today. The header and number-column tests also change the
// drive fields of the tables directly; nothing is painted here.
class LayoutFormatTest : public LayoutTest {
 protected:
  DirEntry* work = nullptr;
  uint16_t today = 0;
  void SetUp() override {
    LayoutTest::SetUp();
    work = add_dir("C:\\WORK");
    today = pack_date(2026, 12, 22);
  }
  std::string text(int layout, const FileEntry* f) {
    char out[80];
    format_entry(layout, f, today, out);
    return out;
  }
};

struct EntryCase {
  int layout;
  const char* expected;
};

TEST_F(LayoutFormatTest, PlainFileInEveryLayout) {
  // 1500 bytes are 1.46 KB, so the KB columns show 2 and the byte columns 1500. March 1999 is not
  // in the year of today, which gives Mar99 where the stamp is short.
  const FileEntry* f = add_file(work, "Readme", "txt", 1500, DOS_ATTR_ARCHIVE,
                                pack_date(1999, 3, 7), pack_time(14, 5));
  const EntryCase cases[] = {
      {LAYOUT_GROUPED_6, " Readme  .txt"},
      {LAYOUT_GROUPED_4, "  Readme  .txt   2"},
      {LAYOUT_GROUPED_3, " a Readme  .txt Mar99   2"},
      {LAYOUT_GROUPED_2, " a Readme  .txt  3-07-99 14:05   1500"},
      {LAYOUT_MERGED_4, "   1> Readme  .txt"},
      {LAYOUT_MERGED_3, "   1>a    Readme  .txt  2"},
      {LAYOUT_MERGED_2, "   1>a   Readme  .txt    Mar99   1500"},
  };
  for (const EntryCase& c : cases) EXPECT_EQ(text(c.layout, f), c.expected) << c.layout;
}

TEST_F(LayoutFormatTest, SubdirectoriesAndMissingExtensions) {
  const FileEntry* sub = add_file(work, "SUBDIR", "", 0, DOS_ATTR_DIR, pack_date(2000, 1, 5));
  // With six per row the extension takes the cells where <D> would stand, so a backslash instead
  // of the dot marks the directory.
  const FileEntry* bak = add_file(work, "OLD", "BAK", 0, DOS_ATTR_DIR);
  // Attribute 0 leaves the letter's place blank, and today's date turns the short stamp into the
  // time.
  const FileEntry* plain = add_file(work, "Delta", "", 0, 0, today, pack_time(9, 5));
  const struct {
    int layout;
    const FileEntry* f;
    const char* expected;
  } cases[] = {
      {LAYOUT_GROUPED_6, sub, " SUBDIR   <D>"},
      {LAYOUT_GROUPED_6, bak, " OLD     \\BAK"},
      {LAYOUT_GROUPED_4, sub, " \\SUBDIR       <D>"},
      {LAYOUT_GROUPED_3, sub, "  \\SUBDIR       <D>      "},
      {LAYOUT_GROUPED_2, sub, "  \\SUBDIR       <D>                  "},
      {LAYOUT_GROUPED_6, plain, " Delta       "},
      {LAYOUT_GROUPED_4, plain, "  Delta          0"},
      {LAYOUT_GROUPED_3, plain, "   Delta         9:05   0"},
      {LAYOUT_MERGED_4, plain, "   1> Delta       "},
      {LAYOUT_MERGED_2, plain, "   1>    Delta            9:05      0"},
  };
  for (const auto& c : cases) EXPECT_EQ(text(c.layout, c.f), c.expected) << c.layout;
}

TEST_F(LayoutFormatTest, AttributeLettersAndWhichOneWins) {
  // Where one letter must stand for both attributes, h wins over r. The merged two-per-row layout
  // has separate places in the order a, s, h, r and shows both.
  const FileEntry* hidden_ro = add_file(work, "Hidden", "", 0, DOS_ATTR_READONLY | DOS_ATTR_HIDDEN,
                                        today, pack_time(9, 5));
  // Read-only with system gives r in the grouped three-per-row layout but s in the two-per-row
  // one: the two layouts rank the letters differently.
  const FileEntry* sys_ro = add_file(work, "Sys", "com", 100, DOS_ATTR_READONLY | DOS_ATTR_SYSTEM,
                                     pack_date(2026, 3, 7), pack_time(7, 0));
  const struct {
    int layout;
    const FileEntry* f;
    const char* expected;
  } cases[] = {
      {LAYOUT_GROUPED_3, hidden_ro, "  hHidden        9:05   0"},
      {LAYOUT_GROUPED_2, hidden_ro, "  hHidden       12-22-26  9:05      0"},
      {LAYOUT_GROUPED_3, sys_ro, "  rSys     .com  3/07   1"},
      {LAYOUT_GROUPED_2, sys_ro, "  sSys     .com  3-07-26  7:00    100"},
      {LAYOUT_MERGED_3, sys_ro, "   1> s r Sys     .com  1"},
      {LAYOUT_MERGED_2, sys_ro, "   1> s rSys     .com     3/07    100"},
      {LAYOUT_MERGED_2, hidden_ro, "   1>  hrHidden           9:05      0"},
  };
  for (const auto& c : cases) EXPECT_EQ(text(c.layout, c.f), c.expected) << c.f->name;
}

TEST_F(LayoutFormatTest, LargeSizesKeepTheirColumnsAndNeverWrap) {
  // Figures too wide for a column are shown in the next unit, rounded up;
  // KB counts beyond 16 and 14 bits and sizes beyond 4 GB stay true.
  const struct {
    // 10000000 has eight digits, one too many for seven places, and is shown as 9766K (9765.6 KB).
    // 40000 KB are 39.06 MB, so the narrow columns show 40M while the byte column still has room
    // for 40000K.
    uint64_t bytes;
    const char* g4;  // 4-place KB column
    const char* g3;  // 3-place KB column
    const char* g2;  // 7-place byte column
  } cases[] = {
      {999 * 1024, " 999", "999", "1022976"},
      {1000 * 1024, "1000", " 1M", "1024000"},
      {9999999, "9766", "10M", "9999999"},
      {10000000, "9766", "10M", "  9766K"},
      {40000ull * 1024, " 40M", "40M", " 40000K"},
      {5ull << 30, "  5G", " 5G", "  5120M"},
      {3ull << 40, "  3T", " 3T", "  3072G"},
  };
  for (const auto& c : cases) {
    FileEntry* f = add_file(work, "Big", "iso", c.bytes);
    // The offsets are where the size column starts: here 2 lead cells and 12 for the name make 14.
    // Both two-per-row layouts start theirs at 30.
    EXPECT_EQ(text(LAYOUT_GROUPED_4, f).substr(14), c.g4) << c.bytes;
    EXPECT_EQ(text(LAYOUT_GROUPED_3, f).substr(22), c.g3) << c.bytes;
    EXPECT_EQ(text(LAYOUT_GROUPED_2, f).substr(30), c.g2) << c.bytes;
    EXPECT_EQ(text(LAYOUT_MERGED_2, f).substr(30), c.g2) << c.bytes;
  }
}

TEST_F(LayoutFormatTest, DateTimeAndShortStampTexts) {
  // The packed year has seven bits counted from 1980, so 2107 (1980 + 127) is the last one; its
  // two digits read 07, as those of 2007 would.
  const struct {
    int year, month, day;
    const char* date;
  } dates[] = {
      {1980, 1, 1, " 1-01-80"},  {1999, 12, 31, "12-31-99"}, {2000, 1, 5, " 1-05-00"},
      {2026, 3, 7, " 3-07-26"},  {2107, 12, 31, "12-31-07"},
  };
  for (const auto& d : dates) {
    char out[9];
    list_date_text(pack_date(d.year, d.month, d.day), out);
    EXPECT_STREQ(out, d.date) << d.year;
  }
  const struct {
    int hour, minute;
    const char* text;
  } times[] = {{0, 0, " 0:00"}, {9, 5, " 9:05"}, {23, 59, "23:59"}};
  for (const auto& t : times) {
    char out[6];
    list_time_text(pack_time(t.hour, t.minute), out);
    EXPECT_STREQ(out, t.text) << t.hour;
  }
  // Today is 22 December 2026.
  const struct {
    // The form depends on today: the same day gives the time, the same year month and day, another
    // year the month's name and two digits. Month 13 fits the four-bit field but has no name.
    uint16_t date, time;
    const char* stamp;
  } stamps[] = {
      {pack_date(2026, 12, 22), pack_time(14, 5), "14:05"},
      {pack_date(2026, 3, 7), pack_time(14, 5), " 3/07"},
      {pack_date(1988, 3, 7), 0, "Mar88"},
      {pack_date(1999, 11, 30), 0, "Nov99"},
      {pack_date(2000, 1, 5), 0, "Jan00"},
      {pack_date(2107, 6, 1), 0, "Jun07"},
      {pack_date(2005, 13, 1), 0, "\?\?\?05"},
  };
  for (const auto& s : stamps) {
    char out[6];
    short_stamp(s.date, s.time, today, out);
    EXPECT_STREQ(out, s.stamp) << s.date;
  }
}

TEST_F(LayoutFormatTest, HeadingsLineUpWithTheirColumns) {
  const struct {
    int layout;
    const char* lead;
    const char* piece;
    // Lead plus columns times width must fit 80 cells. 2 + 6 * 13 and 2 + 3 * 26 use them up,
    // hence the 81 bytes of out below.
    int columns, width;
  } cases[] = {
      {LAYOUT_GROUPED_2, "  ", "  Filename Ext   Date   Time    Size  ", 2, 38},
      {LAYOUT_GROUPED_3, " ", "   Filename  Ext Time Sz-K", 3, 26},
      {LAYOUT_GROUPED_4, "  ", "Filename Ext  Sz-K ", 4, 19},
      {LAYOUT_GROUPED_6, "  ", " Filename Ext", 6, 13},
      {LAYOUT_MERGED_2, "  ", " Dir    Filename Ext    Date    Size  ", 2, 38},
      {LAYOUT_MERGED_3, "  ", "  Dir    Filename Ext Sz-K", 3, 26},
      {LAYOUT_MERGED_4, "   ", "Dir  Filename Ext  ", 4, 19},
  };
  for (const auto& c : cases) {
    std::string expected = c.lead;
    for (int i = 0; i < c.columns; i++) expected += c.piece;
    char out[81];
    layout_heading(c.layout, out, sizeof out);
    EXPECT_EQ(out, expected) << c.layout;
    EXPECT_EQ(layout_col_width(c.layout), c.width) << c.layout;
  }
}

TEST_F(LayoutFormatTest, DirectoryNumberColumn) {
  add_dir("C:\\WORK\\SRC");
  DirEntry* other = add_dir("D:\\DATA");
  const FileEntry* f = add_file(other, "Notes", "txt", 10);
  EXPECT_EQ(text(LAYOUT_MERGED_4, f), "   3> Notes   .txt");
  // With two drives in use the first cell carries the drive letter in lower case.
  tables.drives_in_use = 2;
  EXPECT_EQ(text(LAYOUT_MERGED_4, f), "d  3> Notes   .txt");
  FileEntry stray = *f;
  stray.dir_no = 99;
  // No directory has number 99, so question marks replace the number and the drive letter stays
  // blank. The escapes keep the last two marks and the > from being read as a trigraph.
  EXPECT_EQ(text(LAYOUT_MERGED_4, &stray), " \?\?\?> Notes   .txt");
}

TEST_F(LayoutFormatTest, DirectoryHeaderTexts) {
  DirEntry* root = add_dir("C:\\", 2, 2);
  root->total_bytes = 3000;
  DirEntry* src = add_dir("C:\\WORK\\SRC", 5, 7);
  src->total_bytes = 12345;
  // A found count of -2 is printed as three question marks instead of a number.
  DirEntry* unread = add_dir("C:\\WORK\\NEW", 0, -2);
  DirEntry* huge = add_dir("C:\\MAIL", 40000, 40001);
  huge->total_bytes = 5000000000ll;
  // Entry 3 belongs to drive C. The root's header takes label and free space from it; the headers
  // of subdirectories show neither.
  strcpy(tables.drive_table[3].label, "SYSTEM");
  tables.drive_table[3].drive_no = 3;
  tables.drive_table[3].free_bytes = 300ull << 30;  // 300 GB: far beyond 65535 K
  // The path field is as wide as the longest path (11) plus 4.
  const struct {
    const DirEntry* dir;
    const char* text;
  } cases[] = {
      {root, " C:\\       2 of   2 Files     3000 Bytes,  Label: SYSTEM,  300G  free"},
      {src, " C:\\WORK\\SRC         5 of   7  Files      12345 Bytes"},
      {unread, " C:\\WORK\\NEW         0 of  \?\?\? Files          0 Bytes"},
      {huge, " C:\\MAIL          40000 of 40001  Files    5000000000 Bytes"},
  };
  for (const auto& c : cases) {
    char out[160];
    dir_header_text(c.dir, out);
    std::string expected = c.text;
    // The function pads its text with blanks to 119 characters, so the tail is compared too.
    expected.resize(119, ' ');
    EXPECT_EQ(std::string(out), expected) << c.dir->path;
  }
  // The free figure ends before column 70, where "<cont>" goes: a figure
  // too wide for the places the label leaves is shown in a larger unit.
  const struct {
    // Label and figure share eleven places. With no label 9999999999K just fits; DATA leaves
    // seven, so 999999K fits and 1000000 KB (976.6 MB) become 977M. An eleven-character label
    // leaves none, yet the figure is still shown.
    const char* label;
    uint64_t free_bytes;
    const char* tail;
  } frees[] = {
      {"", 78231224ull << 10, "Label: ,  78231224K  free"},
      {"", 9999999999ull << 10, "Label: ,  9999999999K  free"},
      {"", 10000000000ull << 10, "Label: ,  9765625M  free"},
      {"DATA", 999999ull << 10, "Label: DATA,  999999K  free"},
      {"DATA", 1000000ull << 10, "Label: DATA,  977M  free"},
      {"ELEVENCHARS", 300ull << 30, "Label: ELEVENCHARS,  300G  free"},
      {"ELEVENCHARS", 5ull << 40, "Label: ELEVENCHARS,  5T  free"},
  };
  for (const auto& c : frees) {
    strcpy(tables.drive_table[3].label, c.label);
    tables.drive_table[3].free_bytes = c.free_bytes;
    char line[160];
    dir_header_text(root, line);
    const std::string shown(line);
    const size_t at = shown.find("Label: ");
    // Without this stop, substr would throw on npos.
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(shown.substr(at, strlen(c.tail)), c.tail) << c.free_bytes;
    EXPECT_EQ(shown.find_last_not_of(' ') + 1, at + strlen(c.tail)) << "nothing after free";
    // The eleven-character label may push the figure past column 70, so the limit is checked for
    // the shorter ones.
    if (strlen(c.label) < 10) {
      EXPECT_LE(at + strlen(c.tail), 70u) << "before <cont>: " << shown;
    }
  }
  strcpy(tables.drive_table[3].label, "SYSTEM");
  // Free space that is not a whole number of KB is rounded up.
  tables.drive_table[3].free_bytes = 1025;
  char out[160];
  dir_header_text(root, out);
  // 1025 bytes are one more than 1 KB; rounding down would show 1K.
  EXPECT_NE(std::string(out).find(",  2K  free"), std::string::npos) << out;
}

}  // namespace
