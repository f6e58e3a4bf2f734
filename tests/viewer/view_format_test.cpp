// The viewer's line formatter: one display line of text (tabs, breaks at a
// word, 80 characters exactly, empty lines, paired line ends, NUL) and one
// hexadecimal row.
#include <gtest/gtest.h>

#include <string>

#include "viewer/view_format.h"

namespace {

// The bytes are a std::string, not a char pointer, so that a case can hold a NUL and its size
// gives the formatter its end.
struct TextCase {
  std::string bytes;  // from the line's start to the end of the data
  std::string shown;  // the row, trailing blanks left off
  int taken;          // where the next display line starts
  const char* what;
};

// The row has no terminating NUL, hence the explicit length. For an all-blank row find_last_not_of
// gives npos, and npos + 1 wraps to 0, so the whole string is erased and "" is left.
std::string row_text(const char out[kViewCols]) {
  std::string s(out, kViewCols);
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// Each word takes 5 columns, so 16 of them are exactly 80 characters, the last one a blank. That
// blank is trimmed from the row, which is why the table expects only 79.
std::string words(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "word ";
  return s;
}

// Both strings must stay above the table: it copies them while it is being initialized, and
// objects of one file are initialized in the order they are defined.
const std::string k100(100, 'L');
const std::string k80(80, 'e');

// The taken count includes the line end and any blank the break falls on. 100 letters break at 80
// - 15 = 65; the 35 left over and their LF make 36.
const TextCase kTextCases[] = {
    {"abc\r\nxyz", "abc", 5, "CR LF counts as one line end"},
    {"abc\nxyz", "abc", 4, "LF alone ends a line"},
    {"abc\n\nxyz", "abc", 5, "two LFs in a row are one line end"},
    {"abc\n\n\nxyz", "abc", 5, "a third LF is left for the next line"},
    {"\nxyz", "", 1, "an empty line is one blank row"},
    {"\r\n\r\n", "", 2, "an empty CR LF line takes its pair"},
    {"ab\rcd", "ab", 3, "a lone CR ends a line"},
    {"ab\n\rcd", "ab", 4, "LF CR is one line end"},
    {std::string("ab\0cd", 5), "ab", 3, "a NUL ends a line like CR or LF"},
    {"abcd\te\n", "abcd    e", 7, "a tab after 4 characters reaches column 8"},
    {"\t\ty\n", "        y", 4, "two tabs put y in column 8"},
    {"a\tb\n", "a   b", 4, "a tab fills up to the next multiple of 4"},
    {"abc\td\n", "abc d", 6, "a tab gives at least one blank"},
    {"\x01\x1b\x7f\xe9\xff\n", "\x01\x1b\x7f\xe9\xff", 6, "control bytes and bytes above 127 are copied"},
    {k100 + "\n", std::string(65, 'L'), 65, "100 letters: the first row shows 65"},
    {std::string(35, 'L') + "\n", std::string(35, 'L'), 36, "the other 35 come next"},
    {words(30) + "\n", words(16).substr(0, 79), 80, "30 words: 16 on the first row"},
    {k80 + "\r\n", k80, 82, "exactly 80 characters fill one row, line end taken"},
    {k80 + "z\n", std::string(65, 'e'), 65, "81 characters without blanks break 15 back"},
    {std::string(79, 'e') + " z", std::string(79, 'e'), 80, "the blank is the 80th character: broken there"},
    {k80 + " z", k80, 81, "the first character that did not fit is a blank"},
    {"last line", "last line", 9, "a last line without a line end"},
};

TEST(ViewFormat, TextLines) {
  for (const TextCase& c : kTextCases) {
    // Left uninitialized on purpose of no case: row_text reads all kViewCols characters, so the
    // formatter has to blank the rest of the row itself.
    char out[kViewCols];
    const auto* s = reinterpret_cast<const uint8_t*>(c.bytes.data());
    const int taken = format_text_line(s, static_cast<int>(c.bytes.size()), out);
    EXPECT_EQ(row_text(out), c.shown) << c.what;
    EXPECT_EQ(taken, c.taken) << c.what;
  }
}

TEST(ViewFormat, TheCallersEndStopsALineAndItsLineEndPair) {
  const std::string bytes = "abcdef\r\nnext";
  char out[kViewCols];
  const auto* s = reinterpret_cast<const uint8_t*>(bytes.data());
  // The count ends the line in the middle of "abcdef": three bytes are taken and no line end is
  // looked for.
  EXPECT_EQ(format_text_line(s, 3, out), 3);
  EXPECT_EQ(row_text(out), "abc");
  // The CR is the last byte the caller holds: the LF after it stays.
  EXPECT_EQ(format_text_line(s, 7, out), 7);
  EXPECT_EQ(row_text(out), "abcdef");
}

TEST(ViewFormat, ColumnsOfTheBytesShown) {
  const std::string bytes = "a\tbc\n";
  char out[kViewCols];
  int16_t col_of[8];
  format_text_line(reinterpret_cast<const uint8_t*>(bytes.data()), 5, out, col_of);
  // The tab begins in column 1 and fills up to 3, so b lands in 4. The LF has no column and gives
  // -1.
  const int16_t expected[] = {0, 1, 4, 5, -1};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(col_of[i], expected[i]) << "byte " << i;
}

struct HexCase {
  std::string bytes;
  std::string shown;
  const char* what;
};

// The first case needs its length of 16 spelled out, since its first byte is a NUL and would
// otherwise end the string at once.
const HexCase kHexCases[] = {
    {std::string("\x00\x01\x1f\x20\x41\x7e\x7f\x80\x81\xff\x0a\x0d\x09\x61\x62\x63", 16),
     "   00 01 1F 20 41 7E 7F 80    81 FF 0A 0D 09 61 62 63     ... A~\x7f\x80.....abc",
     "16 bytes: below 0x20 and above 0x80 as periods"},
    {"abc", "   61 62 63                                               abc",
     "a short last row shows only the file's own bytes"},
    {"", "", "no bytes, no row"},
};

TEST(ViewFormat, HexRows) {
  for (const HexCase& c : kHexCases) {
    char out[kViewCols];
    format_hex_line(reinterpret_cast<const uint8_t*>(c.bytes.data()),
                    static_cast<int>(c.bytes.size()), out);
    EXPECT_EQ(row_text(out), c.shown) << c.what;
  }
}

TEST(ViewFormat, AFullHexRowIs74Characters) {
  // No byte is a blank, so trimming cannot shorten the row: 3 + 23 + 4 + 23 + 5 columns come
  // before the text, and 16 more make 74.
  const std::string bytes(16, 'x');
  char out[kViewCols];
  format_hex_line(reinterpret_cast<const uint8_t*>(bytes.data()), 16, out);
  EXPECT_EQ(row_text(out).size(), 74u);
  EXPECT_EQ(std::string(out + kHexTextCol, 16), bytes);
}

}  // namespace
