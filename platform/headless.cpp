// The headless backend: keys from a script, the display read back from video
// memory, a clock that stands still unless a test moves it, DOS standard
// output captured, and the program's exit thrown. Linked into the tests only.
#include "platform/headless.h"

#include <deque>
#include <string>
#include <vector>

#include "platform/bios.h"
#include "platform/pc_state.h"

namespace {

struct HeadlessState {
  std::deque<uint16_t> keys;
  PcClock clock{1993, 6, 15, 12LL * 3600 * kPitHz};
  std::string stdout_text;
  int presents = 0;
  std::vector<std::string> wait_screens;  // the display at each wait for a key
};
HeadlessState headless;

void present(const uint8_t*, int, int, bool) { ++headless.presents; }

// A queue entry that is no key: the keys behind it are typed only once the
// program waits for a key (see headless_push_pause).
constexpr uint16_t kPause = 0xFFFF;
// A test that never takes them keeps no more than these.
constexpr size_t kWaitScreensKept = 256;

std::string display_text() {
  std::string s;
  for (int r = 0; r < kScreenRows; ++r) s += headless_row(r) + "\n";
  return s;
}

int get_key(int timeout_ms, uint16_t* key) {
  if (timeout_ms != 0 && headless.wait_screens.size() < kWaitScreensKept)
    headless.wait_screens.push_back(display_text());
  if (!headless.keys.empty() && headless.keys.front() == kPause) {
    if (timeout_ms == 0) return 0;
    while (!headless.keys.empty() && headless.keys.front() == kPause) headless.keys.pop_front();
  }
  if (headless.keys.empty()) {
    if (timeout_ms == 0) return 0;
    throw KeysExhausted{};
  }
  *key = headless.keys.front();
  headless.keys.pop_front();
  return 1;
}

void restore() {}
void resume() {}

void clock(PcClock* clock) { *clock = headless.clock; }

void beep() {}

// Standard output is kept for the test and shown on the display.
bool standard_output(char c) {
  headless.stdout_text.push_back(c);
  return true;
}

void end_program(int code) { throw ProgramExit{code}; }

const Backend kHeadless = {present, get_key, restore, resume, clock, beep, standard_output, end_program};

// In a test program the headless backend is in use from the start, so that
// tests that choose no backend run on it.
[[maybe_unused]] const bool kHeadlessIsDefault = (platform_use_backend(&kHeadless), true);

}  // namespace

void platform_start_headless() {
  platform_use_backend(&kHeadless);
  headless.keys.clear();
  headless.clock = PcClock{1993, 6, 15, 12LL * 3600 * kPitHz};
  headless.stdout_text.clear();
  headless.presents = 0;
  headless.wait_screens.clear();
  bios_reset(3);
}

void headless_push_key(uint8_t scan, uint8_t ch) {
  headless.keys.push_back(static_cast<uint16_t>(scan << 8 | ch));
}

void headless_push_text(const char* text) {
  for (; *text; ++text) headless.keys.push_back(pc_key_for_ascii(static_cast<uint8_t>(*text)));
}

void headless_push_pause() { headless.keys.push_back(kPause); }

int headless_keys_left() {
  int n = 0;
  for (uint16_t k : headless.keys) n += k != kPause;
  return n;
}

std::string headless_row(int row) {
  if (row < 0 || row >= kScreenRows) return std::string();
  std::string text(kScreenCols, ' ');
  const uint8_t* video = bios_video_memory();
  for (int c = 0; c < kScreenCols; ++c) text[c] = static_cast<char>(video[2 * (row * kScreenCols + c)]);
  return text;
}

uint8_t headless_attr(int row, int col) {
  if (row < 0 || row >= kScreenRows || col < 0 || col >= kScreenCols) return 0;
  return bios_video_memory()[2 * (row * kScreenCols + col) + 1];
}

void headless_cursor(int* row, int* col, bool* visible) { bios_cursor_state(row, col, visible); }

void headless_set_clock(int year, int month, int day, int hour, int minute, int second) {
  headless.clock.year = year;
  headless.clock.month = month;
  headless.clock.day = day;
  headless.clock.pit_counts = (hour * 3600LL + minute * 60LL + second) * kPitHz;
}

void headless_advance_ticks(int32_t n) {
  PcClock& c = headless.clock;
  c.pit_counts += static_cast<int64_t>(n) * kPitPerTick;
  while (c.pit_counts >= kPitPerDay) {
    c.pit_counts -= kPitPerDay;
    pc_next_day(&c.year, &c.month, &c.day);
  }
  while (c.pit_counts < 0) c.pit_counts = 0;  // the clock never runs backwards past midnight
}

std::vector<std::string> headless_take_wait_screens() {
  std::vector<std::string> out;
  out.swap(headless.wait_screens);
  return out;
}

std::string headless_take_stdout() {
  std::string out;
  out.swap(headless.stdout_text);
  return out;
}

void headless_set_video_mode(uint8_t mode) { bios_set_mode(mode); }

int headless_port_value(uint16_t port) { return bios_port_value(port); }
