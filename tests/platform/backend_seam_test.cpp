// The platform reaches the backend in use through its record alone: the
// clock, the bell, DOS standard output and the program's end all come from
// a backend the test makes, and nothing asks which backend it is.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "platform/pc_state.h"

namespace {

struct Recorded {
  int beeps = 0;
  std::string stdout_text;
  bool on_screen = true;  // what standard_output answers
};
Recorded rec;

struct Ended {
  int code;
};

void present(const uint8_t*, int, int, bool) {}
int get_key(int, uint16_t* key) {
  *key = 0x1E61;
  return 1;
}
void nothing() {}
void clock(PcClock* c) { *c = PcClock{2001, 2, 3, (4 * 3600LL + 5 * 60 + 6) * kPitHz}; }
void beep() { ++rec.beeps; }
bool standard_output(char c) {
  rec.stdout_text.push_back(c);
  return rec.on_screen;
}
void end_program(int code) { throw Ended{code}; }

const Backend kRecording = {present, get_key, nothing, nothing, clock, beep, standard_output, end_program};

class BackendSeamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform_start_headless();
    rec = Recorded{};
    platform_use_backend(&kRecording);
  }
  void TearDown() override { platform_start_headless(); }
};

std::string row_text(int row, int cols) {
  std::string s;
  for (int c = 0; c < cols; ++c) s += static_cast<char>(bios_video_memory()[2 * (row * kScreenCols + c)]);
  return s;
}

TEST_F(BackendSeamTest, DateAndTimeComeFromTheBackendsClock) {
  uint16_t year = 0;
  uint8_t month = 0, day = 0, weekday = 9, hour = 0, minute = 0, second = 0, hundredths = 99;
  dos_get_date(&year, &month, &day, &weekday);
  dos_get_time(&hour, &minute, &second, &hundredths);
  EXPECT_EQ(year, 2001);
  EXPECT_EQ(month, 2);
  EXPECT_EQ(day, 3);
  EXPECT_EQ(weekday, 6);  // a Saturday
  EXPECT_EQ(hour, 4);
  EXPECT_EQ(minute, 5);
  EXPECT_EQ(second, 6);
  EXPECT_EQ(hundredths, 0);
}

TEST_F(BackendSeamTest, TheBellRingsThroughTheBackend) {
  bios_teletype(0, '\a');
  dos_write_char('\a');
  EXPECT_EQ(rec.beeps, 2);
  EXPECT_EQ(row_text(0, 2), "  ") << "the bell leaves the display as it is";
}

TEST_F(BackendSeamTest, StandardOutputOnTheScreenGoesThroughTheTeletype) {
  dos_write_text("hi\n");
  EXPECT_EQ(rec.stdout_text, "hi\r\n");
  EXPECT_EQ(row_text(0, 3), "hi ");
  uint8_t row = 0, col = 9;
  bios_get_cursor_pos(0, &row, &col);
  EXPECT_EQ(row, 1);
  EXPECT_EQ(col, 0);
}

TEST_F(BackendSeamTest, StandardOutputOffTheScreenGoesToTheHost) {
  rec.on_screen = false;
  // The host's standard output caught in a pipe for the length of the test.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const int saved = dup(1);
  ASSERT_GE(saved, 0);
  ASSERT_EQ(dup2(fds[1], 1), 1);
  dos_write_text("to a file\n");
  dup2(saved, 1);
  close(saved);
  close(fds[1]);
  char got[64];
  const ssize_t n = read(fds[0], got, sizeof got);
  close(fds[0]);
  ASSERT_GT(n, 0);
  EXPECT_EQ(std::string(got, static_cast<size_t>(n)), "to a file\r\n");
  EXPECT_EQ(rec.stdout_text, "to a file\r\n");
  EXPECT_EQ(row_text(0, 4), "    ") << "nothing on the display";
}

TEST_F(BackendSeamTest, TheProgramEndsThroughTheBackend) {
  try {
    dos_exit(7);
    FAIL() << "dos_exit returned";
  } catch (const Ended& e) {
    EXPECT_EQ(e.code, 7);
  }
}

TEST_F(BackendSeamTest, KeysComeFromTheBackend) { EXPECT_EQ(bios_read_key(), 0x1E61); }

// A test program is on the headless backend before any test chooses one
// (each test runs in a process of its own under ctest).
TEST(HeadlessDefault, TestProgramsStartOnTheHeadlessBackend) {
  headless_take_stdout();
  dos_write_text("x");
  EXPECT_EQ(headless_take_stdout(), "x");
  headless_push_key(0x48, 0);
  EXPECT_EQ(bios_read_key(), 0x4800);
}

}  // namespace
