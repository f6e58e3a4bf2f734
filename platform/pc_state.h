// Inside the platform layer only: what the BIOS, DOS standard output, the
// drives and the backends ask of each other (their state is the record in
// platform/platform_state.h). Nothing above platform/ includes this.
#pragma once
#include <cstdint>

#include "platform/backend.h"

// The clock now, as the backend in use gives it.
void pc_clock_now(PcClock* clock);
// The host's local clock (the clock of the terminal and plain backends).
void host_clock_now(PcClock* clock);
// Day of the week (0 = Sunday) of a date.
int pc_weekday(int year, int month, int day);
// The day after a date.
void pc_next_day(int* year, int* month, int* day);

// Brings the BIOS to its power-on state: blank display in 0x07, cursor at
// the top left and shown, empty keyboard buffer, ports cleared; video mode
// as given.
void bios_reset(uint8_t video_mode);
void bios_set_mode(uint8_t video_mode);
// Shows video memory now, whatever the pace of earlier flushes.
void bios_flush_now();
// Cursor as the display shows it: position and whether the shape is visible.
void bios_cursor_state(int* row, int* col, bool* visible);
// Last value written to a port, -1 when none.
int bios_port_value(uint16_t port);

// The floppy part of the equipment word: bit 0 and bits 6-7 (count - 1)
// when drive A (and B) are mapped, else 0. For bios_equipment_word.
uint16_t platform_floppy_bits();

// The BIOS pair a PC keyboard gives for a 7-bit ASCII character.
uint16_t pc_key_for_ascii(uint8_t ch);

// Backend selection: the backend in use from now on. DOS standard output
// goes to it as to a file, or, with stdout_on_screen, shows at once (the
// terminal is the screen).
void platform_use_backend(const Backend* backend, bool stdout_on_screen = false);
// Writes out the bytes of DOS standard output on their way to the host.
void pc_flush_stdout();
