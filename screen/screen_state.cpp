// Video state, attribute roles and the screen image.
#include "screen/screen_state.h"

#include "screen/screen.h"

namespace {

// Every value a fresh program starts with; the reset copies them in again.
struct VideoState {
  // These five hold until get_video_mode overwrites them with what the BIOS reports.
  uint8_t video_mode = 3;
  uint16_t screen_columns = kScreenCols;
  uint8_t display_page = 0;
  uint8_t clear_attr = 0x07;
  uint16_t video_segment = 0xB800;

  // The high four bits give the background and the low four the character colour: 0x1F is bright
  // white (15) on blue (1).
  uint8_t attr_list = 0x1F;
  uint8_t attr_bar = 0x2F;
  uint8_t attr_alert = 0x47;
  uint8_t attr_submit = 0x17;
  uint8_t attr_popup = 0x5E;
  uint8_t attr_cursor = 0x79;
  uint8_t attr_dir_cursor = 0x0B;
  uint8_t attr_underline = 0x01;

  // Zero bytes are not blanks; clear_rows(0) writes spaces in attr_list before a paint composes
  // the list.
  uint8_t screen_image[kScreenBytes] = {};
};

VideoState state;

}  // namespace

uint8_t& video_mode = state.video_mode;
uint16_t& screen_columns = state.screen_columns;
uint8_t& display_page = state.display_page;
uint8_t& clear_attr = state.clear_attr;
uint16_t& video_segment = state.video_segment;

uint8_t& attr_list = state.attr_list;
uint8_t& attr_bar = state.attr_bar;
uint8_t& attr_alert = state.attr_alert;
uint8_t& attr_submit = state.attr_submit;
uint8_t& attr_popup = state.attr_popup;
uint8_t& attr_cursor = state.attr_cursor;
uint8_t& attr_dir_cursor = state.attr_dir_cursor;
uint8_t& attr_underline = state.attr_underline;

uint8_t (&screen_image)[kScreenBytes] = state.screen_image;

// Clears the image in memory only; the display keeps its contents until show_screen or show_cells
// copies cells over.
void reset_video_state() { state = VideoState{}; }

void reset_screen_state() {
  reset_video_state();
  reset_layout_state();
  reset_topline_state();
}
