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
#include "submit/submit_line.h"
#include "support/test_support.h"
#include "tables/afn.h"
#include "tables/tables.h"
#include "tables/tables_state.h"
#include "startup/startup.h"

struct HeadlessDriveC : ::testing::Test {
  TempDir root;
  void SetUp() override {
    reset_program_state();
    ASSERT_EQ(start_headless_pc("C=" + root.path, root.path), 0);
    headless_take_stdout();
  }
  // Brings the tables up and builds the DOS prompt, as start-up does before
  // it takes the terms.
  void tables_and_prompt() {
    allocate_tables();
    allocate_slots();
    tables.pool_next = tables.path_pool;
    update_dos_prompt();
    headless_take_stdout();
  }
};
