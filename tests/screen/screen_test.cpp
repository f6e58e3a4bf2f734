// Screen primitives over the headless PC: key codes, the screen image and
// copying it to the display.
#include "screen/screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "platform/bios.h"
#include "platform/headless.h"
#include "support/test_support.h"
#include "platform/platform.h"
#include "screen/layout.h"
#include "screen/topline.h"
#include "screen/screen_state.h"

namespace {

// Positions count cells row by row from the top left; a position gives its
// row and column back.
static_assert(pos_of(0, 0) == 0 && pos_of(1, 0) == 80 && pos_of(2, 78) == 238);
static_assert(pos_of(kPromptRow, kScreenCols - 1) == kScreenCells - 1);
static_assert(row_of_pos(pos_of(17, 33)) == 17 && col_of_pos(pos_of(17, 33)) == 33);
static_assert(kScreenBytes == 4000);
// The submit line's kind is the cells it spans to the end of row 1.
static_assert(submit_slot_width(pos_of(kSubmitRow, 8)) == 71);
static_assert(submit_slot_width(pos_of(kSubmitRow, 77)) == 2);

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_program_state();
    platform_start_headless();
    get_video_mode();
  }
  static std::string image_row(int row) {
    std::string s(80, ' ');
    for (int c = 0; c < 80; ++c) s[c] = static_cast<char>(screen.screen_image[2 * (row * 80 + c)]);
    return s;
  }
  static uint8_t image_attr(int pos) { return screen.screen_image[2 * pos + 1]; }
};

struct KeyCase {
  const char* name;
  uint8_t scan, ch, code;
};

// A key with a character returns that character whatever its scan code, so scan 0x1E gives 'a'
// with 'a' and 0xB4 with character 0. The characters 0x1C to 0x1F are the exception and become
// arrow keys. Scan codes without an entry give 0xFF.
TEST_F(ScreenTest, KeysBecomeTheProgramsKeyCodes) {
  const KeyCase cases[] = {
      {"Up", 0x48, 0, KEY_UP},           {"Down", 0x50, 0, KEY_DOWN},
      {"Left", 0x4B, 0, KEY_LEFT},       {"Right", 0x4D, 0, KEY_RIGHT},
      {"Home", 0x47, 0, KEY_HOME},       {"End", 0x4F, 0, KEY_END},
      {"PgUp", 0x49, 0, KEY_PGUP},       {"PgDn", 0x51, 0, KEY_PGDN},
      {"Ins", 0x52, 0, KEY_INS},         {"Del", 0x53, 0, KEY_DEL},
      {"Ctrl-Left", 0x73, 0, 0xD1},      {"Ctrl-Right", 0x74, 0, 0xD0},
      {"F1", 0x3B, 0, 0xD2},             {"F3", 0x3D, 0, 0xD4},
      {"F10", 0x44, 0, 0xDB},            {"Shift-Tab", 0x0F, 0, 0xDC},
      {"Alt-F1", 0x68, 0, 0xA0},         {"Alt-F10", 0x71, 0, 0xA9},
      {"Alt-Q", 0x10, 0, 0xAA},          {"Alt-P", 0x19, 0, 0xB3},
      {"Alt-A", 0x1E, 0, 0xB4},          {"Alt-L", 0x26, 0, 0xBC},
      {"Alt-Z", 0x2C, 0, 0xBD},          {"Alt-M", 0x32, 0, 0xC3},
      {"Alt-1", 0x78, 0, 0xFF},          {"Ctrl-Home", 0x77, 0, 0xFF},
      {"Ctrl-@", 0x03, 0, 0xFF},         {"Enter", 0x1C, 0x0D, 0x0D},
      {"Esc", 0x01, 0x1B, 0x1B},         {"Ctrl-C", 0x2E, 0x03, 0x03},
      {"Backspace", 0x0E, 0x08, 0x08},   {"a on the Alt-A key", 0x1E, 'a', 'a'},
      {"Ctrl-\\", 0x2B, 0x1C, KEY_RIGHT}, {"Ctrl-]", 0x1B, 0x1D, KEY_LEFT},
      {"Ctrl-^", 0x07, 0x1E, KEY_UP},    {"Ctrl-_", 0x0C, 0x1F, KEY_DOWN},
  };
  // All keys are queued before the first is read, so their order is checked as well.
  for (const KeyCase& k : cases) headless_push_key(k.scan, k.ch);
  for (const KeyCase& k : cases) EXPECT_EQ(read_key(), k.code) << k.name;
  EXPECT_EQ(headless_keys_left(), 0);
}

TEST_F(ScreenTest, EveryAltCodeHasOneKeyAndTheShadowedHomeEndCodesNone) {
  std::multiset<int> codes;
  // The scan code goes in the high byte with character 0. A multiset keeps repeats, so a count of
  // 1 proves that no second scan code gives the same result.
  for (int scan = 0; scan < 256; ++scan) codes.insert(translate_key(static_cast<uint16_t>(scan << 8)));
  EXPECT_EQ(codes.count(0xCC), 0u);
  EXPECT_EQ(codes.count(0xCD), 0u);
  for (int code = 0xA0; code <= 0xC3; ++code) EXPECT_EQ(codes.count(code), 1u) << std::hex << code;
  // The table ends with the pair that answers every other scan code.
  size_t n = 0;
  while (key_table[n] != 0) n += 2;
  // The table holds pairs of scan code and result, and the loop stops on the pair with scan code
  // 0.
  EXPECT_EQ(key_table[n + 1], KEY_NONE);
}

TEST_F(ScreenTest, PollKeyConsumesTheWaitingKey) {
  EXPECT_EQ(poll_key(), 0);
  headless_push_text("xy");
  EXPECT_EQ(poll_key(), 'x');
  EXPECT_EQ(read_key(), 'y');
  EXPECT_EQ(poll_key(), 0);
  // On an empty queue read_key throws here, where poll_key returns 0.
  EXPECT_THROW(read_key(), KeysExhausted);
}

TEST_F(ScreenTest, TypedAheadKeysKeepTheirOrder) {
  std::string typed;
  for (int i = 0; i < 150; ++i) typed.push_back(static_cast<char>('a' + i % 26));
  headless_push_text(typed.c_str());
  std::string got;
  // Every third key comes from poll_key and the rest from read_key, so both must take from the
  // same end of one queue.
  for (size_t i = 0; i < typed.size(); ++i) got.push_back(static_cast<char>(i % 3 ? read_key() : poll_key()));
  EXPECT_EQ(got, typed);
}

TEST_F(ScreenTest, PutTextFillsItsWidth) {
  put_text("abc", 85, 0x1F, 0);  // width 0: the text's length
  EXPECT_EQ(image_row(1).substr(4, 5), std::string("\0abc\0", 5));
  EXPECT_EQ(image_attr(85), 0x1F);
  EXPECT_EQ(image_attr(88), 0);

  put_text("xy", 160, 0x2F, 6);  // the rest of the width is blanks in attr
  EXPECT_EQ(image_row(2).substr(0, 7), std::string("xy    \0", 7));
  EXPECT_EQ(image_attr(165), 0x2F);
  EXPECT_EQ(image_attr(166), 0);

  put_text("long text", 240, 0x47, 4);  // cut at width
  EXPECT_EQ(image_row(3).substr(0, 5), std::string("long\0", 5));

  put_text("w", 400, 0x17, 100);  // more than a row: 80 cells
  EXPECT_EQ(image_row(5), "w" + std::string(79, ' '));
  EXPECT_EQ(image_attr(479), 0x17);
  EXPECT_EQ(image_attr(480), 0);
  EXPECT_EQ(screen.screen_image[960], 0);
}

TEST_F(ScreenTest, PutTextBelowCutsTheTextToItsField) {
  char text[100];
  memset(text, 'n', sizeof text - 1);
  text[99] = '\0';
  put_text_below(text, 3 * 80 + 70);  // field of columns 70-78 on row 4
  EXPECT_EQ(strlen(text), 9u);
  EXPECT_EQ(image_row(4).substr(69, 11), std::string("\0nnnnnnnnn\0", 11));
  EXPECT_EQ(image_attr(4 * 80 + 78), screen.attr_list);

  char short_text[8] = "ab";
  short_text[3] = 'Z';  // beyond its end: must stay
  put_text_below(short_text, 10 * 80);
  EXPECT_EQ(short_text[3], 'Z');
  EXPECT_EQ(image_row(11).substr(0, 3), "ab ");
  EXPECT_EQ(image_row(11)[78], ' ');
  EXPECT_EQ(image_row(11)[79], '\0');

  char last[] = "zz";
  put_text_below(last, 24 * 80 + 5);  // no row below the last
  EXPECT_EQ(image_row(24), std::string(80, '\0'));
}

TEST_F(ScreenTest, ClearRowsBlanksFromTheRowDown) {
  put_text("keep", 80, 0x47, 0);
  clear_rows(2);
  EXPECT_EQ(image_row(1).substr(0, 4), "keep");
  for (int r = 2; r < 25; ++r) {
    EXPECT_EQ(image_row(r), std::string(80, ' ')) << r;
    EXPECT_EQ(image_attr(r * 80 + 79), screen.attr_list) << r;
  }
}

TEST_F(ScreenTest, ShowScreenCopiesTheImageBracketedByTheModeRegister) {
  clear_rows(0);
  put_text("list", 0, 0x1F, 0);
  put_text("bottom", 24 * 80, 0x47, 0);
  static const char* const table[] = {"x", nullptr};
  screen.prompt_shown = table;
  show_screen(0);
  EXPECT_EQ(memcmp(bios_video_memory(), screen.screen_image, 4000), 0);
  EXPECT_EQ(headless_row(24).substr(0, 6), "bottom");
  EXPECT_EQ(headless_port_value(0x3D8), 0x2D);
  EXPECT_EQ(screen.prompt_shown, nullptr);
  int row, col;
  bool visible = false;
  headless_cursor(&row, &col, &visible);
  EXPECT_TRUE(visible);

  // From a later row on, the rows above stay as the display had them.
  put_text("top changed", 0, 0x1F, 0);
  put_text("row 5", 400, 0x1F, 0);
  show_screen(3);
  EXPECT_EQ(headless_row(0).substr(0, 4), "list");
  EXPECT_EQ(headless_row(5).substr(0, 5), "row 5");
}

TEST_F(ScreenTest, ShowScreenLeavesTheModeRegisterAloneOnMonochrome) {
  platform_start_headless();
  headless_set_video_mode(7);
  get_video_mode();
  show_screen(0);
  EXPECT_EQ(headless_port_value(0x3D8), -1);
}

TEST_F(ScreenTest, VideoModeSetsTheClearAttributeAndSegment) {
  struct {
    uint8_t mode;
    uint8_t clear;
    uint16_t segment;
  } cases[] = {{3, 0x07, 0xB800}, {7, 0x07, 0xB000}, {2, 0x07, 0xB800}, {4, 0x00, 0xB800}};
  for (auto& c : cases) {
    headless_set_video_mode(c.mode);
    EXPECT_EQ(get_video_mode(), c.mode);
    EXPECT_EQ(screen.clear_attr, c.clear) << int(c.mode);
    EXPECT_EQ(screen.video_segment, c.segment) << int(c.mode);
    EXPECT_EQ(screen.screen_columns, 80);
  }
}

TEST_F(ScreenTest, CursorShapesHideAndShow) {
  for (uint8_t mode : {3, 7}) {
    headless_set_video_mode(mode);
    get_video_mode();
    int row, col;
    // The flag starts as the opposite of the expected answer, so a call that left it unchanged
    // would fail the test.
    bool visible = true;
    hide_cursor();
    headless_cursor(&row, &col, &visible);
    EXPECT_FALSE(visible) << int(mode);
    show_cursor();
    headless_cursor(&row, &col, &visible);
    EXPECT_TRUE(visible) << int(mode);
  }
  // A graphics mode keeps whatever shape it had.
  headless_set_video_mode(13);
  get_video_mode();
  hide_cursor();
  int row, col;
  bool visible = false;
  headless_cursor(&row, &col, &visible);
  EXPECT_TRUE(visible);
}

TEST_F(ScreenTest, WriteAtCursorAndClearScreen) {
  set_cursor(24, 0);
  write_at_cursor("prompt", 0x47);
  EXPECT_EQ(headless_row(24).substr(0, 7), "prompt ");
  EXPECT_EQ(headless_attr(24, 5), 0x47);
  EXPECT_EQ(headless_attr(24, 6), 0x07);
  int row, col;
  bool visible;
  headless_cursor(&row, &col, &visible);
  EXPECT_EQ(row, 24);
  EXPECT_EQ(col, 6);

  // The carriage return goes to column 0 without erasing, so P replaces just the first letter.
  tty_char('\r');
  tty_char('P');
  EXPECT_EQ(headless_row(24).substr(0, 2), "Pr");
  EXPECT_EQ(headless_attr(24, 0), 0x47);  // the teletype keeps the cell's attribute

  headless_set_video_mode(4);
  get_video_mode();
  // clear_screen acts on the display at once, without show_screen, and uses the clear attribute of
  // the mode, 0 in mode 4.
  clear_screen();
  for (int r : {0, 12, 24}) {
    EXPECT_EQ(headless_row(r), std::string(80, ' '));
    EXPECT_EQ(headless_attr(r, 79), 0x00);
  }
}

TEST_F(ScreenTest, TickCountFollowsTheClock) {
  headless_set_clock(2024, 3, 1, 1, 0, 0);
  // The timer makes 1193180 / 65536, about 18.2, ticks a second, so one o'clock is tick 65543. The
  // LL is needed because 3600 * 1193180 = 4295448000 exceeds 32 bits.
  EXPECT_EQ(tick_count(), 3600LL * 1193180 / 65536);
  headless_advance_ticks(100);
  EXPECT_EQ(tick_count(), 3600LL * 1193180 / 65536 + 100);
}

}  // namespace
