// The PC BIOS of the emulated machine: video memory, cursor, video mode,
// keyboard buffer, tick count, equipment word and the I/O ports.
#include "platform/bios.h"

#include <time.h>

#include <cstring>

#include "platform/pc_state.h"
#include "platform/platform_state.h"

namespace {

constexpr long long kFlushIntervalNs = 33'000'000;  // about 30 flushes a second at most

long long monotonic_ns() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1'000'000'000LL + ts.tv_nsec;
}

void blank_cells(int first_cell, int count, uint8_t attr) {
  for (int i = first_cell; i < first_cell + count && i < kScreenRows * kScreenCols; ++i) {
    pc.bios.video[2 * i] = ' ';
    pc.bios.video[2 * i + 1] = attr;
  }
}

bool cursor_visible() { return !(pc.bios.shape_start & 0x20) && pc.bios.shape_start <= pc.bios.shape_end; }

// Moves every key the backend holds into the buffer (in arrival order) while
// there is room; keys that do not fit stay with the backend.
void fetch_waiting_keys() {
  const int capacity = static_cast<int>(sizeof pc.bios.keys / sizeof pc.bios.keys[0]);
  while (pc.bios.key_count < capacity) {
    uint16_t key = 0;
    if (!platform_backend()->get_key(0, &key)) break;
    pc.bios.keys[(pc.bios.key_head + pc.bios.key_count) % capacity] = key;
    ++pc.bios.key_count;
  }
}

uint16_t take_key() {
  const int capacity = static_cast<int>(sizeof pc.bios.keys / sizeof pc.bios.keys[0]);
  uint16_t key = pc.bios.keys[pc.bios.key_head];
  pc.bios.key_head = (pc.bios.key_head + 1) % capacity;
  --pc.bios.key_count;
  return key;
}

// Scroll the whole screen up one line for the teletype, the new bottom line
// in the attribute of the cell the cursor was on.
void teletype_scroll() {
  uint8_t attr = pc.bios.video[2 * (pc.bios.cursor_row * kScreenCols + pc.bios.cursor_col) + 1];
  bios_scroll_up(1, attr, 0, 0, kScreenRows - 1, kScreenCols - 1);
}

}  // namespace

uint8_t* bios_video_memory() { return pc.bios.video; }

void bios_reset(uint8_t video_mode) {
  blank_cells(0, kScreenRows * kScreenCols, 0x07);
  pc.bios.mode = video_mode;
  pc.bios.cursor_row = pc.bios.cursor_col = 0;
  if (video_mode == 7) {
    pc.bios.shape_start = 12;
    pc.bios.shape_end = 13;
  } else {
    pc.bios.shape_start = 6;
    pc.bios.shape_end = 7;
  }
  pc.bios.key_head = pc.bios.key_count = 0;
  std::memset(pc.bios.ports, 0, sizeof pc.bios.ports);
  pc.bios.last_flush_ns = 0;
}

void bios_set_mode(uint8_t video_mode) { pc.bios.mode = video_mode; }

void bios_get_video_mode(uint8_t* mode, uint16_t* columns, uint8_t* page) {
  if (mode) *mode = pc.bios.mode;
  if (columns) *columns = kScreenCols;
  if (page) *page = 0;
}

void bios_set_cursor_pos(uint8_t /*page*/, uint8_t row, uint8_t col) {
  pc.bios.cursor_row = row;
  pc.bios.cursor_col = col;
}

void bios_get_cursor_pos(uint8_t /*page*/, uint8_t* row, uint8_t* col) {
  if (row) *row = pc.bios.cursor_row;
  if (col) *col = pc.bios.cursor_col;
}

void bios_set_cursor_shape(uint8_t start_line, uint8_t end_line) {
  pc.bios.shape_start = start_line;
  pc.bios.shape_end = end_line;
}

void bios_cursor_state(int* row, int* col, bool* visible) {
  if (row) *row = pc.bios.cursor_row;
  if (col) *col = pc.bios.cursor_col;
  if (visible) *visible = cursor_visible();
}

void bios_scroll_up(uint8_t lines, uint8_t attr, uint8_t top, uint8_t left, uint8_t bottom,
                    uint8_t right) {
  if (bottom >= kScreenRows) bottom = kScreenRows - 1;
  if (right >= kScreenCols) right = kScreenCols - 1;
  if (top > bottom || left > right) return;
  const int height = bottom - top + 1;
  const int width = right - left + 1;
  if (lines == 0 || lines >= height) lines = 0;  // blank the whole window
  for (int r = top; r <= bottom; ++r) {
    uint8_t* dst = pc.bios.video + 2 * (r * kScreenCols + left);
    const int src_row = r + lines;
    if (lines != 0 && src_row <= bottom) {
      std::memmove(dst, pc.bios.video + 2 * (src_row * kScreenCols + left), 2 * width);
    } else {
      blank_cells(r * kScreenCols + left, width, attr);
    }
  }
}

void bios_write_char_attr(uint8_t /*page*/, uint8_t ch, uint8_t attr, uint16_t count) {
  // Cells follow one another in memory, so a count that runs past the end of
  // a row goes on at the start of the next; nothing is written past the
  // last cell.
  int cell = pc.bios.cursor_row * kScreenCols + pc.bios.cursor_col;
  for (int i = 0; i < count && cell < kScreenRows * kScreenCols; ++i, ++cell) {
    pc.bios.video[2 * cell] = ch;
    pc.bios.video[2 * cell + 1] = attr;
  }
}

void bios_teletype(uint8_t /*page*/, uint8_t ch) {
  if (pc.bios.cursor_row >= kScreenRows) pc.bios.cursor_row = kScreenRows - 1;
  if (pc.bios.cursor_col >= kScreenCols) pc.bios.cursor_col = kScreenCols - 1;
  switch (ch) {
    case '\r':
      pc.bios.cursor_col = 0;
      return;
    case '\n':
      if (pc.bios.cursor_row == kScreenRows - 1) {
        teletype_scroll();
      } else {
        ++pc.bios.cursor_row;
      }
      return;
    case '\b':
      if (pc.bios.cursor_col > 0) --pc.bios.cursor_col;
      return;
    case '\a':
      platform_backend()->beep();
      return;
    default:
      break;
  }
  pc.bios.video[2 * (pc.bios.cursor_row * kScreenCols + pc.bios.cursor_col)] = ch;
  if (++pc.bios.cursor_col < kScreenCols) return;
  pc.bios.cursor_col = 0;
  if (pc.bios.cursor_row == kScreenRows - 1) {
    teletype_scroll();
  } else {
    ++pc.bios.cursor_row;
  }
}

uint16_t bios_read_key() {
  fetch_waiting_keys();
  if (pc.bios.key_count > 0) {
    bios_flush_now();
    return take_key();
  }
  bios_flush_now();
  uint16_t key = 0;
  while (!platform_backend()->get_key(-1, &key)) {
  }
  return key;
}

int bios_key_waiting(uint16_t* key) {
  bios_flush();
  fetch_waiting_keys();
  if (pc.bios.key_count == 0) return 0;
  if (key) *key = pc.bios.keys[pc.bios.key_head];
  return 1;
}

int32_t bios_tick_count() {
  PcClock clock;
  pc_clock_now(&clock);
  return static_cast<int32_t>(clock.pit_counts / kPitPerTick);
}

uint16_t bios_equipment_word() {
  // Bits 4-5: initial video mode, 11 for 80x25 monochrome, 10 for 80x25
  // colour. Bit 0 and bits 6-7: the floppy drives the drive map gives.
  const uint16_t video = pc.bios.mode == 7 ? 0x0030 : 0x0020;
  return static_cast<uint16_t>(video | (platform_floppy_bits() & 0x00C1));
}

void port_out(uint8_t value, uint16_t port) { pc.bios.ports[port] = static_cast<int16_t>(value + 1); }

int bios_port_value(uint16_t port) { return pc.bios.ports[port] - 1; }

void bios_flush() {
  const long long now = monotonic_ns();
  if (pc.bios.last_flush_ns != 0 && now - pc.bios.last_flush_ns < kFlushIntervalNs) return;
  bios_flush_now();
}

void bios_flush_now() {
  pc.bios.last_flush_ns = monotonic_ns();
  platform_backend()->present(pc.bios.video, pc.bios.cursor_row, pc.bios.cursor_col, cursor_visible());
}

uint16_t pc_key_for_ascii(uint8_t ch) {
  // Scan codes of the US keyboard for the printable characters 0x20-0x7E.
  static const uint8_t printable_scan[95] = {
      0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, 0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34,
      0x35,                                                                    // space to /
      0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A,              // 0-9
      0x27, 0x27, 0x33, 0x0D, 0x34, 0x35, 0x03,                                // : to @
      0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
      0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,  // A-Z
      0x1A, 0x2B, 0x1B, 0x07, 0x0C, 0x29,                                      // [ to `
      0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
      0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,  // a-z
      0x1A, 0x2B, 0x1B, 0x29,                                                  // { to ~
  };
  switch (ch) {
    case 0x00: return 0x0300;  // Ctrl-@: an extended key
    case 0x08: return 0x0E08;
    case 0x09: return 0x0F09;
    case 0x0A: return 0x1C0A;
    case 0x0D: return 0x1C0D;
    case 0x1B: return 0x011B;
    case 0x1C: return 0x2B1C;
    case 0x1D: return 0x1B1D;
    case 0x1E: return 0x071E;
    case 0x1F: return 0x0C1F;
    case 0x7F: return 0x0E7F;
    default: break;
  }
  if (ch >= 0x20 && ch <= 0x7E) return static_cast<uint16_t>(printable_scan[ch - 0x20] << 8 | ch);
  if (ch >= 1 && ch <= 26) return static_cast<uint16_t>(printable_scan['A' - 0x20 + ch - 1] << 8 | ch);
  return ch;  // not a key of the PC keyboard: the character alone
}
