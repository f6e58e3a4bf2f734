// The headless PC on a colour screen with fresh tables and the list's state
// as start-up leaves it before the first paint, for tests that fill the
// tables by hand and paint them.
#pragma once
#include <cstring>

#include "platform/headless.h"
#include "platform/platform.h"
#include "screen/entry_format.h"
#include "screen/layout.h"
#include "screen/screen.h"
#include "screen/topline.h"
#include "submit/submit_line.h"
#include "support/test_support.h"
#include "tables/tables.h"
#include "screen/screen_state.h"
#include "submit/submit_state.h"

// The clock is set to the given time before today's date is read. Grouped
// 4 per row, sorted on name, no index, the cursor nowhere yet and the DOS
// prompt of C:\WORK.
inline void start_list_pc(int year, int month, int day, int hour, int minute, int second) {
  reset_program_state();
  platform_start_headless();
  headless_set_video_mode(3);
  get_video_mode();
  headless_set_clock(year, month, day, hour, minute, second);
  allocate_tables();
  allocate_slots();
  read_today();
  screen.sort_key = 1;
  std::strcpy(screen.dos_prompt, "C:\\WORK>");
  screen.submit_pos = 88;
}
