// A headless PC whose screen image holds a known pattern, shown on the
// display, for the popup and line editor tests.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "screen/layout.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "screen/screen.h"
#include "support/bios_keys.h"
#include "support/test_support.h"
#include "ui/edit_line.h"
#include "screen/screen_state.h"

using Key = BiosKey;

inline void push(Key k) { headless_push_key(k.scan, k.ch); }

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_program_state();
    platform_start_headless();
    get_video_mode();
    // Every cell of the image differs from its neighbours, so that a cell
    // restored from the wrong place shows.
    for (int i = 0; i < kScreenCells; ++i) {
      screen.screen_image[2 * i] = static_cast<uint8_t>('a' + i % 26);
      screen.screen_image[2 * i + 1] = static_cast<uint8_t>(0x10 + i % 7);
    }
    show_screen(0);
    screen.cursor_pos = pos_of(5, 17);
  }

  static char cell(int row, int col) { return headless_row(row)[col]; }
  static std::string text_at(int row, int col, int len) { return headless_row(row).substr(col, len); }
  // True when the display shows the screen image in every cell from
  // first_row on.
  static bool display_matches_image(int first_row = 0) {
    for (int i = pos_of(first_row, 0); i < kScreenCells; ++i) {
      if (static_cast<uint8_t>(cell(row_of_pos(i), col_of_pos(i))) != screen.screen_image[2 * i] ||
          headless_attr(row_of_pos(i), col_of_pos(i)) != screen.screen_image[2 * i + 1])
        return false;
    }
    return true;
  }
};
