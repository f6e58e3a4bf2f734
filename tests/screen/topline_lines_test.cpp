// The title row, the prompt line of row 24, the message area and the submit
// line of row 1.
#include <gtest/gtest.h>

#include <string>

#include "layout_fixture.h"
#include "platform/bios.h"
#include "screen/screen_state.h"
#include "submit/submit_state.h"

namespace {

// These tests call the drawing routines on the headless screen, then read the cells back as text
// through row and cells and their colours through headless_attr. SetUp lists one directory and
// paints everything, so each test starts from a complete screen whose prompt is C:\WORK>. The
// routines share globals such as slot_cur, dos_prompt, submit_pos and submit_text. A test that
// changes the prompt must set submit_pos to match and repaint before it draws or compares row 1.
class ToplineTest : public LayoutTest {
 protected:
  void SetUp() override {
    LayoutTest::SetUp();
    add_dir("C:\\WORK");
    repaint(1);
  }
  static std::string cells(int r, int col, int n) { return row(r).substr(col, n); }
};

// Both texts are exactly 8 characters, so out[9] just holds them and the terminator. The first
// number is padded with a blank and the later ones with a zero; the year keeps its last two
// digits, so 2107 gives "07".
TEST_F(ToplineTest, TitleDateAndTimeTexts) {
  const struct {
    unsigned year, month, day;
    const char* text;
  } dates[] = {{1990, 1, 3, " 1-03-90"},  {1999, 10, 1, "10-01-99"}, {2000, 12, 25, "12-25-00"},
               {2026, 1, 3, " 1-03-26"},  {2107, 6, 9, " 6-09-07"}};
  for (const auto& d : dates) {
    char out[9];
    title_date_text(d.year, d.month, d.day, out);
    EXPECT_STREQ(out, d.text) << d.year;
  }
  const struct {
    unsigned h, m, s;
    const char* text;
  } times[] = {{9, 5, 7, " 9:05:07"}, {0, 0, 0, " 0:00:00"}, {23, 59, 58, "23:59:58"}};
  for (const auto& t : times) {
    char out[9];
    title_time_text(t.h, t.m, t.s, out);
    EXPECT_STREQ(out, t.text) << t.h;
  }
}

TEST_F(ToplineTest, TitleRowShowsTheClockAtPaintTime) {
  headless_set_clock(2107, 12, 31, 9, 5, 7);
  repaint(0);
  EXPECT_EQ(cells(0, 0, 15), "Quillbrook 1.4 ");
  EXPECT_EQ(cells(0, 45, 10), "SORT: File");
  EXPECT_EQ(cells(0, 60, 8), "12-31-07");
  EXPECT_EQ(cells(0, 70, 8), " 9:05:07");
  EXPECT_EQ(headless_attr(0, 51), screen.attr_bar);
  EXPECT_EQ(headless_attr(0, 60), screen.attr_list);
  EXPECT_EQ(cells(1, 0, 8), "C:\\WORK>");
  EXPECT_EQ(headless_attr(1, 0), screen.attr_bar);
}

TEST_F(ToplineTest, PromptLineIsRedrawnOnlyWhenTheKindOfItemChanges) {
  ScreenSlot file_a{}, file_b{}, header{}, submit{};
  file_a.help_table = help_file;
  file_b.help_table = help_file;
  header.help_table = help_dir;
  submit.help_table = help_submit;

  screen.slot_cur = &file_a;
  show_prompt_line();
  EXPECT_EQ(row(24), line(std::string(" ") + help_file[0]));
  EXPECT_EQ(headless_attr(24, 40), screen.attr_alert);
  EXPECT_EQ(screen.help_table_next, help_file + 1);

  // Mark the line; another file leaves it alone.
  set_cursor(24, 0);
  write_at_cursor("#", screen.attr_list);
  screen.slot_cur = &file_b;
  show_prompt_line();
  EXPECT_EQ(cells(24, 0, 1), "#");

  const struct {
    ScreenSlot* slot;
    const char* const* table;
  } changes[] = {{&header, help_dir}, {&submit, help_submit}, {&file_a, help_file}};
  for (const auto& c : changes) {
    screen.slot_cur = c.slot;
    show_prompt_line();
    EXPECT_EQ(row(24), line(std::string(" ") + c.table[0]));
    EXPECT_EQ(screen.prompt_shown, c.table);
    EXPECT_EQ(screen.help_table_next, c.table + 1);
  }
  // The BIOS cursor is put back on the item.
  int r, c;
  bool visible;
  headless_cursor(&r, &c, &visible);
  EXPECT_EQ(r * 80 + c, screen.cursor_pos);
}

TEST_F(ToplineTest, MessageAreaShowsAndClears) {
  show_message(" Nothing tagged ");
  EXPECT_EQ(cells(1, 59, 18), "  Nothing tagged  ");
  EXPECT_EQ(headless_attr(1, 59), screen.attr_alert);
  EXPECT_EQ(headless_attr(1, 76), screen.attr_alert);
  EXPECT_EQ(headless_attr(1, 58), screen.attr_bar);
  EXPECT_EQ(screen.message_shown, 1);
  show_message(nullptr);
  EXPECT_EQ(cells(1, 48, 29), std::string(29, ' '));
  EXPECT_EQ(headless_attr(1, 60), screen.attr_bar);
}

TEST_F(ToplineTest, LongMessagesGiveBackTheSubmitLine) {
  strcpy(screen.submit_text, "COPY              C:\\WORK\\PROJECTS\\REPORT.TXT ");
  draw_submit_line();
  const std::string before = row(1);
  // 33 characters fit: the text runs from column 43 to 75.
  show_message("C:\\WORK\\PROJECTS\\QUILLBROOK\\SCR33");
  EXPECT_EQ(cells(1, 42, 35), " C:\\WORK\\PROJECTS\\QUILLBROOK\\SCR33 ");
  show_message(nullptr);
  EXPECT_EQ(row(1).substr(0, 48), before.substr(0, 48));
  EXPECT_EQ(cells(1, 48, 29), std::string(29, ' '));
  // Over a long prompt the prompt text comes back too.
  strcpy(screen.dos_prompt, "C:\\PROJECTS\\QUILLBROOK\\SCREEN\\TESTS\\DATA01>");
  screen.submit_pos = static_cast<int16_t>(80 + strlen(screen.dos_prompt));
  repaint(0);
  const std::string long_prompt = row(1);
  show_message("C:\\WORK\\PROJECTS\\QUILLBROOK\\SCR33");
  show_message(nullptr);
  EXPECT_EQ(row(1).substr(0, 48), long_prompt.substr(0, 48));
  EXPECT_EQ(headless_attr(1, 42), screen.attr_bar);  // the ">" of the prompt
  // A short message that follows a long one leaves nothing of it behind.
  show_message("C:\\WORK\\PROJECTS\\QUILLBROOK\\SCR33");
  show_message("Copy done");
  EXPECT_EQ(row(1).substr(0, 48), long_prompt.substr(0, 48));
  // Longer texts keep their end.
  show_message("C:\\WORK\\PROJECTS\\QUILLBROOK\\SCREEN\\TESTS");
  EXPECT_EQ(cells(1, 48, 29), " ...\\QUILLBROOK\\SCREEN\\TESTS ");
}

TEST_F(ToplineTest, SubmitLineNeverRunsPastColumn79) {
  const struct {
    const char* prompt;
    std::string text;
    int first_col;
    std::string shown;  // columns first_col to 79
  } cases[] = {
      {"C:\\>", "DIR", 4, "DIR" + std::string(73, ' ')},
      {"C:\\ABCDEFGHIJKLMNOPQRSTUVWXYZ>", std::string(50, 'X'), 30, std::string(50, 'X')},
      {"C:\\ABCDEFGHIJKLMNOPQRSTUVWXYZ>", std::string(60, 'Y'), 30, std::string(50, 'Y')},
  };
  for (const auto& c : cases) {
    strcpy(screen.dos_prompt, c.prompt);
    screen.submit_pos = static_cast<int16_t>(80 + strlen(c.prompt));
    repaint(0);
    const std::string row2 = row(2);
    strcpy(screen.submit_text, c.text.c_str());
    draw_submit_line();
    EXPECT_EQ(row(1).substr(0, static_cast<size_t>(c.first_col)), c.prompt) << c.prompt;
    EXPECT_EQ(row(1).substr(static_cast<size_t>(c.first_col)), c.shown) << c.prompt;
    EXPECT_EQ(headless_attr(1, c.first_col), screen.attr_submit) << c.prompt;
    EXPECT_EQ(headless_attr(1, 79), screen.attr_submit) << c.prompt;
    EXPECT_EQ(row(2), row2) << c.prompt;
  }
}

}  // namespace
