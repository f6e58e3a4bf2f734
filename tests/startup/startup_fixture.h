// A headless PC over one temporary drive C:, with the start-up state as a
// fresh program has it.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/headless.h"
#include "platform/platform.h"
#include "screen/layout.h"
#include "startup/command_line.h"
#include "startup/startup.h"
#include "submit/submit_line.h"
#include "support/test_support.h"
#include "tables/afn.h"
#include "tables/tables.h"

inline void reset_startup_state() {
  os_major = 0;
  floppy_count = 0;
  opt_letters[0] = '\0';
  opt_backup = opt_include = opt_mono = 0;
  macro_status = 0;
  unknown_terms = 0;
  typed_term_count = 0;
  sort_key = 0;
  files_per_row = 4;
  start_dir_no = 0;
  last_dir_no = 0;
  last_file_no = 0;
  tables_full = 0;
  afn_count = 0;
  memset(afn_table, 0, sizeof afn_table);
}

struct HeadlessDriveC : ::testing::Test {
  TempDir root;
  void SetUp() override {
    reset_startup_state();
    ASSERT_EQ(start_headless_pc("C=" + root.path, root.path), 0);
    headless_take_stdout();
  }
  // Brings the tables up and builds the DOS prompt, as start-up does before
  // it takes the terms.
  void tables_and_prompt() {
    allocate_tables();
    pool_next = path_pool;
    update_dos_prompt();
    headless_take_stdout();
  }
};
