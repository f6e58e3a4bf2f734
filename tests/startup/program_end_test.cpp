// The program's end: typed-ahead keys, the prompt line, the elapsed time.
#include <gtest/gtest.h>

#include "screen/program_end.h"
#include "screen/screen.h"
#include "startup_fixture.h"
#include "screen/screen_state.h"
#include "startup/startup_state.h"

namespace {

struct ProgramEnd : HeadlessDriveC {
  // Ends the program after `ticks` of run time; returns what went to DOS
  // standard output.
  std::string end_after(int32_t ticks) {
    headless_set_clock(2024, 5, 6, 10, 0, 0);
    screen.start_ticks = tick_count() - ticks;
    headless_take_stdout();
    try {
      end_program();
    } catch (const ProgramExit& e) {
      EXPECT_EQ(e.code, 0);
      return headless_take_stdout();
    }
    ADD_FAILURE() << "end_program returned";
    return "";
  }
};

TEST_F(ProgramEnd, ElapsedLineOnlyFromTwoMinutesOn) {
  get_video_mode();
  const std::pair<int32_t, const char*> cases[] = {
      {1098 + 59 * 18, ""},  // 1 minute 59 seconds
      {2 * 1098, "\r\nVELK 1.4 active for 2 minutes, 0 seconds."},
      {2 * 1098 + 7 * 18 + 17, "\r\nVELK 1.4 active for 2 minutes, 7 seconds."},
      {65500, "\r\nVELK 1.4 active for 59 minutes, 39 seconds."},
      {-100, ""},  // the run passed midnight
  };
  for (const auto& [ticks, line] : cases) EXPECT_EQ(end_after(ticks), line) << ticks;
}

TEST_F(ProgramEnd, TypedAheadKeysAreDiscardedAndThePromptLineCleared) {
  get_video_mode();
  set_cursor(24, 0);
  write_at_cursor("F1 Help  prompt line text", 0x47);
  headless_push_text("dir");
  headless_push_key(0x1C, 0x0D);
  end_after(0);
  EXPECT_EQ(headless_keys_left(), 0);
  EXPECT_EQ(headless_row(24), std::string(80, ' '));
  EXPECT_EQ(headless_attr(24, 0), 0x07);
  EXPECT_EQ(headless_attr(24, 79), 0x07);
  EXPECT_EQ(screen.clear_attr, 0x07);
  int row, col;
  bool visible;
  headless_cursor(&row, &col, &visible);
  EXPECT_TRUE(visible);
}

}  // namespace
