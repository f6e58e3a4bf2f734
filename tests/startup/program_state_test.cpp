// The resets give every subsystem's state back as a fresh program has it.
#include <gtest/gtest.h>

#include <cstring>

#include "nav/cursor.h"
#include "nav/main_loop.h"
#include "screen/layout.h"
#include "screen/screen.h"
#include "screen/topline.h"
#include "startup/command_line.h"
#include "startup/startup.h"
#include "submit/submit_line.h"
#include "support/test_support.h"
#include "tables/afn.h"
#include "tables/scan.h"
#include "tables/tables.h"
#include "ui/edit_line.h"

namespace {

// Every folder's state changed away from its start value, then reset.
TEST(ProgramState, ResetGivesBackTheStartValuesOfEveryFolder) {
  reset_program_state();
  allocate_tables();
  add_afn("*.TXT", 0);
  std::strcpy(opt_letters, "BI");
  unknown_terms = 2;
  sorted_by = 3;
  std::strcpy(dir_summary_format, "x");
  take_all = 1;
  files_per_row = 6;
  layout_kind = 2;
  heading_text[0] = 'H';
  cursor_pos = pos_of(3, 4);
  cur_on_header = 1;
  attr_list = 0x70;
  screen_image[kScreenBytes - 1] = 0x4E;
  message_shown = 1;
  message_left = 20;
  top_pos = pos_of(1, 8);
  group_active = 1;
  submit_pos = 88;
  std::strcpy(submit_cmd, "DIR");
  edit_cursor = 5;

  reset_program_state();

  EXPECT_EQ(afn_count, 0);
  EXPECT_EQ(afn_table[0].name[0], '\0');
  EXPECT_STREQ(opt_letters, "");
  EXPECT_EQ(unknown_terms, 0);
  EXPECT_EQ(file_first, nullptr);
  EXPECT_EQ(sorted_by, 0);
  EXPECT_STREQ(dir_summary_format, " %-28s  %4d of %3d  Files    %7D Bytes");
  EXPECT_EQ(take_all, 0);
  EXPECT_EQ(files_per_row, 4);
  EXPECT_EQ(layout_kind, -1);
  EXPECT_STREQ(heading_text, "");
  EXPECT_EQ(cursor_pos, 0);
  EXPECT_EQ(cur_on_header, 0);
  EXPECT_EQ(attr_list, 0x1F);
  EXPECT_EQ(screen_image[kScreenBytes - 1], 0);
  EXPECT_EQ(message_shown, 0);
  EXPECT_EQ(message_left, kMessageCol);
  EXPECT_EQ(top_pos, 0);
  EXPECT_EQ(group_active, 0);
  EXPECT_EQ(submit_pos, 80);
  EXPECT_STREQ(submit_cmd, " ");
  EXPECT_EQ(edit_cursor, 0);
}

// allocate_tables clears the counters kept with the tables, and keeps the
// afns and switches the command line set before it.
TEST(ProgramState, AllocatingTheTablesClearsOnlyTheirCounters) {
  reset_program_state();
  add_afn("*.TXT", 0);
  take_all = 1;
  last_file_no = 9;
  tagged_kb = 12;
  dir_summary_format[3] = '9';
  allocate_tables();
  EXPECT_EQ(last_file_no, 0);
  EXPECT_EQ(tagged_kb, 0u);
  EXPECT_STREQ(dir_summary_format, " %-28s  %4d of %3d  Files    %7D Bytes");
  EXPECT_EQ(afn_count, 1);
  EXPECT_EQ(take_all, 1);
}

}  // namespace
