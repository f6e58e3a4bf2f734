// The screen's state in one record: video state, attribute roles, the
// screen image; the list's settings, layout and slot table and the cursor
// identity; the prompt and message lines.
#pragma once
#include <cstdint>

#include "screen/cells.h"
#include "screen/slots.h"
#include "tables/tables.h"

// Every value a fresh program starts with; the reset copies them in again.
struct VideoState {
  // Video state, set once by get_video_mode().
  uint8_t video_mode = 3;
  uint16_t screen_columns = kScreenCols;
  uint8_t display_page = 0;
  uint8_t clear_attr = 0x07;
  uint16_t video_segment = 0xB800;

  // Attribute roles (colour defaults until set_palette chooses).
  uint8_t attr_list = 0x1F;
  uint8_t attr_bar = 0x2F;
  uint8_t attr_alert = 0x47;
  uint8_t attr_submit = 0x17;
  uint8_t attr_popup = 0x5E;
  uint8_t attr_cursor = 0x79;
  uint8_t attr_dir_cursor = 0x0B;
  uint8_t attr_underline = 0x01;

  // The screen image: every cell as (character, attribute).
  uint8_t screen_image[kScreenBytes] = {};
};

// layout_kind, layout_per_row and layout_by_dir before the first layout is
// chosen (and after start-up asks for a new one).
constexpr int16_t kNoLayout = -1;

// Every value a fresh program starts with; the reset copies them in again.
struct LayoutState {
  // Display settings.
  int16_t files_per_row = 4;
  int16_t by_dir = 1;
  int16_t sort_key = 0;
  int16_t show_index = 0;

  // Layout and paint state.
  int16_t layout_per_row = kNoLayout;  // files_per_row the layout was made for
  int16_t layout_by_dir = kNoLayout;  // by_dir the layout was made for
  int16_t col_width = 19;
  FileEntry* top_file = nullptr;
  DirEntry* top_dir = nullptr;
  int16_t next_row = 3;
  int16_t force_header = 0;
  FileEntry* first_shown_file = nullptr;
  int32_t first_shown_no = 0;
  int32_t last_shown_no = 0;
  int32_t start_dir_no = 0;

  ScreenSlot* slot_first = nullptr;
  ScreenSlot* slot_last = nullptr;
  ScreenSlot* slot_cur = nullptr;

  // The cursor's last position above the list and in the list, between
  // which Tab moves it.
  int16_t top_pos = 0;
  int16_t list_pos = 0;

  // The cursor identity: the screen position of the highlight and the item
  // the slot under it stands for.
  int16_t cursor_pos = 0;
  int32_t cur_item_no = 0;  // file_no of the slot, or on a header its own dir_no
  int16_t cur_on_header = 0;  // 1 when the highlight is on a directory header

  int16_t layout_kind = kNoLayout;  // LAYOUT_... of screen/entry_format.h
  char heading_text[81] = "";  // row 2 of the current layout
  // Command handlers given to the slots of plain files and of directories
  // (subdirectory entries and headers); null until the commands install them.
  SlotHandler file_command_handler = nullptr;
  SlotHandler dir_command_handler = nullptr;

  // Used when start-up has not handed the paint a slot table of its own.
  ScreenSlot own_slots[kSlotRecords] = {};
  // Entry columns of the current layout (files_per_row unless that value
  // has no layout of its own).
  int16_t entry_columns = 4;
  // Today's date in DOS packed form, as the short stamps of a paint compare
  // with it; today_known is false until it is first read.
  uint16_t today_packed = 0;
  bool today_known = false;
  uint16_t paint_today = 0;  // today's date as the paint under way shows it
};

// Every value a fresh program starts with; the reset copies them in again.
struct ToplineState {
  // Row 1: the DOS prompt and the submit line after it.
  char dos_prompt[80] = "";  // "C:\DOS>"
  int16_t submit_pos = 80;  // 80 + length of the prompt text
  char submit_text[78] = "";  // the line as edited (77 characters)
  const char* const* prompt_shown = nullptr;  // table whose prompt line is on row 24
  const char* const* help_table_next = nullptr;
  int16_t message_shown = 0;
  // The tick count when the program started, for the active time told at
  // its end.
  int32_t start_ticks = 0;
  // Leftmost column the last message reached (kMessageCol when it stayed in
  // the area).
  int message_left = kMessageCol;
};

struct ScreenState : VideoState, LayoutState, ToplineState {};
extern ScreenState screen;

// Everything back to what a fresh program has.
void reset_screen_state();
