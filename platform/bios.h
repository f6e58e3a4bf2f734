// The PC BIOS as the program sees it: video memory, cursor, video mode and
// page, the keyboard buffer, the tick count, the equipment word and one I/O
// port. Everything here takes effect on the emulated display at once; the
// backend shows that display on the terminal when it is flushed.
#pragma once
#include <cstdint>

#include "platform/pc_sizes.h"

// Display memory laid out like segment 0xB800: cell i is bytes 2i (character)
// and 2i+1 (attribute). Writes here are shown at the next flush.
uint8_t* bios_video_memory();

// INT 10h AH=0Fh: current mode, columns, active page.
void bios_get_video_mode(uint8_t* mode, uint16_t* columns, uint8_t* page);
// INT 10h AH=02h / 03h: cursor position on a page (row 0-24, col 0-79).
void bios_set_cursor_pos(uint8_t page, uint8_t row, uint8_t col);
void bios_get_cursor_pos(uint8_t page, uint8_t* row, uint8_t* col);
// INT 10h AH=01h: cursor shape; start line bit 5 set or start > end hides it.
void bios_set_cursor_shape(uint8_t start_line, uint8_t end_line);
// INT 10h AH=06h: scroll a window up by lines (0 = blank it) in attr.
void bios_scroll_up(uint8_t lines, uint8_t attr, uint8_t top, uint8_t left, uint8_t bottom,
                    uint8_t right);
// INT 10h AH=09h: write character and attribute count times at the cursor
// (the cursor does not move).
void bios_write_char_attr(uint8_t page, uint8_t ch, uint8_t attr, uint16_t count);
// INT 10h AH=0Eh: teletype output; CR, LF, BS and BEL act as such, the
// cell keeps its attribute, the screen scrolls at the bottom.
void bios_teletype(uint8_t page, uint8_t ch);

// INT 16h AH=00h: wait for a key; returns scan code << 8 | character.
uint16_t bios_read_key();
// INT 16h AH=01h: 1 and the waiting key (not removed) when one is waiting.
int bios_key_waiting(uint16_t* key);

// INT 1Ah AH=00h: ticks since local midnight (1,193,180 / 65,536 Hz).
int32_t bios_tick_count();
// INT 11h: the equipment word (bit 0 floppies present, bits 6-7 count - 1,
// bits 4-5 initial video mode).
uint16_t bios_equipment_word();

// OUT: one byte to an I/O port. 0x3D8 (colour mode register) brackets
// display updates: 0x25 display off, 0x2D display on.
void port_out(uint8_t value, uint16_t port);

// Make the terminal show what video memory holds now (only changed cells are
// sent). Reading a key flushes first; long work may call this to show
// progress.
void bios_flush();
