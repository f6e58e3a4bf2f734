// Linux text in the viewer: LF line ends with their empty lines, CR LF as
// one, UTF-8 characters as their screen glyphs, broken sequences as bytes;
// the U key that switches to it for the rest of the run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "viewer/find.h"
#include "viewer/view_format.h"
#include "viewer/viewer_fixture.h"
#include "viewer/viewer_state.h"

namespace {

// The row has no terminator, so its length is given. On a row of blanks alone find_last_not_of
// returns npos, npos + 1 wraps to 0, and erase(0) leaves the empty string.
std::string row_text(const char out[kViewCols]) {
  std::string s(out, kViewCols);
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// The bytes are a std::string with its own length, so that a case can hold a NUL.
struct LinuxCase {
  std::string bytes;
  std::string shown;  // screen bytes (code page 437), trailing blanks left off
  // Bytes used up, line end included: "abc\n\nxyz" takes 4, so the second LF begins the next row.
  int taken;
  const char* what;
};

// 100 two-byte characters: the row shows 65 of them, as 65 ASCII would.
const std::string kE100 = [] {
  // Built at run time, and used by kLinuxCases below: it must stay above that table, since the
  // globals of one file are initialized in order.
  std::string s;
  for (int i = 0; i < 100; ++i) s += "\xc3\xa9";
  return s;
}();

// The counts taken are bytes while the text shown is columns: 65 two-byte characters take 130. In
// the last case the character (2), 78 letters and the blank at the break make 81, though the row
// shows 79 columns.
const LinuxCase kLinuxCases[] = {
    {"abc\n\nxyz", "abc", 4, "two LFs are two line ends"},
    {"\nxyz", "", 1, "the empty line between them is a row of its own"},
    {"abc\r\nxyz", "abc", 5, "CR LF is still one line end"},
    {"abc\r\rxyz", "abc", 4, "a lone CR ends one line"},
    {"abc\n\rxyz", "abc", 4, "LF CR is two line ends"},
    {std::string("ab\0cd", 5), "ab", 3, "a NUL ends a line"},
    {"R\xc3\xa9sum\xc3\xa9\n", "R\x82sum\x82", 9, "two-byte UTF-8 as one glyph each"},
    {"\xe2\x94\x82x\xe2\x82\xa7\n", "\xb3x\x9e", 8, "three-byte sequences the screen has"},
    {"\xe2\x86\x92\xe2\x98\xba\n", "\x1a\x01", 7, "characters the PC shows for control bytes"},
    {"\xf0\x9f\x98\x80!\n", "\xf0\x9f\x98\x80!", 6, "a character the screen lacks: its bytes"},
    {"a\xc3(\n", "a\xc3(", 4, "a broken sequence: its bytes"},
    {"\xc0\xaf\n", "\xc0\xaf", 3, "an overlong form is no character"},
    {"\xed\xa0\x80\n", "\xed\xa0\x80", 4, "a surrogate is no character"},
    {"\xe9t\xe9\n", "\xe9t\xe9", 4, "Latin-1 bytes stay bytes"},
    {"\xc3\xa9\t!\n", "\x82   !", 5, "a character counts one column before a tab"},
    {kE100 + "\n", std::string(65, '\x82'), 130, "a long line breaks 15 characters back"},
    {"\xc3\xa9" + std::string(78, 'e') + " z\n", "\x82" + std::string(78, 'e'), 81,
     "a line broken at a blank after multi-byte text"},
};

TEST(LinuxText, LinesAndCharacters) {
  for (const LinuxCase& c : kLinuxCases) {
    char out[kViewCols];
    const auto* s = reinterpret_cast<const uint8_t*>(c.bytes.data());
    const int taken = format_linux_line(s, static_cast<int>(c.bytes.size()), out);
    EXPECT_EQ(row_text(out), c.shown) << c.what;
    EXPECT_EQ(taken, c.taken) << c.what;
  }
}

// Both formatters start from the same place in each round and must agree on the bytes taken and on
// the row. The texts wrap at blanks, at tabs and where there is no blank at all.
TEST(LinuxText, AsciiLinesWithSingleLineEndsAreThoseOfDosText) {
  std::string words;
  for (int i = 0; i < 40; ++i) words += "word" + std::to_string(i) + (i % 7 ? " " : "\t");
  const std::string lines[] = {words, std::string(200, 'L'), "short", std::string(79, 'x') + " y",
                               "a\tb\tc" + std::string(90, 'q')};
  for (const std::string& text : lines) {
    // One CR LF only: the two formats differ on repeated line ends.
    const std::string bytes = text + "\r\nnext";
    const auto* s = reinterpret_cast<const uint8_t*>(bytes.data());
    const int n = static_cast<int>(bytes.size());
    for (int pos = 0; pos < n;) {
      char dos[kViewCols], lin[kViewCols];
      const int a = format_text_line(s + pos, n - pos, dos);
      const int b = format_linux_line(s + pos, n - pos, lin);
      ASSERT_EQ(a, b) << text << " at " << pos;
      ASSERT_EQ(row_text(dos), row_text(lin)) << text << " at " << pos;
      // The assertion above made a and b equal, so one position serves both. It must be above
      // zero, or the loop would not end.
      pos += a;
    }
  }
}

// Both bytes of a character get its one column, the x the next, and the line end, which has no
// column, gets -1.
TEST(LinuxText, ColumnsOfTheBytesOfACharacter) {
  const std::string bytes = "\xc3\xa9x\n";
  char out[kViewCols];
  int16_t col_of[8];
  format_linux_line(reinterpret_cast<const uint8_t*>(bytes.data()), 4, out, col_of);
  const int16_t expected[] = {0, 0, 1, -1};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(col_of[i], expected[i]) << "byte " << i;
}

TEST_F(ViewerTest, UShowsEmptyLinesAndUtf8UntilPressedAgain) {
  open("lf.txt", "one\n\ntwo\nR\xc3\xa9sum\xc3\xa9\n\n\nend\n");
  // DOS text takes two LFs as one line end: of three, the third is a line.
  const std::vector<std::string> dos = {"one", "two", "R\xc3\xa9sum\xc3\xa9", "", "end"};
  // Three LFs after the accented word are its line end and two empty rows.
  const std::vector<std::string> lin = {"one", "", "two", "R\x82sum\x82", "", "", "end"};
  auto first_rows = [](size_t n) {
    std::vector<std::string> rows;
    for (size_t r = 1; r <= n; ++r) rows.push_back(row(static_cast<int>(r)));
    return rows;
  };
  EXPECT_EQ(first_rows(dos.size()), dos);
  key('U');
  EXPECT_EQ(first_rows(lin.size()), lin);
  EXPECT_EQ(row(lin.size() + 1), "");
  view_close();
  // The next viewing keeps it; the header row is the same.
  open("lf.txt", "one\n\ntwo\n");
  EXPECT_EQ(row(2), "");
  EXPECT_EQ(row(3), "two");
  EXPECT_EQ(row(0).substr(0, 27), " VELK 1.4  VIEW   Filename:");
  // The second press goes back to DOS text, where the two LFs are one line end and "two" moves up
  // to row 2.
  key('U');
  EXPECT_EQ(row(2), "two");
  view_close();
}

// Lines of mixed widths, with empty lines, across many small windows.
std::string utf8_file(int lines) {
  // The kinds take turns: an empty line, 31 to 86 two-byte characters with no blank to break at, a
  // CR LF line, 130 characters with a blank at every ninth place, and a short accented line.
  std::string s;
  for (int i = 0; i < lines; ++i) {
    switch (i % 5) {
      case 0: s += "\n"; break;
      case 1: for (int k = 0; k < 30 + i % 60; ++k) s += "\xd0\x96"; s += std::to_string(i) + "\n"; break;
      case 2: s += "plain " + std::to_string(i) + "\r\n"; break;
      case 3: for (int k = 0; k < 130; ++k) s += k % 9 ? "\xe2\x94\x80" : " "; s += "\n"; break;
      default: s += "\xc3\xa9t\xc3\xa9 " + std::to_string(i) + "\n"; break;
    }
  }
  return s;
}

// The expected rows, formatted from the whole text in memory, so that no window end can affect
// them.
std::vector<std::string> linux_lines(const std::string& bytes) {
  std::vector<std::string> lines;
  for (size_t pos = 0; pos < bytes.size();) {
    char out[kViewCols];
    pos += static_cast<size_t>(format_linux_line(reinterpret_cast<const uint8_t*>(bytes.data()) + pos,
                                                 static_cast<int>(bytes.size() - pos), out));
    lines.push_back(row_text(out));
  }
  return lines;
}

TEST_F(ViewerTest, LinuxTextPagesForwardAndBackAcrossWindows) {
  const std::string bytes = utf8_file(500);
  const std::vector<std::string> want = linux_lines(bytes);
  ASSERT_GT(want.size(), 500u);
  // A window too small for Linux text's lines is made larger by U.
  for (uint32_t cap : {2600u, 600u}) {
    // U toggles a setting that outlives the viewing: without the reset, the second round's U would
    // turn Linux text off.
    reset_viewer_state();
    open("wide.txt", bytes, cap);
    key('U');
    std::vector<std::string> seen = page();
    while (viewer.page.next_pos >= 0) {
      key(KEY_DOWN);
      // Down moves the page by one row, so only row 24 is new.
      seen.push_back(row(24));
    }
    EXPECT_EQ(seen, want) << cap;
    std::vector<std::string> back;
    // From the last page, bottom row first; each Up then adds the row that comes in at the top,
    // until the list is the whole file reversed.
    for (int r = 24; r >= 1; --r) back.push_back(row(r));
    for (size_t i = 0; i + 24 < want.size(); ++i) {
      key(KEY_UP);
      back.push_back(row(1));
    }
    EXPECT_EQ(back, std::vector<std::string>(want.rbegin(), want.rend())) << cap;
    view_close();
  }
}

TEST_F(ViewerTest, FindMarksTheCharactersOfAMatchInLinuxText) {
  open("find.txt", "\n\xc3\xa9\xc3\xa9 caf\xc3\xa9 bar\n");
  key('U');
  // The prompt reads its keys while F is handled, so they are queued first.
  headless_push_pause();
  headless_push_text("bar");
  push(kEnter);
  key('F');
  // "éé café bar": bar stands in columns 8 to 10 of row 2.
  EXPECT_EQ(row(2), "\x82\x82 caf\x82 bar");
  // In bytes bar starts at 11 of its line, because three characters before it take two bytes each.
  // Marking by byte offset would light column 11 and miss 8 to 10.
  for (int col = 0; col < 12; ++col)
    EXPECT_EQ(attr(2, col) == 0x70, col >= 8 && col <= 10) << "column " << col;
  view_close();
}

}  // namespace
