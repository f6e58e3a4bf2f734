// The headless PC on a colour screen with fresh tables and the list's state
// as start-up leaves it before the first paint, for tests that fill the
// tables by hand and paint them.
#pragma once
#include <cstring>

#include "nav/cursor.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "screen/entry_format.h"
#include "screen/layout.h"
#include "screen/screen.h"
#include "screen/topline.h"
#include "submit/submit_line.h"
#include "tables/tables.h"

// The clock is set to the given time before today's date is read. Grouped
// 4 per row, sorted on name, no index, the cursor nowhere yet and the DOS
// prompt of C:\WORK.
inline void start_list_pc(int year, int month, int day, int hour, int minute, int second) {
  platform_start_headless();
  headless_set_video_mode(3);
  get_video_mode();
  headless_set_clock(year, month, day, hour, minute, second);
  allocate_tables();
  read_today();
  files_per_row = 4;
  by_dir = 1;
  sort_key = 1;
  show_index = 0;
  layout_kind = layout_per_row = layout_by_dir = -1;
  start_dir_no = 0;
  cursor_pos = top_pos = list_pos = 0;
  cur_item_no = 0;
  cur_on_header = 0;
  prompt_shown = nullptr;
  message_shown = 0;
  std::strcpy(dos_prompt, "C:\\WORK>");
  submit_pos = 88;
}
