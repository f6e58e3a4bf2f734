// The resets give every subsystem's state back as a fresh program has it.
#include <gtest/gtest.h>

#include <cstring>

#include "nav/cursor.h"
#include "nav/main_loop.h"
#include "screen/layout.h"
#include "screen/screen.h"
#include "screen/topline.h"
#include "startup/command_line.h"
#include "submit/submit_line.h"
#include "support/test_support.h"
#include "tables/afn.h"
#include "tables/scan.h"
#include "tables/tables.h"
#include "ui/edit_line.h"
#include "nav/nav_state.h"
#include "screen/screen_state.h"
#include "startup/startup_state.h"
#include "submit/submit_state.h"
#include "tables/tables_state.h"
#include "ui/ui_state.h"
#include "startup/startup.h"

namespace {

// Every folder's state changed away from its start value, then reset.
TEST(ProgramState, ResetGivesBackTheStartValuesOfEveryFolder) {
  reset_program_state();
  allocate_tables();
  allocate_slots();
  add_afn("*.TXT", 0);
  std::strcpy(startup.opt_letters, "BI");
  startup.unknown_terms = 2;
  tables.sorted_by = 3;
  std::strcpy(tables.dir_summary_format, "x");
  tables.opt_backup = 1;
  screen.files_per_row = 6;
  screen.layout_kind = 2;
  screen.heading_text[0] = 'H';
  screen.cursor_pos = pos_of(3, 4);
  screen.cur_on_header = 1;
  screen.attr_list = 0x70;
  screen.screen_image[kScreenBytes - 1] = 0x4E;
  screen.message_shown = 1;
  screen.message_left = 20;
  screen.top_pos = pos_of(1, 8);
  nav.group_active = 1;
  screen.submit_pos = 88;
  std::strcpy(submit.submit_cmd, "DIR");
  ui.edit_cursor = 5;

  reset_program_state();

  EXPECT_EQ(tables.afn_count, 0);
  EXPECT_EQ(tables.afn_table[0].name[0], '\0');
  EXPECT_STREQ(startup.opt_letters, "");
  EXPECT_EQ(startup.unknown_terms, 0);
  EXPECT_EQ(tables.file_first, nullptr);
  EXPECT_EQ(tables.sorted_by, 0);
  EXPECT_STREQ(tables.dir_summary_format, " %-28s  %4d of %3d  Files    %7D Bytes");
  EXPECT_EQ(tables.opt_backup, 0);
  EXPECT_EQ(screen.files_per_row, 4);
  EXPECT_EQ(screen.layout_kind, -1);
  EXPECT_STREQ(screen.heading_text, "");
  EXPECT_EQ(screen.cursor_pos, 0);
  EXPECT_EQ(screen.cur_on_header, 0);
  EXPECT_EQ(screen.attr_list, 0x1F);
  EXPECT_EQ(screen.screen_image[kScreenBytes - 1], 0);
  EXPECT_EQ(screen.message_shown, 0);
  EXPECT_EQ(screen.message_left, kMessageCol);
  EXPECT_EQ(screen.top_pos, 0);
  EXPECT_EQ(nav.group_active, 0);
  EXPECT_EQ(screen.submit_pos, 80);
  EXPECT_STREQ(submit.submit_cmd, " ");
  EXPECT_EQ(ui.edit_cursor, 0);
}

// allocate_tables clears the counters kept with the tables, and keeps the
// afns and switches the command line set before it.
TEST(ProgramState, AllocatingTheTablesClearsOnlyTheirCounters) {
  reset_program_state();
  add_afn("*.TXT", 0);
  tables.opt_backup = 1;
  tables.last_file_no = 9;
  tables.tagged_kb = 12;
  tables.dir_summary_format[3] = '9';
  allocate_tables();
  allocate_slots();
  EXPECT_EQ(tables.last_file_no, 0);
  EXPECT_EQ(tables.tagged_kb, 0u);
  EXPECT_STREQ(tables.dir_summary_format, " %-28s  %4d of %3d  Files    %7D Bytes");
  EXPECT_EQ(tables.afn_count, 1);
  EXPECT_EQ(tables.opt_backup, 1);
}

}  // namespace
