// Screen primitives: the BIOS video and keyboard services as the program
// uses them, the screen image and the key translation.
#include "screen/screen.h"

#include <cstring>

#include "platform/bios.h"
#include "screen/screen_state.h"

// (scan code, key code) pairs for keys whose BIOS character is 0; the first
// pair with the scan code wins, the end pair (0, 0xFF) answers the rest.
const uint8_t key_table[] = {
    0x48, 0x1E,  // Up
    0x50, 0x1F,  // Down
    0x4B, 0x1D,  // Left
    0x4D, 0x1C,  // Right
    0x47, 0xC8,  // Home
    0x4F, 0xC9,  // End
    0x49, 0xCA,  // PgUp
    0x51, 0xCB,  // PgDn
    0x47, 0xCC,  // Home again: shadowed by the pair above
    0x4F, 0xCD,  // End again: shadowed by the pair above
    0x52, 0xCE,  // Ins
    0x53, 0xCF,  // Del
    0x73, 0xD1,  // Ctrl-Left
    0x74, 0xD0,  // Ctrl-Right
    0x3B, 0xD2, 0x3C, 0xD3, 0x3D, 0xD4, 0x3E, 0xD5, 0x3F, 0xD6,  // F1-F5
    0x40, 0xD7, 0x41, 0xD8, 0x42, 0xD9, 0x43, 0xDA, 0x44, 0xDB,  // F6-F10
    0x0F, 0xDC,  // Shift-Tab
    0x68, 0xA0, 0x69, 0xA1, 0x6A, 0xA2, 0x6B, 0xA3, 0x6C, 0xA4,  // Alt-F1-F5
    0x6D, 0xA5, 0x6E, 0xA6, 0x6F, 0xA7, 0x70, 0xA8, 0x71, 0xA9,  // Alt-F6-F10
    0x10, 0xAA, 0x11, 0xAB, 0x12, 0xAC, 0x13, 0xAD, 0x14, 0xAE,  // Alt-Q W E R T
    0x15, 0xAF, 0x16, 0xB0, 0x17, 0xB1, 0x18, 0xB2, 0x19, 0xB3,  // Alt-Y U I O P
    0x1E, 0xB4, 0x1F, 0xB5, 0x20, 0xB6, 0x21, 0xB7, 0x22, 0xB8,  // Alt-A S D F G
    0x23, 0xB9, 0x24, 0xBA, 0x25, 0xBB, 0x26, 0xBC,              // Alt-H J K L
    0x2C, 0xBD, 0x2D, 0xBE, 0x2E, 0xBF, 0x2F, 0xC0, 0x30, 0xC1,  // Alt-Z X C V B
    0x31, 0xC2, 0x32, 0xC3,                                      // Alt-N M
    0x00, 0xFF,  // end
};

uint8_t get_video_mode() {
  uint8_t mode = 0, page = 0;
  uint16_t columns = 0;
  bios_get_video_mode(&mode, &columns, &page);
  screen.video_mode = mode;
  screen.screen_columns = columns;
  screen.display_page = page;
  screen.clear_attr = (mode < 4 || mode == 7) ? 0x07 : 0x00;
  if (mode == 7) {
    screen.video_segment = 0xB000;
  } else if (mode < 7) {
    screen.video_segment = 0xB800;
  } else {
    screen.video_segment = 0;
  }
  return mode;
}

void set_cursor(int row, int col) {
  bios_set_cursor_pos(screen.display_page, static_cast<uint8_t>(row), static_cast<uint8_t>(col));
}

void hide_cursor() {
  if (screen.video_mode < 4 || screen.video_mode == 7) bios_set_cursor_shape(15, 0);
}

void show_cursor() {
  if (screen.video_mode == 7) {
    bios_set_cursor_shape(12, 13);
  } else if (screen.video_mode < 4) {
    bios_set_cursor_shape(6, 7);
  }
}

void clear_screen() {
  const int right = screen.screen_columns > 0 ? screen.screen_columns - 1 : 0;
  bios_scroll_up(0, screen.clear_attr, 0, 0, kScreenRows - 1, static_cast<uint8_t>(right > 255 ? 255 : right));
}

void write_at_cursor(const char* text, uint8_t attr) {
  for (; *text; ++text) {
    bios_write_char_attr(screen.display_page, static_cast<uint8_t>(*text), attr, 1);
    uint8_t row, col;
    bios_get_cursor_pos(screen.display_page, &row, &col);
    bios_set_cursor_pos(screen.display_page, row, static_cast<uint8_t>(col + 1));
  }
}

void tty_char(char c) { bios_teletype(screen.display_page, static_cast<uint8_t>(c)); }

uint8_t translate_key(uint16_t bios_key) {
  const uint8_t ch = static_cast<uint8_t>(bios_key & 0xFF);
  if (ch != 0) return ch;
  const uint8_t scan = static_cast<uint8_t>(bios_key >> 8);
  const uint8_t* pair = key_table;
  while (pair[0] != scan && pair[0] != 0) pair += 2;
  return pair[1];
}

uint8_t read_key() { return translate_key(bios_read_key()); }

uint8_t poll_key() {
  if (!bios_key_waiting(nullptr)) return 0;
  return read_key();
}

int32_t tick_count() { return bios_tick_count(); }

void put_text(const char* text, int pos, uint8_t attr, int width) {
  if (pos < 0 || pos >= kScreenCells) return;
  if (width == 0) width = static_cast<int>(strnlen(text, kScreenCols));
  if (width > kScreenCols) width = kScreenCols;
  if (width < 0) width = 0;
  if (width > kScreenCells - pos) width = kScreenCells - pos;  // never past the last cell
  uint8_t run[kRowBytes];
  int i = 0;
  for (; i < width && text[i]; ++i) {
    run[2 * i] = static_cast<uint8_t>(text[i]);
    run[2 * i + 1] = attr;
  }
  for (; i < width; ++i) {
    run[2 * i] = ' ';
    run[2 * i + 1] = attr;
  }
  memcpy(screen.screen_image + 2 * pos, run, static_cast<size_t>(2 * width));
}

void put_text_below(char* text, int pos) {
  const int below = pos + kScreenCols;
  if (pos < 0 || below >= kScreenCells) return;  // no row below the last one
  const int width = kScreenCols - 1 - pos % kScreenCols;
  // The text is cut to the field; a shorter text is left as it is, so that
  // nothing is written past its end.
  if (strnlen(text, static_cast<size_t>(width) + 1) > static_cast<size_t>(width)) text[width] = '\0';
  put_text(text, below, screen.attr_list, width);
}

void clear_rows(int first_row) {
  if (first_row < 0 || first_row >= kScreenRows) return;
  uint8_t* row = screen.screen_image + 2 * pos_of(first_row, 0);
  for (int c = 0; c < kScreenCols; ++c) {
    row[2 * c] = ' ';
    row[2 * c + 1] = screen.attr_list;
  }
  for (int r = first_row + 1; r < kScreenRows; ++r)
    memcpy(screen.screen_image + 2 * pos_of(r, 0), row, kRowBytes);
}

void show_screen(int first_row) {
  if (first_row < 0) first_row = 0;
  if (first_row >= kScreenRows) return;
  hide_cursor();
  if (screen.video_mode != 7) port_out(0x25, 0x3D8);
  const int from = 2 * pos_of(first_row, 0);
  memcpy(bios_video_memory() + from, screen.screen_image + from, static_cast<size_t>(kScreenBytes - from));
  if (screen.video_mode != 7) port_out(0x2D, 0x3D8);
  screen.prompt_shown = nullptr;
  show_cursor();
}

void show_cells(int pos, int count) {
  if (pos < 0 || pos >= kScreenCells || count <= 0) return;
  if (count > kScreenCells - pos) count = kScreenCells - pos;
  memcpy(bios_video_memory() + 2 * pos, screen.screen_image + 2 * pos, static_cast<size_t>(2 * count));
}
