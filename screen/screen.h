// Screen primitives: the video state, the attribute roles, the screen image
// in which the list is composed, writing to the display at the cursor, and
// keystrokes as the program's one-byte key codes.
#pragma once
#include <cstdint>

#include "platform/bios.h"
#include "screen/cells.h"

// Key codes.
enum : uint8_t {
  KEY_CTRL_C = 0x03,
  KEY_BACKSPACE = 0x08,
  KEY_TAB = 0x09,
  KEY_ENTER = 0x0D,
  KEY_ESC = 0x1B,
  KEY_RIGHT = 0x1C,
  KEY_LEFT = 0x1D,
  KEY_UP = 0x1E,
  KEY_DOWN = 0x1F,
  KEY_ALT_F1 = 0xA0,
  KEY_ALT_Q = 0xAA,
  KEY_ALT_A = 0xB4,
  KEY_ALT_Z = 0xBD,
  KEY_ALT_M = 0xC3,
  KEY_HOME = 0xC8,
  KEY_END = 0xC9,
  KEY_PGUP = 0xCA,
  KEY_PGDN = 0xCB,
  KEY_INS = 0xCE,
  KEY_DEL = 0xCF,
  KEY_CTRL_RIGHT = 0xD0,
  KEY_CTRL_LEFT = 0xD1,
  KEY_F1 = 0xD2,
  KEY_F2 = 0xD3,
  KEY_F3 = 0xD4,
  KEY_F4 = 0xD5,
  KEY_F5 = 0xD6,
  KEY_F6 = 0xD7,
  KEY_F7 = 0xD8,
  KEY_F8 = 0xD9,
  KEY_F9 = 0xDA,
  KEY_F10 = 0xDB,
  KEY_SHIFT_TAB = 0xDC,
  KEY_NONE = 0xFF,  // Esc from a popup or edit; an untranslated key
};

// The translation table: (scan code, key code) pairs ended by (0, 0xFF).
extern const uint8_t key_table[];

uint8_t get_video_mode();
void set_cursor(int row, int col);
void hide_cursor();
void show_cursor();
void clear_screen();
void write_at_cursor(const char* text, uint8_t attr);
void tty_char(char c);
uint8_t read_key();
uint8_t poll_key();
int32_t tick_count();
// port_out(value, port) is the BIOS layer's (platform/bios.h).

void put_text(const char* text, int pos, uint8_t attr, int width);
void put_text_below(char* text, int pos);
void clear_rows(int first_row);
void show_screen(int first_row);
// Copies count cells of the image from pos on onto the display.
void show_cells(int pos, int count);

// Translate one BIOS pair (scan << 8 | char) to a key code.
uint8_t translate_key(uint16_t bios_key);
