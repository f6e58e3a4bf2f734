// BIOS video services on the headless PC: teletype, scrolling, character
// writes and cursor shapes.
#include <gtest/gtest.h>

#include <string>

#include "platform/bios.h"
#include "platform/headless.h"
#include "platform/platform.h"

namespace {

// Sends BIOS video calls to a headless PC and reads the screen cells, attributes and cursor back
// through the headless functions. SetUp starts the platform before each test, so the row and
// cursor checks begin from the blank mode 3 screen that the first test pins down. Text goes in
// through type at the current cursor, so a test sets the cursor position first, and cursor reads
// back where it ended.
class BiosVideoTest : public ::testing::Test {
 protected:
  void SetUp() override { platform_start_headless(); }
  static void type(const char* s) {
    for (; *s; ++s) bios_teletype(0, static_cast<uint8_t>(*s));
  }
  static void cursor(int* row, int* col) {
    bool visible;
    headless_cursor(row, col, &visible);
  }
};

TEST_F(BiosVideoTest, StartsBlankInLightGreyWithTheCursorHome) {
  for (int r : {0, 24}) {
    EXPECT_EQ(headless_row(r), std::string(80, ' '));
    EXPECT_EQ(headless_attr(r, 40), 0x07);
  }
  int row, col;
  bool visible;
  headless_cursor(&row, &col, &visible);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(col, 0);
  EXPECT_TRUE(visible);
}

TEST_F(BiosVideoTest, TeletypeActsOnControlCharacters) {
  bios_set_cursor_pos(0, 3, 0);
  // Backspace moves left without erasing: after "abc" the cursor goes from column 3 to 2, and X
  // replaces c.
  type("abc\bX");
  EXPECT_EQ(headless_row(3).substr(0, 4), "abX ");
  type("\rZ");
  EXPECT_EQ(headless_row(3).substr(0, 3), "ZbX");
  type("\n\a");  // line feed keeps the column; the bell writes nothing
  int row, col;
  cursor(&row, &col);
  EXPECT_EQ(row, 4);
  EXPECT_EQ(col, 1);
  EXPECT_EQ(headless_row(4), std::string(80, ' '));
  bios_set_cursor_pos(0, 5, 0);
  type("\b");  // at column 0 backspace stays
  cursor(&row, &col);
  EXPECT_EQ(col, 0);
}

TEST_F(BiosVideoTest, TeletypeWrapsAndScrollsAtTheBottom) {
  bios_set_cursor_pos(0, 0, 0);
  type("first line");
  bios_set_cursor_pos(0, 24, 0);
  bios_write_char_attr(0, ' ', 0x4E, 80);  // the cursor cell's attribute colours the new line
  bios_set_cursor_pos(0, 24, 78);
  // y lands in column 78 and z in 79. The wrap would need row 25, so everything moves up one row
  // and "yz" is found on row 23.
  type("yz");  // fills the row and wraps: the screen scrolls
  EXPECT_EQ(headless_row(23).substr(78, 2), "yz");
  EXPECT_EQ(headless_attr(23, 78), 0x4E);
  EXPECT_EQ(headless_row(24), std::string(80, ' '));
  EXPECT_EQ(headless_attr(24, 0), 0x4E);
  EXPECT_NE(headless_row(0).substr(0, 10), "first line");
  int row, col;
  cursor(&row, &col);
  EXPECT_EQ(row, 24);
  EXPECT_EQ(col, 0);
  // A line feed on the bottom row scrolls too, without a full line: "yz" goes from row 23 to 22.
  type("\n");
  EXPECT_EQ(headless_row(22).substr(78, 2), "yz");
}

TEST_F(BiosVideoTest, ScrollUpMovesOnlyTheWindow) {
  for (int r = 0; r < 5; ++r) {
    bios_set_cursor_pos(0, static_cast<uint8_t>(r), 0);
    bios_write_char_attr(0, static_cast<uint8_t>('0' + r), 0x07, 80);
  }
  // Two lines up within rows 1 to 4, columns 10 to 19: row 1 receives row 3, row 2 receives row 4,
  // and rows 3 and 4 are blanked with 0x1F.
  bios_scroll_up(2, 0x1F, 1, 10, 4, 19);
  EXPECT_EQ(headless_row(0), std::string(80, '0'));
  EXPECT_EQ(headless_row(1), std::string(10, '1') + std::string(10, '3') + std::string(60, '1'));
  // Twelve characters from column 9 take in one cell on each side of the window, which must keep
  // its old digit.
  EXPECT_EQ(headless_row(2).substr(9, 12), "244444444442");
  EXPECT_EQ(headless_row(3).substr(9, 12), "3          3");
  EXPECT_EQ(headless_attr(4, 10), 0x1F);
  EXPECT_EQ(headless_attr(4, 20), 0x07);
  bios_scroll_up(0, 0x70, 0, 0, 24, 79);  // 0 lines: blank the window
  EXPECT_EQ(headless_row(1), std::string(80, ' '));
  EXPECT_EQ(headless_attr(24, 79), 0x70);
}

TEST_F(BiosVideoTest, WriteCharAttrRepeatsWithoutMovingAndStopsAtTheEnd) {
  bios_set_cursor_pos(0, 2, 78);
  bios_write_char_attr(0, '#', 0x2F, 4);  // runs on into the next row
  EXPECT_EQ(headless_row(2).substr(78), "##");
  EXPECT_EQ(headless_row(3).substr(0, 3), "## ");
  int row, col;
  cursor(&row, &col);
  EXPECT_EQ(row, 2);
  EXPECT_EQ(col, 78);
  bios_set_cursor_pos(0, 24, 79);
  bios_write_char_attr(0, '*', 0x2F, 500);  // nothing past the last cell
  EXPECT_EQ(headless_row(24)[79], '*');
}

TEST_F(BiosVideoTest, CursorShapeDecidesVisibility) {
  struct {
    uint8_t start, end;
    // A start line above the end line (15, 0) hides the cursor, and so does bit 5 of the start
    // line (0x20).
    bool visible;
  } cases[] = {{6, 7, true}, {15, 0, false}, {0x20, 7, false}, {12, 13, true}};
  for (auto& c : cases) {
    bios_set_cursor_shape(c.start, c.end);
    int row, col;
    bool visible;
    headless_cursor(&row, &col, &visible);
    EXPECT_EQ(visible, c.visible) << int(c.start) << "," << int(c.end);
  }
}

TEST_F(BiosVideoTest, ModeAndEquipmentWordAgree) {
  uint8_t mode, page;
  uint16_t cols;
  bios_get_video_mode(&mode, &cols, &page);
  EXPECT_EQ(mode, 3);
  EXPECT_EQ(cols, 80);
  EXPECT_EQ(page, 0);
  // Bits 4 and 5 give the initial video mode: 0x20 is 80-column colour, 0x30 monochrome.
  EXPECT_EQ(bios_equipment_word() & 0x30, 0x20);
  headless_set_video_mode(7);
  EXPECT_EQ(bios_equipment_word() & 0x30, 0x30);
}

TEST_F(BiosVideoTest, PortsRememberTheirLastValue) {
  // -1 lies outside the byte range, so it can mark a port not yet written.
  EXPECT_EQ(headless_port_value(0x3D8), -1);
  port_out(0x25, 0x3D8);
  port_out(0x2D, 0x3D8);
  EXPECT_EQ(headless_port_value(0x3D8), 0x2D);
  EXPECT_EQ(headless_port_value(0x3D9), -1);
}

}  // namespace
