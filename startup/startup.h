// The start-up: the defaults block, the palette, usage and welcome texts, and
// the program's entry.
#pragma once
#include <cstddef>
#include <cstdint>

// The defaults block behind the "**switches*" marker.
struct DefaultsBlock {
  char marker[12];  // "**switches*" and its NUL
  uint8_t attr_submit, attr_popup, attr_spare, attr_alert, attr_list, attr_bar, attr_cursor,
      attr_dir_cursor, attr_underline, mono_normal, mono_inverse;
  uint8_t files_per_row_lo, files_per_row_hi;  // int16, little-endian
  uint8_t spare_lo, spare_hi;
};
extern volatile DefaultsBlock defaults_block;

void set_palette();
// files_per_row from the defaults block (4 when the block holds a value the
// list cannot show).
int default_files_per_row();
void show_usage();
// The welcome popup's text, built into buffer.
char* build_welcome_text(char* buffer, size_t cap);
// The whole start-up; returns only into the main loop's caller in tests.
int velk_main(int argc, char** argv);
// The start-up sequence on a PC that is already up (drives mapped, a
// backend chosen): from the DOS version check to the main loop.
void start_program();
