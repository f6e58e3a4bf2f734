// Paging in the viewer: the page after Up, Down, PgUp, PgDn, Home and End on
// a 60-line file, every line once and in order over a file several windows
// long, line ends, the NUL at the file's start, hexadecimal rows.
#include <algorithm>
#include <string>
#include <vector>

#include "viewer/view_window.h"
#include "viewer_fixture.h"
#include "screen/screen_state.h"
#include "viewer/viewer_state.h"

namespace {

// The last line is ended by CR LF like the others, so no unfinished line follows line n.
std::string numbered(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += "line " + std::to_string(i) + "\r\n";
  return s;
}
std::string line(int i) { return "line " + std::to_string(i); }

// The keys are pressed in order on a freshly opened file. Both first and last count the file's
// lines from 1, and the rows below last_row must be blank.
struct PageCase {
  std::vector<uint8_t> keys;
  int first;      // line number on row 1
  int last;       // line number on the last row that shows a line
  int last_row;   // that row
  const char* what;
};

// 60 lines "line 1" to "line 60", each ended by CR LF.
const PageCase kSixty[] = {
    {{}, 1, 24, 24, "the first page"},
    {{KEY_PGDN}, 22, 45, 24, "PgDn: rows 22 to 24 become rows 1 to 3"},
    {{KEY_PGDN, KEY_PGDN}, 43, 60, 18, "PgDn again: lines 43 to 60, rows 19 to 24 blank"},
    {{KEY_PGDN, KEY_PGDN, KEY_PGDN}, 43, 60, 18, "a third PgDn changes nothing"},
    {{KEY_PGDN, KEY_PGDN, KEY_DOWN}, 43, 60, 18, "nor does Down"},
    {{KEY_END}, 49, 60, 12, "End: the last 12 lines on rows 1 to 12"},
    {{KEY_END, KEY_PGUP}, 27, 50, 24, "PgUp after End: lines 27 to 50"},
    {{KEY_END, KEY_UP}, 48, 60, 13, "Up after End: one line more"},
    {{KEY_UP}, 1, 24, 24, "Up on the first page does nothing"},
    {{KEY_PGUP}, 1, 24, 24, "PgUp on the first page does nothing"},
    {{KEY_DOWN}, 2, 25, 24, "Down scrolls one line"},
    {{KEY_DOWN, KEY_DOWN, KEY_UP}, 2, 25, 24, "Up scrolls back one line"},
    {{KEY_PGDN, KEY_PGUP}, 1, 24, 24, "PgUp from line 22 stops at the file's start"},
    {{KEY_END, KEY_HOME}, 1, 24, 24, "Home: the first page again"},
};

// Each case opens the file anew and closes it, so no position carries over to the next. Only the
// first row and the last row with a line are compared with numbers: PgDn moves 21 lines on (1, 22,
// 43), PgUp 22 back (49 to 27). In the loop c is the case and hides the fixture's directory, which
// open still uses.
TEST_F(ViewerTest, PagingASixtyLineFile) {
  for (const PageCase& c : kSixty) {
    open("sixty.txt", numbered(60));
    for (uint8_t k : c.keys) key(k);
    EXPECT_EQ(row(1), line(c.first)) << c.what;
    EXPECT_EQ(row(c.last_row), line(c.last)) << c.what;
    for (int r = c.last_row + 1; r <= 24; ++r) EXPECT_EQ(row(r), "") << c.what << " row " << r;
    view_close();
  }
}

TEST_F(ViewerTest, HeaderRow) {
  open("sixty.txt", numbered(60));
  const std::string header = row(0);
  EXPECT_EQ(header.substr(0, 27), " VELK 1.4  VIEW   Filename:");
  EXPECT_EQ(header.substr(28, 12), "C:\\SIXTY.TXT");
  // The row helper cuts trailing blanks, so this compares up to the end of the row: the text fills
  // columns 69 to 78 and column 79 is blank.
  EXPECT_EQ(header.substr(69), " F1 - Help");
  EXPECT_EQ(attr(0, 0), screen.attr_cursor);
  EXPECT_EQ(attr(0, 79), screen.attr_cursor);
  view_close();
}

// The expected rows count from screen row 1. An empty string as the last entry demands that the
// row after the last line is blank.
struct EndsCase {
  std::string bytes;
  std::vector<std::string> rows;
  const char* what;
};

// The two texts with a NUL give their length, 5, because a string built from the literal alone
// would stop at the first NUL.
const EndsCase kEnds[] = {
    {"a\n\nb\n", {"a", "b", ""}, "LF-only: two LFs are one line end"},
    {"a\r\n\r\nb\r\n", {"a", "", "b", ""}, "CR LF: the empty line is a blank row"},
    {"a\rb\rc", {"a", "b", "c", ""}, "lone CRs end lines"},
    {std::string("\0abc\n", 5), {"abc", ""}, "a NUL at the file's start is stepped over"},
    {std::string("ab\0cd", 5), {"ab", "cd", ""}, "a NUL inside ends a line"},
    {"no end", {"no end", ""}, "a last line without a line end"},
    {"", {"", ""}, "an empty file shows an empty page"},
};

TEST_F(ViewerTest, LineEndsOnTheFirstPage) {
  for (const EndsCase& c : kEnds) {
    open("ends.txt", c.bytes);
    for (size_t i = 0; i < c.rows.size(); ++i) EXPECT_EQ(row(1 + static_cast<int>(i)), c.rows[i]) << c.what;
    view_close();
  }
}

// Mixed lines: short, tabbed, wrapped at words, CR LF and LF.
std::string long_file(int lines) {
  // The five kinds take turns by i % 5, so 600 lines hold 120 of each.
  std::string s;
  for (int i = 0; i < lines; ++i) {
    switch (i % 5) {
      case 0: s += "row " + std::to_string(i) + "\n"; break;
      case 1: s += "\ttab " + std::to_string(i) + "\r\n"; break;
      // The loop covers only the words; one LF follows them. The 25 words make 115 characters,
      // more than the 80 columns of a row, so the line wraps.
      case 2: for (int w = 0; w < 25; ++w) s += "w" + std::to_string(i % 10) + std::to_string(w) + " "; s += "\n"; break;
      case 3: s += "\r\n"; break;
      // With the 600 lines used here this is at most 70 + 3 = 73 characters, which fits on one
      // row.
      default: s += std::string(70, 'a' + i % 26) + std::to_string(i) + "\n"; break;
    }
  }
  return s;
}

// Window of 2600 bytes: halves of 1297 bytes, so the 40 KB file is many
// windows long.
constexpr uint32_t kSmallWindow = 2600;

// The expected lines are formatted straight from the whole text, with no window involved, so a
// difference points to the loading or sliding of the small window or to the paging.
TEST_F(ViewerTest, EveryLineOnceInOrderForwardAndBackByLine) {
  const std::string bytes = long_file(600);
  const std::vector<std::string> want = display_lines(bytes);
  ASSERT_GT(want.size(), 100u);
  open("long.txt", bytes, kSmallWindow);
  std::vector<std::string> seen = page();
  // A negative next_pos means that no line follows the page. Until then each Down brings one new
  // line in on row 24, so adding that row alone collects every line once.
  while (viewer.page.next_pos >= 0) {
    key(KEY_DOWN);
    seen.push_back(row(24));
  }
  EXPECT_EQ(seen, want);
  // Back by lines: each Up shows the line before on row 1.
  std::vector<std::string> back;
  // The last page is read from the bottom up, so that the rows gained by Up continue the same
  // backward order.
  for (int r = 24; r >= 1; --r) back.push_back(row(r));
  // The page already shows 24 lines, which leaves want.size() - 24 presses. Adding 24 on the left
  // avoids an unsigned subtraction.
  for (size_t i = 0; i + 24 < want.size(); ++i) {
    key(KEY_UP);
    back.push_back(row(1));
  }
  std::vector<std::string> reversed(want.rbegin(), want.rend());
  EXPECT_EQ(back, reversed);
  view_close();
}

TEST_F(ViewerTest, EveryLineOnceInOrderByPageAcrossWindowHalves) {
  const std::string bytes = long_file(600);
  std::vector<int64_t> starts;
  const std::vector<std::string> want = display_lines(bytes, &starts);
  open("long.txt", bytes, kSmallWindow);
  std::vector<std::string> seen = page();
  int pages = 0;
  while (viewer.page.next_pos >= 0) {
    // The rows are copied before the key, as PgDn redraws the screen image they are read from.
    const std::vector<std::string> before = page();
    key(KEY_PGDN);
    ++pages;
    const std::vector<std::string> now = page();
    // Index 0 of a page is row 1, so before[21 + r] is row 22 + r: the old rows 22 to 24 must come
    // back as rows 1 to 3.
    for (int r = 0; r < 3; ++r) EXPECT_EQ(now[r], before[21 + r]) << "page " << pages;
    // On the last page the rows without a line have a negative row_pos. If the last line is on row
    // 18, rows 4 to 18 are added; rows 1 to 3 were collected with the page before.
    int last = 24;
    while (last > 3 && viewer.page.row_pos[last] < 0) --last;
    for (int r = 3; r < last; ++r) seen.push_back(now[r]);
  }
  EXPECT_EQ(seen, want);
  // Back by pages: 22 lines at a time, rows 23 and 24 are the old rows 1
  // and 2.
  auto index_of = [&](int64_t pos) {
    // A position that begins no display line gives starts.size(), which equals want.size(), so the
    // ASSERT_LT checks stop the test on it.
    return static_cast<size_t>(std::find(starts.begin(), starts.end(), pos) - starts.begin());
  };
  size_t top = index_of(viewer.page.row_pos[1]);
  ASSERT_LT(top, want.size());
  while (top > 0) {
    key(KEY_PGUP);
    const size_t now = index_of(viewer.page.row_pos[1]);
    // From line index 50 PgUp goes to 28; from 22 or less it stops at 0.
    EXPECT_EQ(now, top > 22 ? top - 22 : 0);
    top = now;
    ASSERT_LT(top, want.size());
    for (size_t r = 0; r < 24 && top + r < want.size(); ++r) EXPECT_EQ(row(1 + static_cast<int>(r)), want[top + r]);
  }
  EXPECT_EQ(row(1), want[0]);
  view_close();
}

// The way down is itself the measure for the way back, since the long line is outside what
// display_lines is meant for.
TEST_F(ViewerTest, ALongLineWithoutLineEndsPagesBackTheWayItCame) {
  std::string bytes = "start\n";
  // A blank follows every thirteenth letter from the first on, so there are places to wrap but no
  // line end in about 9,700 bytes, several times the window.
  for (int i = 0; i < 9000; ++i) bytes += static_cast<char>('a' + i % 26) + std::string(i % 13 == 0 ? " " : "");
  bytes += "\nend\n";
  open("one.txt", bytes, kSmallWindow);
  std::vector<std::string> forward = page();
  while (viewer.page.next_pos >= 0) {
    key(KEY_DOWN);
    forward.push_back(row(24));
  }
  // This shows that the way down reached the file's last line, so the comparison below covers the
  // whole file.
  EXPECT_EQ(forward.back(), "end");
  std::vector<std::string> back;
  for (int r = 24; r >= 1; --r) back.push_back(row(r));
  // The number of display lines is not known beforehand, so the way back ends when row 1 shows the
  // file's first byte.
  while (viewer.page.row_pos[1] > 0) {
    key(KEY_UP);
    back.push_back(row(1));
  }
  std::vector<std::string> reversed(forward.rbegin(), forward.rend());
  EXPECT_EQ(back, reversed);
  view_close();
}

// The 21 bytes fill one row of 16 and leave 5 for the second, whose other places must stay blank.
// The NUL is a byte like the others here, shown as 00 and a dot.
TEST_F(ViewerTest, HexRowsShowOnlyTheFilesBytes) {
  open("hex.bin", std::string("\0abcdefghijklmnopqrst", 21));
  key('H');
  EXPECT_EQ(row(1), "   00 61 62 63 64 65 66 67    68 69 6A 6B 6C 6D 6E 6F     .abcdefghijklmno");
  EXPECT_EQ(row(2), "   70 71 72 73 74                                         pqrst");
  EXPECT_EQ(row(3), "");
  // The page ends above row 24: Down does nothing.
  key(KEY_DOWN);
  EXPECT_EQ(row(1).substr(0, 6), "   00 ");
  key('H');
  // H switches back to text, where the NUL at the start is stepped over again.
  EXPECT_EQ(row(1), "abcdefghijklmnopqrst");
  view_close();
}

TEST_F(ViewerTest, AnEmptyFileShowsNoHexRow) {
  open("empty.bin", "");
  key('H');
  for (int r = 1; r <= 24; ++r) EXPECT_EQ(row(r), "");
  // End has no last row to go to, so the page must stay blank.
  key(KEY_END);
  for (int r = 1; r <= 24; ++r) EXPECT_EQ(row(r), "");
  view_close();
}

TEST_F(ViewerTest, HexEndShowsTheLast12RowsAndPagesBy16Bytes) {
  std::string bytes(16 * 100, 'x');
  // The first byte of each row of 16 gets a letter from the row's number, so one character tells
  // which row is shown.
  for (int i = 0; i < 100; ++i) bytes[16 * i] = static_cast<char>('A' + i % 26);
  open("rows.bin", bytes, kSmallWindow);
  key('H');
  key(KEY_END);
  // Column 58 is where the characters of a row begin. Of rows 0 to 99 the last twelve start at 88,
  // so the letter is 'A' + 10, a K.
  EXPECT_EQ(row(1).substr(58, 1), std::string(1, static_cast<char>('A' + 88 % 26)));
  EXPECT_EQ(row(12).substr(58, 1), std::string(1, static_cast<char>('A' + 99 % 26)));
  EXPECT_EQ(row(13), "");
  key(KEY_PGUP);
  // PgUp goes back 22 rows, from 88 to 66.
  EXPECT_EQ(row(1).substr(58, 1), std::string(1, static_cast<char>('A' + 66 % 26)));
  view_close();
}

// A window that holds the file's end in less than a half, slid back: it
// holds the file's bytes and nothing past them, wherever in the last half
// the file ends.
TEST_F(ViewerTest, SlidingBackFromTheFilesEndHoldsOnlyTheFilesBytes) {
  // The tails end the file just after the third half, around the end of the fourth and beyond it.
  // After the slide the window spans bytes 2594 to 5188: tail 1 ends the data at 3892, tail 1297
  // exactly at 5188, and tail 1298 is cut there.
  for (int64_t tail : {1, 100, 1296, 1297, 1298, 2000}) {
    std::string bytes;
    // The pattern repeats after 23 bytes, which does not divide 1297, so neighbouring halves
    // differ and a half left in the wrong place would not compare equal.
    for (int64_t i = 0; i < 3 * 1297 + tail; ++i) bytes += static_cast<char>('a' + i % 23);
    open("w.txt", bytes, 2600);  // halves of 1297 bytes
    // A reference, so the checks below see the window as the slide leaves it.
    const ViewWindow& w = viewer.window;
    window_load(3 * 1297);
    ASSERT_TRUE(w.holds_end);
    window_slide_back();
    EXPECT_EQ(w.offset, 2 * 1297) << tail;
    EXPECT_EQ(window_data_end(), static_cast<int64_t>(bytes.size()) < 4 * 1297
                                     ? static_cast<int64_t>(bytes.size())
                                     : 4 * 1297)
        << tail;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(w.buf), static_cast<size_t>(w.length)),
              bytes.substr(static_cast<size_t>(w.offset), static_cast<size_t>(w.length)))
        << tail;
    view_close();
  }
}

}  // namespace
