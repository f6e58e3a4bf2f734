// The defaults block and the choice of the attribute set.
//
// The block sits in the program's initialised data behind its marker, so
// that a user can patch the colours and the default number of files per row
// straight into the executable. It is read at run time through a volatile
// object, which keeps the compiler from folding the values in.
#include "screen/screen.h"
#include "startup/startup.h"
#include "screen/screen_state.h"
#include "startup/startup_state.h"

volatile DefaultsBlock defaults_block = {
    {'*', '*', 's', 'w', 'i', 't', 'c', 'h', 'e', 's', '*', '\0'},
    0x17,  // submit line
    0x5E,  // popups
    0x4E,  // spare
    0x47,  // alert
    0x1F,  // list
    0x2F,  // bar
    0x79,  // cursor
    0x0B,  // directory cursor
    0x01,  // underline
    0x07,  // monochrome normal
    0x70,  // monochrome inverse
    4, 0,  // files per row
    1, 0,  // spare word
};

int default_files_per_row() {
  int n = defaults_block.files_per_row_lo | (defaults_block.files_per_row_hi << 8);
  // A patched value the list cannot show falls back to the usual four.
  if (n != 2 && n != 3 && n != 4 && n != 6) n = 4;
  return n;
}

void set_palette() {
  if (screen.video_mode == 7)
    screen.video_segment = 0xB000;
  else if (screen.video_mode < 7)
    screen.video_segment = 0xB800;

  screen.attr_submit = defaults_block.attr_submit;
  screen.attr_popup = defaults_block.attr_popup;
  screen.attr_alert = defaults_block.attr_alert;
  screen.attr_list = defaults_block.attr_list;
  screen.attr_bar = defaults_block.attr_bar;
  screen.attr_cursor = defaults_block.attr_cursor;
  screen.attr_dir_cursor = defaults_block.attr_dir_cursor;
  screen.attr_underline = defaults_block.attr_underline;
  if (screen.video_mode == 3 && !startup.opt_mono) return;

  const uint8_t normal = defaults_block.mono_normal;
  const uint8_t inverse = defaults_block.mono_inverse;
  screen.attr_submit = normal;
  screen.attr_popup = normal;
  screen.attr_list = normal;
  screen.attr_bar = normal;
  screen.attr_cursor = inverse;
  screen.attr_dir_cursor = inverse;
  screen.attr_alert = 0x70;
}
