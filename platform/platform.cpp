// Bringing the emulated PC up and down, DOS standard output, DOS key input,
// the date and time of day, and the program's command tail.
#include "platform/platform.h"

#include <errno.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/pc_state.h"
#include "platform/platform_state.h"
#include "platform/temp_files.h"

namespace {

void write_all(int fd, const char* data, size_t n) {
  while (n > 0) {
    ssize_t done = write(fd, data, n);
    if (done < 0) {
      if (errno == EINTR) continue;
      return;  // a closed pipe or full disk: standard output has nowhere to go
    }
    data += done;
    n -= static_cast<size_t>(done);
  }
}

void flush_stdout() {
  if (pc.console.out_len == 0) return;
  write_all(1, pc.console.out_buf, pc.console.out_len);
  pc.console.out_len = 0;
}

void host_stdout_byte(char c) {
  if (pc.console.out_len == sizeof pc.console.out_buf) flush_stdout();
  pc.console.out_buf[pc.console.out_len++] = c;
}

// The console device expands a tab to the next multiple of eight columns;
// everything else goes to the teletype as it is.
void console_char(char c) {
  if (c == '\t') {
    uint8_t row, col;
    bios_get_cursor_pos(0, &row, &col);
    do {
      bios_teletype(0, ' ');
      ++col;
    } while (col % 8 != 0 && col < kScreenCols);
    return;
  }
  bios_teletype(0, static_cast<uint8_t>(c));
}

void stdout_char(char c) {
  if (platform_backend()->standard_output(c)) {
    console_char(c);
  } else {
    host_stdout_byte(c);
  }
}

// The backend before one is chosen: nothing to show or read, the host's
// clock, standard output to the host.
void plain_present(const uint8_t*, int, int, bool) {}
int plain_get_key(int, uint16_t*) { return 0; }
void plain_nothing() {}
bool plain_standard_output(char) { return false; }
void plain_exit(int code) { exit(code); }

constexpr Backend kPlain = {plain_present, plain_get_key,  plain_nothing,         plain_nothing,
                            host_clock_now, plain_nothing, plain_standard_output, plain_exit};

}  // namespace

const Backend* platform_backend() { return pc.backend ? pc.backend : &kPlain; }

void platform_use_backend(const Backend* backend, bool stdout_on_screen) {
  pc.backend = backend;
  pc.console.route = stdout_on_screen ? StdoutRoute::screen : StdoutRoute::host_fd;
  pc.console.pending_scan = -1;
}

void pc_flush_stdout() { flush_stdout(); }

void platform_restore_terminal() {
  flush_stdout();
  platform_backend()->restore();
}

void platform_resume_terminal() { platform_backend()->resume(); }

void platform_set_command_tail(int argc, char** argv) {
  // The words joined by one blank, cut where DOS cuts the tail.
  size_t len = 0;
  pc.console.tail_cut = false;
  for (int i = 1; i < argc && argv[i] && len < kCommandTailMax; ++i) {
    if (i > 1) pc.console.tail[len++] = ' ';
    const char* p = argv[i];
    while (*p && len < kCommandTailMax) pc.console.tail[len++] = *p++;
    pc.console.tail_cut = *p != '\0' && p != argv[i];  // part of the word is in
  }
  pc.console.tail[len] = '\0';
}

const char* platform_command_tail() { return pc.console.tail; }

bool platform_command_tail_cut() { return pc.console.tail_cut; }

[[noreturn]] void dos_exit(int code) {
  temp_files_remove_all();
  flush_stdout();
  platform_backend()->exit(code);
  abort();  // a backend's exit that returned
}

void dos_write_char(char c) {
  stdout_char(c);
  // Text for a terminal shows at once; a file or pipe gets whole lines.
  if (c == '\n' || pc.console.route == StdoutRoute::screen) flush_stdout();
}

void dos_write_text(const char* text) {
  for (; *text; ++text) {
    if (*text == '\n') stdout_char('\r');
    stdout_char(*text);
  }
  flush_stdout();
}

uint8_t dos_read_key_raw() {
  if (pc.console.pending_scan >= 0) {
    const uint8_t scan = static_cast<uint8_t>(pc.console.pending_scan);
    pc.console.pending_scan = -1;
    return scan;
  }
  flush_stdout();
  const uint16_t key = bios_read_key();
  const uint8_t ch = static_cast<uint8_t>(key & 0xFF);
  if (ch == 0) pc.console.pending_scan = key >> 8;
  return ch;
}

void pc_clock_now(PcClock* clock) { platform_backend()->clock(clock); }

void host_clock_now(PcClock* clock) {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  struct tm local;
  localtime_r(&ts.tv_sec, &local);
  clock->year = local.tm_year + 1900;
  clock->month = local.tm_mon + 1;
  clock->day = local.tm_mday;
  const int64_t seconds = local.tm_hour * 3600LL + local.tm_min * 60LL + local.tm_sec;
  clock->pit_counts = seconds * kPitHz + static_cast<int64_t>(ts.tv_nsec) * kPitHz / 1000000000LL;
  if (clock->pit_counts >= kPitPerDay) clock->pit_counts = kPitPerDay - 1;  // a leap second
}

int pc_weekday(int year, int month, int day) {
  // Days from 1970-01-01 (a Thursday) by the civil-calendar formula.
  year -= month <= 2;
  const int era = (year >= 0 ? year : year - 399) / 400;
  const int yoe = year - era * 400;
  const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const long days = era * 146097L + doe - 719468L;
  return static_cast<int>(((days % 7) + 11) % 7);
}

void pc_next_day(int* year, int* month, int* day) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (*year % 4 == 0 && *year % 100 != 0) || *year % 400 == 0;
  const int in_month = kDays[(*month - 1) % 12] + (*month == 2 && leap ? 1 : 0);
  if (++*day <= in_month) return;
  *day = 1;
  if (++*month <= 12) return;
  *month = 1;
  ++*year;
}

void dos_get_date(uint16_t* year, uint8_t* month, uint8_t* day, uint8_t* weekday) {
  PcClock c;
  pc_clock_now(&c);
  if (year) *year = static_cast<uint16_t>(c.year);
  if (month) *month = static_cast<uint8_t>(c.month);
  if (day) *day = static_cast<uint8_t>(c.day);
  if (weekday) *weekday = static_cast<uint8_t>(pc_weekday(c.year, c.month, c.day));
}

void dos_get_time(uint8_t* hour, uint8_t* minute, uint8_t* second, uint8_t* hundredths) {
  PcClock c;
  pc_clock_now(&c);
  const int64_t centis = c.pit_counts * 100 / kPitHz;
  if (hour) *hour = static_cast<uint8_t>(centis / 360000);
  if (minute) *minute = static_cast<uint8_t>(centis / 6000 % 60);
  if (second) *second = static_cast<uint8_t>(centis / 100 % 60);
  if (hundredths) *hundredths = static_cast<uint8_t>(centis % 100);
}
