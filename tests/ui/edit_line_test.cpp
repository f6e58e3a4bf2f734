// The line editor over the headless PC: keys in, the buffer, the shared
// cursor and the field on the display out.
#include "ui/edit_line.h"

#include <cstring>
#include <string>
#include <vector>

#include "submit/submit_line.h"
#include "ui_fixture.h"
#include "screen/screen_state.h"
#include "submit/submit_state.h"
#include "ui/ui_state.h"

namespace {

// The scan code is 0, so a key made here reaches the editor with nothing but its character to go
// by.
constexpr Key ch(char c) { return {0, static_cast<uint8_t>(c)}; }

// Fields are placed by cell offset in an 80-column screen: row 5, column 10 gives 5 * 80 + 10 =
// 410.
constexpr int kRow = 5, kCol = 10, kPos = kRow * 80 + kCol;

struct EditCase {
  const char* name;
  const char* field;  // the field's places exactly; the length is one more
  // Counted from 0 and allowed to lie outside the field: 40 in a field of three places must start
  // on place 2.
  int cursor;
  std::vector<Key> keys;
  const char* after;
  int cursor_after;
  // The code of the key that ended the edit, or the typed character itself when it filled the last
  // place.
  uint8_t result;
};

using EditLine = UiTest;

TEST_F(EditLine, KeysEditTheField) {
  // End goes one place past the last nonblank, but no further than the last place: "AB   " gives
  // 2, "A  X" gives 3. A wholly blank field gives 1.
  const EditCase cases[] = {
      {"typing moves on", "   ", 0, {ch('a'), ch('b'), kEnter}, "ab ", 2, KEY_ENTER},
      {"filling the last place ends", "   ", 0, {ch('a'), ch('b'), ch('c'), ch('z')}, "abc", 2, 'c'},
      {"insert drops the last character", "ABCD", 0, {kIns, ch('X'), kEnter}, "XABC", 1, KEY_ENTER},
      {"insert toggles back", "ABCD", 0, {kIns, kIns, ch('X'), kEnter}, "XBCD", 1, KEY_ENTER},
      {"overwrite", "ABCD", 1, {ch('x'), ch('y'), kEnter}, "AxyD", 3, KEY_ENTER},
      {"Del on the last place", "ABCD", 3, {kDel, kEnter}, "ABC ", 3, KEY_ENTER},
      {"Del pulls the rest left", "ABCD", 1, {kDel, kEnter}, "ACD ", 1, KEY_ENTER},
      {"Backspace on place 0", "ABCD", 0, {kBackspace, kEnter}, "ABCD", 0, KEY_ENTER},
      {"Backspace", "ABCD", 2, {kBackspace, kEnter}, "ACD ", 1, KEY_ENTER},
      {"Home", "ABCD", 3, {kHome, kEnter}, "ABCD", 0, KEY_ENTER},
      {"End after the text", "AB   ", 0, {kEnd, kEnter}, "AB   ", 2, KEY_ENTER},
      {"End on a blank field", "     ", 4, {kEnd, kEnter}, "     ", 1, KEY_ENTER},
      {"End with the last place used", "A  X", 0, {kEnd, kEnter}, "A  X", 3, KEY_ENTER},
      {"Ctrl-Left to the previous word", "AA BB", 3, {kCtrlLeft, kEnter}, "AA BB", 1, KEY_ENTER},
      {"Ctrl-Left inside the first word", "AA BB", 1, {kCtrlLeft, kEnter}, "AA BB", 0, KEY_ENTER},
      {"Ctrl-Right to the next word", "AA BB", 0, {kCtrlRight, kEnter}, "AA BB", 3, KEY_ENTER},
      {"Ctrl-Right stops on the last place", "AA BB", 3, {kCtrlRight, kEnter}, "AA BB", 4,
       KEY_ENTER},
      {"Left stops at 0", "AB", 0, {kLeft, kEnter}, "AB", 0, KEY_ENTER},
      {"Right stops on the last place", "AB", 1, {kRight, kEnter}, "AB", 1, KEY_ENTER},
      {"Esc", "ABCD", 2, {ch('x'), kEsc}, "ABxD", 3, KEY_NONE},
      {"F1 is handed back at once", "ABCD", 2, {kF1}, "ABCD", 2, KEY_F1},
      {"Up ends the edit", "ABCD", 2, {kUp}, "ABCD", 2, KEY_UP},
      {"PgDn ends the edit", "ABCD", 2, {kPgDn}, "ABCD", 2, KEY_PGDN},
      {"other keys are ignored", "ABCD", 2, {{0x0F, 0x09}, {0x77, 0}, kEnter}, "ABCD", 2, KEY_ENTER},
      {"a cursor beyond the field starts on its last place", "ABC", 40, {ch('z')}, "ABz", 2, 'z'},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    platform_start_headless();
    char buf[16];
    std::strcpy(buf, c.field);
    // The length counts the closing NUL, so "ABCD" is passed as 5 and has places 0 to 4 - 1.
    int len = static_cast<int>(std::strlen(c.field)) + 1;
    ui.edit_cursor = static_cast<int16_t>(c.cursor);
    for (Key k : c.keys) push(k);
    EXPECT_EQ(edit_line(buf, len, kPos, 0x07), c.result);
    EXPECT_STREQ(buf, c.after);
    EXPECT_EQ(ui.edit_cursor, c.cursor_after);
    EXPECT_EQ(text_at(kRow, kCol, len - 1), c.after);
    EXPECT_EQ(headless_attr(kRow, kCol), 0x07);
    // Only the case that ends on 'c' has a further key queued, the 'z', and it must still be
    // waiting. In the other cases the queue must be empty, which reads as 0.
    EXPECT_EQ(poll_key(), c.result == 'c' ? 'z' : 0) << "the edit read past its ending key";
  }
}

TEST_F(EditLine, FieldIsPreparedBlankPaddedAndAtMost75Places) {
  char buf[128] = "AB";  // the rest NUL
  // With no key queued the edit throws as soon as it waits for one. By then the field is prepared
  // and drawn, so buffer, display and cursor can be checked in that state. Length 24 gives 23
  // places: "AB" and 21 blanks.
  EXPECT_THROW(edit_line(buf, 24, kPos, 0x3F), KeysExhausted);
  EXPECT_EQ(std::string(buf), "AB" + std::string(21, ' '));
  EXPECT_EQ(text_at(kRow, kCol, 23), "AB" + std::string(21, ' '));
  EXPECT_EQ(headless_attr(kRow, kCol + 22), 0x3F);
  EXPECT_NE(headless_attr(kRow, kCol + 23), 0x3F);
  int row, col;
  bool visible;
  headless_cursor(&row, &col, &visible);
  EXPECT_EQ(row, kRow);
  EXPECT_EQ(col, kCol);
  EXPECT_TRUE(visible);

  std::memset(buf, 'q', 100);
  buf[100] = '\0';
  ui.edit_cursor = 0;
  // The buffer offers 100 places, but the 75th character must end the edit and the text must be
  // cut there. The field starts in column 0, so the row's end at 80 is not what limits it.
  headless_push_text(std::string(75, 'w').c_str());
  EXPECT_EQ(edit_line(buf, 101, 2 * 80, 0x07), 'w');
  EXPECT_EQ(std::string(buf), std::string(75, 'w'));
  EXPECT_EQ(ui.edit_cursor, 74);
}

TEST_F(EditLine, FieldNeverRunsPastTheEndOfItsRow) {
  char buf[40];
  std::memset(buf, 'k', 30);
  buf[30] = '\0';
  const std::string row_before = headless_row(kRow + 1);
  headless_push_text("0123456789");
  // From column 70 only 10 of the 30 places fit on the row, so the tenth character, '9', ends the
  // edit and the buffer is cut to 10.
  EXPECT_EQ(edit_line(buf, 31, kRow * 80 + 70, 0x07), '9');
  EXPECT_EQ(std::string(buf), "0123456789");
  EXPECT_EQ(text_at(kRow, 70, 10), "0123456789");
  EXPECT_EQ(headless_row(kRow + 1), row_before);
}

TEST_F(EditLine, InsertIndicatorShowsTheMode) {
  char buf[8] = "ABCD";
  push(kIns);
  EXPECT_THROW(edit_line(buf, 5, kPos, 0x07), KeysExhausted);
  EXPECT_EQ(text_at(0, 56, 3), "INS");
  EXPECT_EQ(headless_attr(0, 56), screen.attr_alert);
  // Every edit starts in overwrite mode.
  EXPECT_THROW(edit_line(buf, 5, kPos, 0x07), KeysExhausted);
  // The first edit ended by exception with its mark still showing; the start of the next one has
  // to blank it.
  EXPECT_EQ(text_at(0, 56, 3), "   ");
  EXPECT_EQ(headless_attr(0, 58), screen.attr_list);
}

TEST_F(EditLine, SearchEntryEnterFirstKeepsTheWholeText) {
  char buf[8] = "FIND ";
  ui.search_entry_mode = 1;
  ui.edit_cursor = 1;
  push(kEnter);
  EXPECT_EQ(edit_line(buf, 6, kPos, 0x07), KEY_ENTER);
  // Enter as the first key moves the cursor from 1 to 5, just past the five places. Tidying cuts
  // at the cursor in this mode, so without that move only "F" would be left.
  EXPECT_EQ(ui.edit_cursor, 5);
  tidy_edited_text(buf);
  EXPECT_STREQ(buf, "FIND ");

  // Not as the first key: the text is cut at the cursor.
  ui.edit_cursor = 0;
  push(ch('X'));
  push(kEnter);
  // The buffer holds "XIND " after the edit; the cut at cursor 1 is what leaves "X".
  EXPECT_EQ(edit_line(buf, 6, kPos, 0x07), KEY_ENTER);
  EXPECT_EQ(ui.edit_cursor, 1);
  tidy_edited_text(buf);
  EXPECT_STREQ(buf, "X");
}

TEST_F(EditLine, EditedSubmitLineGivesItsFirstWordToTheCommandPart) {
  struct Case {
    const char* field;
    Key end;
    const char* cmd;
  } cases[] = {
      {"  DIR *.* /W", kEnter, "DIR"},
      {"COPY A B", kEsc, "COPY"},
      {"            ", kEnter, " "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    char buf[80];
    std::strcpy(buf, c.field);
    std::strcpy(submit.submit_cmd, "OLD");
    ui.edit_cursor = 0;
    push(c.end);
    edit_line(buf, static_cast<int>(std::strlen(buf)) + 1, 80 + 7, 0x07);
    EXPECT_STREQ(submit.submit_cmd, "OLD") << "the editor leaves the command part to its caller";
    take_command_part(buf);
    EXPECT_STREQ(submit.submit_cmd, c.cmd);
  }

  // Only the first 39 places are looked at.
  char buf[80];
  std::memset(buf, ' ', 70);
  // The letters fill places 35 to 42. Places 0 to 38 are looked at, so A to D are taken and E, on
  // place 39, is not.
  std::memcpy(buf + 35, "ABCDEFGH", 8);
  buf[70] = '\0';
  push(kEnter);
  edit_line(buf, 71, 80 + 3, 0x07);
  take_command_part(buf);
  EXPECT_STREQ(submit.submit_cmd, "ABCD");

  // A field elsewhere leaves the command part alone.
  std::strcpy(buf, "TYPE X");
  std::strcpy(submit.submit_cmd, "OLD");
  push(kEnter);
  // Only the editor runs here, without take_command_part, so the command part must keep "OLD".
  edit_line(buf, 7, 80 + 40, 0x07);
  EXPECT_STREQ(submit.submit_cmd, "OLD");
}

TEST_F(EditLine, TerminateQuestionNContinuesTheEdit) {
  // The field lies under the question's box; it is shown again afterwards.
  char buf[8] = "ABCD";
  ui.edit_cursor = 2;
  push(kF10);
  // The question discards keys typed before its box appears. The pause keeps the 'n' from counting
  // as typed ahead; the same holds wherever a question is answered in these tests.
  headless_push_pause();
  push({0x31, 'n'});
  push(kEnter);
  EXPECT_EQ(edit_line(buf, 5, 10 * 80 + 56, 0x07), KEY_ENTER);
  EXPECT_STREQ(buf, "ABCD");
  EXPECT_EQ(ui.edit_cursor, 2);
  EXPECT_EQ(text_at(10, 56, 4), "ABCD");
}

TEST_F(EditLine, TerminateQuestionYesOrEscEndsTheProgram) {
  const Key ask[] = {kF10, kCtrlC, kF10};
  // Paired by index with the asking keys: F10 with Esc, Ctrl-C with 'y', F10 with 'Y'.
  const Key answer[] = {kEsc, {0x15, 'y'}, {0x15, 'Y'}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    platform_start_headless();
    char buf[8] = "ABCD";
    push(ask[i]);
    headless_push_pause();
    push(answer[i]);
    // Stays -1 if no ProgramExit is thrown, so the check for 0 proves both that the program ended
    // and with which code.
    int code = -1;
    try {
      edit_line(buf, 5, kPos, 0x07);
    } catch (const ProgramExit& e) {
      code = e.code;
    }
    EXPECT_EQ(code, 0);
  }
}

TEST(TidyEditedText, BlanksAroundTheTextGo) {
  struct Case {
    // At most 79 characters are looked at, leading blanks included: 2 blanks and 80 letters are
    // cut to 79, which leaves 77 letters. A text of blanks alone is not shortened.
    std::string in, out;
  } cases[] = {
      {"  AB  ", "AB"},
      {"  ABCD", "ABCD"},
      {"A B   ", "A B"},
      {"    ", "    "},
      {std::string(85, 'Z'), std::string(79, 'Z')},
      {"  " + std::string(80, 'Y'), std::string(77, 'Y')},
  };
  // There is no fixture here, so the shared mode is set by hand; with 1 the text would be cut at
  // the cursor.
  ui.search_entry_mode = 0;
  for (const Case& c : cases) {
    char buf[128];
    std::strcpy(buf, c.in.c_str());
    tidy_edited_text(buf);
    EXPECT_EQ(std::string(buf), c.out) << '"' << c.in << '"';
  }
}

TEST(TidyEditedText, SearchEntryCutsAtTheCursor) {
  char buf[16] = "  AB CD  ";
  ui.search_entry_mode = 1;
  // The first five characters, "  AB ", are kept as they are: in this mode the blanks around the
  // text are not removed.
  ui.edit_cursor = 5;
  tidy_edited_text(buf);
  // Reset before the check, so that the mode does not carry over into later tests.
  ui.search_entry_mode = 0;
  EXPECT_STREQ(buf, "  AB ");
}

}  // namespace
