// Popups over the headless PC: where the box stands, what it shows, the
// answers it gives and the screen it leaves behind.
#include "ui/popup.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/bios.h"
#include "ui_fixture.h"
#include "screen/screen_state.h"
#include "ui/ui_state.h"

namespace {

const char kTerminate[] = "Terminate program?\n   Yes\n   No";
const std::string kPressAnyKey = "  -- Press any key to continue --";

class Popup : public UiTest {
 protected:
  static char image_char(int row, int col) {
    return static_cast<char>(screen.screen_image[2 * (row * 80 + col)]);
  }
  // The frame of a box of width w (w + 1 columns) and height h, in
  // attr_popup, and the cells around it still showing the screen image.
  static void expect_box(int top, int left, int w, int h) {
    const int bottom = top + h - 1, right = left + w;
    EXPECT_EQ(cell(top, left), '\xD5');
    EXPECT_EQ(cell(top, right), '\xB8');
    EXPECT_EQ(cell(bottom, left), '\xD4');
    EXPECT_EQ(cell(bottom, right), '\xBE');
    EXPECT_EQ(text_at(top, left + 1, w - 1), std::string(w - 1, '\xCD'));
    EXPECT_EQ(text_at(bottom, left + 1, w - 1), std::string(w - 1, '\xCD'));
    for (int r = top + 1; r < bottom; ++r) {
      EXPECT_EQ(cell(r, left), '\xB3') << "row " << r;
      EXPECT_EQ(cell(r, right), '\xB3') << "row " << r;
      EXPECT_EQ(cell(r, left + 1), ' ') << "row " << r;
    }
    for (int r = top; r <= bottom; ++r) {
      EXPECT_EQ(headless_attr(r, left), screen.attr_popup);
      EXPECT_EQ(headless_attr(r, right), screen.attr_popup);
      if (left > 0) {
        EXPECT_EQ(cell(r, left - 1), image_char(r, left - 1)) << "row " << r;
      }
      if (right < 79) {
        EXPECT_EQ(cell(r, right + 1), image_char(r, right + 1)) << "row " << r;
      }
    }
    if (top > 0) {
      EXPECT_EQ(cell(top - 1, left), image_char(top - 1, left));
    }
    if (bottom < 24) {
      EXPECT_EQ(cell(bottom + 1, left), image_char(bottom + 1, left));
    }
  }
  static void expect_cursor(int row, int col) {
    int r, c;
    bool visible;
    headless_cursor(&r, &c, &visible);
    EXPECT_EQ(r, row);
    EXPECT_EQ(c, col);
    EXPECT_TRUE(visible);
  }
  // A text row of the box: one blank after the left edge, then the text,
  // blanks up to the right edge.
  static void expect_line(int row, int left, int w, const std::string& text) {
    std::string want = text + std::string(w - 2 - text.size(), ' ');
    EXPECT_EQ(text_at(row, left + 2, w - 2), want) << "row " << row;
  }
};

TEST_F(Popup, TerminateQuestionStandsOnRows8To13) {
  EXPECT_THROW(popup_choice(kTerminate, "YN"), KeysExhausted);
  expect_box(8, 54, 24, 6);
  expect_line(9, 54, 24, "Terminate program?");
  expect_line(10, 54, 24, "   Yes");
  expect_line(11, 54, 24, "   No");
  expect_line(12, 54, 24, ">");
  EXPECT_EQ(headless_attr(9, 60), screen.attr_popup);
  expect_cursor(12, 57);
}

TEST_F(Popup, ChoiceAnswers) {
  struct Case {
    const char* name;
    std::vector<Key> ahead, keys;
    uint8_t answer;
  } cases[] = {
      {"lower case letter", {}, {{0x15, 'y'}}, 'Y'},
      {"upper case letter", {}, {{0x31, 'N'}}, 'N'},
      {"Esc", {}, {kEsc}, KEY_NONE},
      {"wrong keys first", {}, {{0x2D, 'x'}, kEnter, {0x3B, 0}, {0x31, 'n'}}, 'N'},
      {"keys typed before the box are thrown away", {{0x15, 'y'}}, {{0x31, 'n'}}, 'N'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (Key k : c.ahead) push(k);
    headless_push_pause();
    for (Key k : c.keys) push(k);
    EXPECT_EQ(popup_choice(kTerminate, "YN"), c.answer);
    EXPECT_EQ(headless_keys_left(), 0);
  }
}

TEST_F(Popup, WrongKeyIsEchoedAfterThePrompt) {
  headless_push_pause();
  push({0x2D, 'x'});
  EXPECT_THROW(popup_choice(kTerminate, "YN"), KeysExhausted);
  EXPECT_EQ(cell(12, 57), 'x');
  expect_cursor(12, 57);

  // The next wrong key takes its place.
  headless_push_pause();
  push({0x2D, 'x'});
  push({0x10, 'q'});
  EXPECT_THROW(popup_choice(kTerminate, "YN"), KeysExhausted);
  EXPECT_EQ(text_at(12, 56, 3), ">q ");
}

TEST_F(Popup, RemovalRestoresTheScreenImageAndTheCursor) {
  // Something written straight to the display outside the box stays.
  set_cursor(2, 0);
  write_at_cursor("MARK", 0x4F);
  port_out(0, 0x3D8);
  headless_push_pause();
  push({0x15, 'y'});
  EXPECT_EQ(popup_choice(kTerminate, "YN"), 'Y');
  EXPECT_EQ(text_at(2, 0, 4), "MARK");
  for (int r = 8; r <= 13; ++r) {
    for (int col = 54; col <= 78; ++col) {
      EXPECT_EQ(cell(r, col), image_char(r, col)) << r << "," << col;
      EXPECT_EQ(headless_attr(r, col), screen.screen_image[2 * (r * 80 + col) + 1]) << r << "," << col;
    }
  }
  int row, col;
  bool visible;
  headless_cursor(&row, &col, &visible);
  EXPECT_EQ(row * 80 + col, screen.cursor_pos);
  EXPECT_EQ(headless_port_value(0x3D8), 0x2D);
}

TEST_F(Popup, MonochromeRemovalLeavesThePortAlone) {
  headless_set_video_mode(7);
  get_video_mode();
  show_screen(0);
  port_out(0, 0x3D8);
  headless_push_pause();
  push(kEnter);
  popup_message("Mono");
  EXPECT_TRUE(display_matches_image());
  EXPECT_EQ(headless_port_value(0x3D8), 0);
}

TEST_F(Popup, MessageOfTenCharacters) {
  EXPECT_THROW(popup_message("0123456789"), KeysExhausted);
  expect_box(8, 39, 39, 4);
  expect_line(9, 39, 39, "0123456789");
  expect_line(10, 39, 39, kPressAnyKey);
  expect_cursor(10, 42);

  // The key comes back as read: neither upper-cased nor translated further.
  const Key keys[] = {{0x1E, 'a'}, {0x3D, 0}, kEsc};
  const uint8_t codes[] = {'a', KEY_F3, KEY_ESC};
  for (int i = 0; i < 3; ++i) {
    headless_push_pause();
    push(keys[i]);
    EXPECT_EQ(popup_message("0123456789"), codes[i]);
    EXPECT_TRUE(display_matches_image());
  }
}

TEST_F(Popup, GroupMenuOfElevenLines) {
  std::string text = "Group action";
  for (int i = 1; i < 11; ++i) text += "\n   " + std::string(1, "AIXCMEUBQRS"[i]) + " - item";
  EXPECT_THROW(popup_choice(text.c_str(), "AIXCMEUB"), KeysExhausted);
  // 12 text rows: width from "Group action" (12).
  expect_box(8, 60, 18, 14);
  expect_line(9, 60, 18, "Group action");
  expect_line(19, 60, 18, "   S - item");
  expect_line(20, 60, 18, ">");
  expect_cursor(20, 63);
}

TEST_F(Popup, EmptyLinesGiveEmptyRows) {
  EXPECT_THROW(popup_choice("A\n\nB\n", "Y"), KeysExhausted);
  expect_box(8, 71, 7, 7);
  expect_line(9, 71, 7, "A");
  expect_line(10, 71, 7, "");
  expect_line(11, 71, 7, "B");
  expect_line(12, 71, 7, "");
  expect_line(13, 71, 7, ">");
}

TEST_F(Popup, InputOffersTheBufferLessOnePlace) {
  char buf[32];
  std::memset(buf, ' ', 24);
  buf[24] = '\0';
  EXPECT_THROW(popup_input("Copy to", buf), KeysExhausted);
  // W = 6 + 24; the field starts directly after the ">".
  expect_box(8, 48, 30, 4);
  expect_line(9, 48, 30, "Copy to");
  EXPECT_EQ(cell(10, 50), '>');
  for (int col = 51; col < 51 + 23; ++col) EXPECT_EQ(headless_attr(10, col), 0x07) << col;
  EXPECT_EQ(headless_attr(10, 74), screen.attr_popup);
  expect_cursor(10, 51);

  // Typing the 23rd character ends the edit with it.
  std::memset(buf, ' ', 24);
  headless_push_pause();
  headless_push_text(std::string(22, 'q').c_str());
  push({0x2C, 'z'});
  EXPECT_EQ(popup_input("Copy to", buf), 'z');
  EXPECT_EQ(std::string(buf), std::string(22, 'Q') + "Z");
  EXPECT_TRUE(display_matches_image(1));  // row 0 keeps the insert mark's place
}

TEST_F(Popup, InputTidiesUpperCasesAndKeepsTheSharedCursor) {
  char buf[16] = "a:           ";
  ui.edit_cursor = 9;  // where the submit line's cursor stood
  headless_push_pause();
  push(kEnd);
  headless_push_text("\\tmp x");
  push(kEnter);
  EXPECT_EQ(popup_input("Target", buf), KEY_ENTER);
  EXPECT_STREQ(buf, "A:\\TMP X");
  EXPECT_EQ(ui.edit_cursor, 9);

  std::strcpy(buf, "old     ");
  headless_push_pause();
  push(kEsc);
  EXPECT_EQ(popup_input("Target", buf), KEY_NONE);
  EXPECT_STREQ(buf, "OLD");
}

TEST_F(Popup, SearchEntryStartsAtTheSharedCursorAndCutsThere) {
  char buf[16] = "needle    ";
  ui.search_entry_mode = 1;
  ui.edit_cursor = 3;
  headless_push_pause();
  headless_push_text("ts");
  push(kEnter);
  EXPECT_EQ(popup_input("Find", buf), KEY_ENTER);
  EXPECT_STREQ(buf, "NEETS");
  EXPECT_EQ(ui.edit_cursor, 3);
}

TEST_F(Popup, HelpBoxOfEighteenLinesStandsOnRows3To23) {
  std::vector<std::string> text;
  for (int i = 0; i < 18; ++i) text.push_back("help line " + std::to_string(i + 10));
  text[4] = std::string(20, 'H');
  std::vector<const char*> lines;
  for (const std::string& s : text) lines.push_back(s.c_str());
  lines.push_back(nullptr);

  EXPECT_THROW(popup_lines(lines.data()), KeysExhausted);
  expect_box(3, 55, 23, 21);
  expect_line(4, 55, 23, "help line 10");
  expect_line(8, 55, 23, std::string(20, 'H'));
  expect_line(21, 55, 23, "help line 27");
  // Narrow lines: the added line is cut at the right edge.
  expect_line(22, 55, 23, "    --  Press any key");

  push({0x2D, 'x'});
  EXPECT_EQ(popup_lines(lines.data()), 0);
  EXPECT_TRUE(display_matches_image());
  EXPECT_EQ(headless_keys_left(), 0);
}

TEST_F(Popup, HelpBoxShowsTheWholeAddedLineUnderWideLines) {
  const std::string wide(40, 'W');
  const char* lines[] = {wide.c_str(), "x", nullptr};
  EXPECT_THROW(popup_lines(lines), KeysExhausted);
  expect_box(19, 35, 43, 5);
  expect_line(22, 35, 43, "    --  Press any key to continue  --");
}

TEST_F(Popup, OversizedTextsStayOnTheScreen) {
  // A line too wide for the screen: the box starts in column 0, the line is
  // cut inside it and column 79 is never written.
  std::string wide(100, 'w');
  EXPECT_THROW(popup_message(wide.c_str()), KeysExhausted);
  expect_box(8, 0, 78, 4);
  expect_line(9, 0, 78, std::string(76, 'w'));

  // Too many lines: 17 of the text and the ">" line, moved up so that the
  // box ends on row 23.
  std::string tall;
  for (int i = 0; i < 30; ++i) tall += "line" + std::to_string(i) + "\n";
  show_screen(0);
  EXPECT_THROW(popup_choice(tall.c_str(), "Y"), KeysExhausted);
  expect_box(4, 66, 12, 20);
  expect_line(5, 66, 12, "line0");
  expect_line(21, 66, 12, "line16");
  expect_line(22, 66, 12, ">");
  expect_cursor(22, 69);

  // A text beyond the work buffer is cut, never overrun.
  std::string huge;
  for (int i = 0; i < 20; ++i) huge += std::string(60, 'a' + i) + (i < 3 ? "\n" : "");
  show_screen(0);
  EXPECT_THROW(popup_choice(huge.c_str(), "Y"), KeysExhausted);
  expect_box(8, 0, 78, 7);
  expect_line(13, 0, 78, ">");

  // More help lines than the screen holds: the first 21 are shown.
  std::vector<std::string> text(30, "h");
  std::vector<const char*> lines;
  for (const std::string& s : text) lines.push_back(s.c_str());
  lines.push_back(nullptr);
  show_screen(0);
  EXPECT_THROW(popup_lines(lines.data()), KeysExhausted);
  expect_box(0, 74, 4, 24);
}

}  // namespace
