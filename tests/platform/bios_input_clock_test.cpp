// The keyboard buffer, DOS key input and standard output, the clock and the
// program's exit on the headless PC.
#include <gtest/gtest.h>

#include <string>

#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "platform/platform.h"

namespace {

class BiosInputTest : public ::testing::Test {
 protected:
  void SetUp() override { platform_start_headless(); }
};

// A key word has the scan code in its high byte and the character in its low byte, so the pair 48,
// 0 reads as 4800 and A as 1E41. Waiting only looks, so the second call sees the same key; reading
// an empty queue throws instead of blocking.
TEST_F(BiosInputTest, KeyWaitingPeeksAndReadTakesInOrder) {
  uint16_t key = 0;
  EXPECT_EQ(bios_key_waiting(&key), 0);
  headless_push_key(0x48, 0);
  headless_push_text("A");
  EXPECT_EQ(bios_key_waiting(&key), 1);
  EXPECT_EQ(key, 0x4800);
  EXPECT_EQ(bios_key_waiting(&key), 1);
  EXPECT_EQ(key, 0x4800);
  EXPECT_EQ(bios_read_key(), 0x4800);
  EXPECT_EQ(bios_read_key(), 0x1E41);
  EXPECT_THROW(bios_read_key(), KeysExhausted);
}

TEST_F(BiosInputTest, ScriptedTextGivesTheKeyboardsPairs) {
  headless_push_text("a Z1\r\x1b\t");
  const uint16_t want[] = {0x1E61, 0x3920, 0x2C5A, 0x0231, 0x1C0D, 0x011B, 0x0F09};
  for (uint16_t w : want) EXPECT_EQ(bios_read_key(), w);
}

// A key without a character takes two DOS reads, 0 and then the scan code, so the second read must
// not take q.
TEST_F(BiosInputTest, DosKeyInputGivesExtendedKeysInTwoParts) {
  headless_push_key(0x3B, 0);
  headless_push_text("q");
  EXPECT_EQ(dos_read_key_raw(), 0);
  EXPECT_EQ(dos_read_key_raw(), 0x3B);
  EXPECT_EQ(dos_read_key_raw(), 'q');
}

TEST_F(BiosInputTest, StandardOutputIsCapturedAndShownThroughTheTeletype) {
  bios_set_cursor_pos(0, 5, 0);
  dos_write_text("one\ntwo\tx");
  dos_write_char('!');
  // Standard output gets a carriage return before the newline but keeps the tab as it is; on the
  // display the tab fills up to column 8.
  EXPECT_EQ(headless_take_stdout(), "one\r\ntwo\tx!");
  EXPECT_EQ(headless_take_stdout(), "");
  EXPECT_EQ(headless_row(5).substr(0, 4), "one ");
  EXPECT_EQ(headless_row(6).substr(0, 11), "two     x! ");
}

TEST_F(BiosInputTest, ExitIsCaughtWithItsCode) {
  try {
    dos_exit(3);
    FAIL() << "dos_exit returned";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 3);
  }
}

TEST_F(BiosInputTest, CommandTailJoinsTheWords) {
  char prog[] = "velk", a[] = "/s", b[] = "C:\\DOS", c[] = "*.com";
  char* argv[] = {prog, a, b, c, nullptr};
  platform_set_command_tail(4, argv);
  EXPECT_STREQ(platform_command_tail(), "/s C:\\DOS *.com");
  platform_set_command_tail(1, argv);
  EXPECT_STREQ(platform_command_tail(), "");
}

TEST_F(BiosInputTest, ClockGivesTicksDateAndTime) {
  headless_set_clock(1999, 12, 31, 23, 59, 58);
  const int32_t t0 = bios_tick_count();
  // The product exceeds 32 bits, hence the LL: 86398 seconds at 1193180 / 65536 ticks each come to
  // 1573003 whole ticks.
  EXPECT_EQ(t0, (86398LL * 1193180) / 65536);
  uint8_t h, m, s, cs, month, day, wd;
  uint16_t year;
  dos_get_time(&h, &m, &s, &cs);
  EXPECT_EQ(h * 3600 + m * 60 + s, 86398);
  EXPECT_EQ(cs, 0);
  dos_get_date(&year, &month, &day, &wd);
  EXPECT_EQ(year, 1999);
  EXPECT_EQ(wd, 5);  // a Friday

  headless_advance_ticks(18);  // just under a second
  // 18 ticks are about 0.989 seconds, so the second does not change and the hundredths are cut to
  // 98.
  dos_get_time(&h, &m, &s, &cs);
  EXPECT_EQ(s, 58);
  EXPECT_EQ(cs, 98);
  headless_advance_ticks(30);  // past midnight: ticks restart and the date moves on
  // A day has 1573040 ticks here: 1573003 + 48 passes midnight and leaves 11.
  EXPECT_EQ(bios_tick_count(), t0 + 48 - 1573040);
  dos_get_date(&year, &month, &day, &wd);
  EXPECT_EQ(year, 2000);
  EXPECT_EQ(month, 1);
  EXPECT_EQ(day, 1);
  EXPECT_EQ(wd, 6);

  headless_set_clock(2024, 2, 28, 0, 0, 0);
  // One day and one tick after midnight on 28 February must reach the 29th, as 2024 is a leap
  // year.
  headless_advance_ticks(1573040 + 1);
  dos_get_date(&year, &month, &day, &wd);
  EXPECT_EQ(month, 2);
  EXPECT_EQ(day, 29);
}

}  // namespace
