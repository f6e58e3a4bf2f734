// Cursor movement and scrolling over a painted grouped list of four
// directories (4 entries per row):
//   row 4  C:\WORK header          row 5-7  F01..F10 (3 rows, column-major)
//   row 9  C:\WORK\B header        row 10   G01..G03
//          C:\WORK\B\X unread, empty: no header
//   row 12 C:\WORK\C header        row 13-20 H01..H30
//   row 22 C:\WORK\D header        row 23   K01..K04 of K01..K08
#include "nav_fixture.h"
#include "nav/nav_state.h"
#include "screen/screen_state.h"
#include "submit/submit_state.h"

namespace {

// Sets up the same painted screen for each test, which then presses keys or calls the cursor
// routines and compares the slot, the row text and the attributes left behind. Positions are
// screen cells counted as row * 80 + column, so 401 is row 5, column 1, and entry columns lie 19
// cells apart: 401, 420, 439, 458. The submit line is position 88. The numbers in the tests follow
// from the directories and file counts added in SetUp, so changing those moves nearly every
// expected position.
class CursorTest : public NavTest {
 protected:
  DirEntry *work, *b, *x, *c, *d;
  void SetUp() override {
    NavTest::SetUp();
    work = add_dir("C:\\WORK");
    add_files(work, "F", 10);
    b = add_dir("C:\\WORK\\B");
    add_files(b, "G", 3);
    // Sits between B and C without taking a row, so Tab and Shift-Tab have a directory they must
    // pass over.
    x = add_dir("C:\\WORK\\B\\X", -2, DIR_UNREAD);
    c = add_dir("C:\\WORK\\C");
    add_files(c, "H", 30);
    d = add_dir("C:\\WORK\\D");
    // Eight files with room for one row of four: the screen ends inside this directory at K04
    // (position 1898), which the paging tests rely on.
    add_files(d, "K", 8);
    paint();
  }
  // The cursor stands on the item at pos, and it alone is highlighted
  // there.
  void expect_at(int pos, const char* what) {
    // The current slot is tracked both as a position and as a pointer; the two must agree after
    // every move.
    EXPECT_EQ(screen.cursor_pos, pos) << what;
    ASSERT_NE(screen.slot_cur, nullptr);
    EXPECT_EQ(screen.slot_cur->pos, pos) << what;
    // Smaller positions, such as the submit line at 88, are not list items, so the item number and
    // highlight checks below do not apply to them.
    if (pos < 238) return;
    bool header = screen.slot_cur->flags & SLOT_HEADER;
    EXPECT_EQ(screen.cur_on_header, header ? 1 : 0) << what;
    // The current number has two meanings: a directory number on a header, a file number on an
    // entry. cur_on_header tells which one holds.
    EXPECT_EQ(screen.cur_item_no, header ? screen.slot_cur->own_dir_no : screen.slot_cur->file_no) << what;
    // The cell tested is one to the right of pos: for the entry at 401 that is row 5, column 2,
    // for the header at 320 row 4, column 1.
    EXPECT_EQ(headless_attr(pos / 80, pos % 80 + 1), header ? screen.attr_dir_cursor : screen.attr_cursor) << what;
  }
  static int header_pos(int row) { return row * 80; }
};

// One key press and the position it must lead to; each step starts where the one before it ended,
// so the order of a table of steps matters.
struct Step {
  BiosKey key;
  int pos;
  const char* what;
};

// F01..F10 fill three rows by columns, so only row 5 has a fourth entry (F10 at 458). That is why
// Up from the header at 720 lands on 599, F09, the last entry of row 7, and Right from there goes
// straight on to the next header.
TEST_F(CursorTest, ArrowsMoveOverEntriesAndHeaders) {
  expect_at(320, "start on the first header");
  const Step steps[] = {
      {kDown, 401, "Down from a header: first entry"},
      {kRight, 420, "Right: next in the row"},
      {kDown, 500, "Down: same column"},
      {kDown, 580, "Down again"},
      {kDown, 720, "Down from the last row of a block: next header"},
      {kUp, 599, "Up from a header: last entry of the previous last row"},
      {kLeft, 580, "Left"},
      {kRight, 599, "Right"},
      {kRight, 720, "Right at the end of the block: next header"},
      {kRight, 801, "Right"},
      {kUp, 720, "Up on the first row: its header"},
      {kUp, 599, "Up from the header"},
      {kUp, 519, "Up"},
      {kUp, 439, "Up"},
      {kUp, 320, "Up from the first row"},
      {kUp, 88, "Up from the first header: the submit line"},
      {kDown, 320, "Down from the submit line"},
  };
  int before = 320;
  for (const Step& s : steps) {
    press(s.key);
    expect_at(s.pos, s.what);
    // A step that left the submit line has no old list item to look at, and one that did not move
    // still has its highlight. Otherwise the old cell must be back to attr_list for an entry or
    // attr_bar for a header.
    if (before > 238 && before != s.pos) {
      uint8_t a = headless_attr(before / 80, before % 80 + 1);
      EXPECT_TRUE(a == screen.attr_list || a == screen.attr_bar) << s.what << ": old item still highlighted";
    }
    before = s.pos;
  }
}

TEST_F(CursorTest, LeftFromTheFirstItemReachesTheSubmitLineAndStops) {
  press(kRight);
  expect_at(401, "first entry");
  press(kLeft);
  expect_at(320, "header");
  press(kLeft);
  expect_at(88, "submit line");
  // Called directly because its result matters here: 0 reports that the cursor could not move.
  EXPECT_EQ(move_by(-1), 0);
  expect_at(88, "no further");
  EXPECT_EQ(headless_attr(4, 1), screen.attr_bar) << "header highlight removed";
}

TEST_F(CursorTest, EnterWalksDownEachColumnThenWraps) {
  press(kDown);
  // F02, F03, then F04 to F06, F07 to F09 and F10 at 458; after the last entry Enter goes back to
  // F01 at 401 instead of entering the next directory.
  const int order[] = {481, 561, 420, 500, 580, 439, 519, 599, 458, 401, 481};
  for (int pos : order) {
    press(kEnter);
    expect_at(pos, "Enter");
  }
  move_highlight(720);
  press(kEnter);
  expect_at(801, "Enter on a header: its first entry");
}

TEST_F(CursorTest, HomeTwiceAndEndTwice) {
  // F05, in the middle of row 6. That row holds only F02, F05 and F08, so Home gives 481 and End
  // gives 519, not a fourth column.
  move_highlight(500);
  press(kHome);
  expect_at(481, "Home: first of the row");
  press(kHome);
  expect_at(320, "Home again: the header");
  press(kHome);
  expect_at(320, "Home on the first header does nothing");
  move_highlight(500);
  press(kEnd);
  expect_at(519, "End: last of the row");
  press(kEnd);
  expect_at(720, "End again: next header");
  move_highlight(1898);
  press(kEnd);
  expect_at(1898, "End on the last item of the screen stays");
  // K01, on the last row of the screen. K05 to K08 exist but are not shown, so Down must settle
  // for K04 without changing the first file shown.
  move_highlight(1841);
  press(kDown);
  expect_at(1898, "Down on the last row: the last item, no scrolling");
  EXPECT_EQ(screen.first_shown_no, no_of("F01"));
}

TEST_F(CursorTest, EscJumpsToTheSubmitLineAndBack) {
  move_highlight(500);
  press(kEsc);
  expect_at(88, "Esc: submit line");
  // The help line is drawn after one blank and filled with blanks to the full 80 columns.
  EXPECT_EQ(row(24), (" " + std::string(help_submit[0])).append(80, ' ').substr(0, 80));
  EXPECT_EQ(headless_attr(6, 1), screen.attr_list) << "entry drawn normal";
  // On the submit line the editor has the keys: a letter is typed in, Esc
  // ends the edit and the highlight goes back; the next key is read anew.
  headless_push_key(0, 'x');
  headless_push_key(0x01, 0x1B);
  headless_push_key(0x52, 0);  // Ins: nothing
  // All three keys are queued before this single pass, so it has to run the edit, leave it on Esc
  // and still take the Ins; a key left over would fail the last check.
  main_loop_pass();
  expect_at(500, "Esc in the submit line: back to the list");
  EXPECT_EQ(screen.submit_text[0], 'x');
  EXPECT_EQ(headless_keys_left(), 0);
}

TEST_F(CursorTest, PageDownAndPageUp) {
  const std::string first = screen_now();
  press(kPgUp);
  EXPECT_EQ(screen_now(), first) << "PgUp on the first screen";
  EXPECT_EQ(screen.first_shown_no, no_of("F01"));

  // The last entry shown becomes the first of the next screen, so one entry overlaps: K04 moves
  // from the bottom to the top. Its directory then begins in the middle, which the header marks
  // with <cont>.
  press(kPgDn);
  EXPECT_EQ(screen.first_shown_no, no_of("K04"));
  EXPECT_EQ(screen.cur_item_no, no_of("K04"));
  EXPECT_EQ(row(4).substr(0, 11), " C:\\WORK\\D ");
  EXPECT_EQ(row(4).substr(70, 6), "<cont>");
  EXPECT_EQ(row(5).substr(3, 3), "K04");
  expect_at(401, "the last entry carries the cursor to the top");

  press(kPgUp);
  EXPECT_EQ(screen.first_shown_no, no_of("H01"));
  EXPECT_EQ(row(4).substr(0, 11), " C:\\WORK\\C ");
  EXPECT_EQ(screen.cur_item_no, no_of("K04")) << "the cursor keeps its entry";
  // C takes its header on row 4 and eight rows of H files up to row 12, then a blank row and the
  // header of D on row 14. The K files fill rows 15 and 16 by columns, so K04 is second in column
  // two: 16 * 80 + 20 = 1300.
  expect_at(16 * 80 + 20, "K04 in the second column of D");

  press(kPgDn);  // from H01: the last shown is K08
  EXPECT_EQ(screen.first_shown_no, no_of("K08"));
  press(kPgDn);
  EXPECT_EQ(screen.first_shown_no, no_of("K08")) << "the last entry stays alone at the top";
  EXPECT_EQ(row(5).substr(3, 3), "K08");
  // Text of the second column would begin here; blanks show that K08 has no neighbour.
  EXPECT_EQ(row(5).substr(22, 3), "   ");
}

TEST_F(CursorTest, TabAndShiftTabBringDirectoriesToTheTop) {
  press(kTab);
  EXPECT_EQ(row(4).substr(0, 11), " C:\\WORK\\B ");
  press(kTab);
  EXPECT_EQ(row(4).substr(0, 11), " C:\\WORK\\C ") << "the unread empty directory is passed";
  press(kTab);
  EXPECT_EQ(row(4).substr(0, 11), " C:\\WORK\\D ");
  const std::string last = screen_now();
  press(kTab);
  EXPECT_EQ(screen_now(), last) << "Tab at the last directory";
  press(kShiftTab);
  EXPECT_EQ(row(4).substr(0, 11), " C:\\WORK\\C ");
  press(kShiftTab);
  EXPECT_EQ(row(4).substr(0, 11), " C:\\WORK\\B ") << "back over the unread directory";
  press(kShiftTab);
  // One press more than there are directories left to go back to, which must leave the first one
  // at the top.
  press(kShiftTab);
  EXPECT_EQ(row(4).substr(0, 9), " C:\\WORK ") << "Shift-Tab at the first directory";

  press(kPgDn);  // begins inside D
  press(kShiftTab);
  // Shift-Tab goes to the previous directory only when the current one already shows from its
  // start; here it first brings back K01, and <cont> disappears.
  EXPECT_EQ(screen.first_shown_no, no_of("K01")) << "first the start of the current directory";
  EXPECT_EQ(row(4).substr(70, 6), "      ");
}

TEST_F(CursorTest, ScrollPutsTheItemFirst) {
  move_highlight(500);
  type('s');
  EXPECT_EQ(screen.first_shown_no, no_of("F05"));
  EXPECT_EQ(row(4).substr(70, 6), "<cont>");
  EXPECT_EQ(row(5).substr(3, 3), "F05");
  expect_at(401, "the scrolled entry keeps the cursor");

  // The scroll has moved the slots, so G01 is looked up by its file number rather than by a fixed
  // position.
  move_highlight(slot_of_file(no_of("G01"))->pos);
  press(kUp);  // the header of B
  ASSERT_EQ(screen.cur_on_header, 1);
  type('S');
  EXPECT_EQ(row(4).substr(0, 11), " C:\\WORK\\B ");
  expect_at(320, "the header keeps the cursor");
}

TEST_F(CursorTest, FirstEntryAndSubmitLineOnRequest) {
  move_highlight(599);
  cursor_to_submit_line();
  expect_at(88, "the submit line");
  EXPECT_EQ(screen.prompt_shown, help_submit);
  EXPECT_EQ(headless_attr(7, 40), screen.attr_list) << "the entry is drawn normal";
  highlight_first_entry();
  expect_at(320, "the first list item");
  EXPECT_EQ(screen.list_pos, 320);
  EXPECT_EQ(screen.top_pos, 88);
}

TEST_F(CursorTest, EntryLookOfEntriesHeadersAndEmptyPlaces) {
  char text[80];
  EXPECT_EQ(entry_look(320, 1, text, sizeof text), screen.attr_dir_cursor);
  // The text includes the four blanks the highlight covers after the path, eleven cells in all.
  EXPECT_STREQ(text, "C:\\WORK    ");
  EXPECT_EQ(entry_look(320, 0, text, sizeof text), screen.attr_bar);
  EXPECT_EQ(entry_look(401, 0, text, sizeof text), screen.attr_list);
  EXPECT_EQ(std::string(text), row(5).substr(2, 17));
  // No item starts at 402, one cell beside F01, so the look is a question mark in its own
  // attribute, whatever the cursor flag says.
  EXPECT_EQ(entry_look(402, 1, text, sizeof text), 0x87);
  EXPECT_STREQ(text, "?");
  char tiny[4];
  entry_look(401, 1, tiny, sizeof tiny);
  EXPECT_EQ(strlen(tiny), 2u) << "the text is cut to the buffer";
}

// One directory whose path is len characters long, with five files, its
// header on row 4 under the cursor after the first paint.
class LongHeaderTest : public NavTest {
 protected:
  // Builds a path of exactly len characters from parts of at most eight equal letters. A remainder
  // of nine is split as seven plus a backslash and one letter, since taking eight would leave room
  // for a backslash alone: length 12 gives C:\AAAAAAA\B.
  static std::string long_path(size_t len) {
    std::string p = "C:";
    for (char letter = 'A'; p.size() < len; ++letter) {
      size_t room = len - p.size() - 1;
      if (room > 8) room = room == 9 ? 7 : 8;  // never leave a bare backslash
      p += "\\" + std::string(room, letter);
    }
    return p;
  }
};

// Leaving and re-entering a header redraws it, so the row text taken while it is lit must stay the
// same through both redraws, for short paths and for ones that nearly fill the row.
TEST_F(LongHeaderTest, TheHighlightKeepsTheHeaderTextItCovers) {
  struct Case {
    size_t len;
    int16_t per_row;
  };
  const Case cases[] = {{20, 4}, {53, 4}, {54, 4}, {63, 4}, {63, 6}, {63, 2}, {70, 3},
                        {kMaxPathLen, 4}, {kMaxPathLen, 6}};
  for (const Case& k : cases) {
    SetUp();
    // Must be set before the paint, which lays out the row with it.
    screen.files_per_row = k.per_row;
    std::string path = long_path(k.len);
    ASSERT_EQ(path.size(), k.len);
    add_files(add_dir(path.c_str()), "F", 5);
    paint();
    std::string what = std::to_string(k.len) + " characters, " + std::to_string(k.per_row) +
                       " per row";
    ASSERT_EQ(screen.cursor_pos, 320) << what;
    std::string lit = row(4);
    EXPECT_EQ(lit.substr(0, k.len + 2), " " + path + " ") << what;
    // The highlight covers the path and the blanks after it, in the row.
    int last = static_cast<int>(k.len) + (k.per_row == 6 ? 5 : 4);
    // Twenty characters at four per row light columns 1 to 24; long paths stop at column 78.
    if (last > 78) last = 78;
    for (int col = 1; col <= last; ++col)
      EXPECT_EQ(headless_attr(4, col), screen.attr_dir_cursor) << what << ", column " << col;
    press(kDown);
    ASSERT_EQ(screen.cursor_pos, 401) << what;
    EXPECT_EQ(row(4), lit) << what << ": the header drawn normal again";
    EXPECT_EQ(headless_attr(4, 1), screen.attr_bar) << what;
    EXPECT_EQ(headless_attr(4, last), screen.attr_bar) << what;
    press(kUp);
    ASSERT_EQ(screen.cursor_pos, 320) << what;
    EXPECT_EQ(row(4), lit) << what << ": highlighted again";
  }
}

}  // namespace
