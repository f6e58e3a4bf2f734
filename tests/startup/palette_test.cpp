// The defaults block and the attribute set chosen from it.
#include <gtest/gtest.h>

#include "screen/screen.h"
#include "startup_fixture.h"
#include "screen/screen_state.h"
#include "startup/startup_state.h"

namespace {

// These tests check the bytes of the defaults block, then how set_palette and
// default_files_per_row use them. The block is a global that one test patches, so the fixture
// copies it in SetUp and writes it back in TearDown to keep the patches out of later tests. The
// order of calls matters: get_video_mode reads the mode, opt_mono is set, and only then does
// set_palette choose the attributes.
struct Palette : HeadlessDriveC {
  DefaultsBlock saved;
  void SetUp() override {
    HeadlessDriveC::SetUp();
    saved = const_cast<DefaultsBlock&>(defaults_block);
  }
  void TearDown() override { const_cast<DefaultsBlock&>(defaults_block) = saved; }
};

TEST_F(Palette, BlockStartsWithItsMarkerAndDefaults) {
  EXPECT_STREQ(const_cast<const char*>(defaults_block.marker), "**switches*");
  const auto* bytes = reinterpret_cast<const volatile uint8_t*>(&defaults_block);
  const uint8_t expected[] = {0x17, 0x5E, 0x4E, 0x47, 0x1F, 0x2F, 0x79, 0x0B,
                              0x01, 0x07, 0x70, 4,    0,    1,    0};
  // The marker takes 11 characters and its terminator, so the defaults start at byte 12.
  for (size_t i = 0; i < sizeof expected; ++i) EXPECT_EQ(bytes[12 + i], expected[i]) << i;
  EXPECT_EQ(default_files_per_row(), 4);
}

struct PaletteCase {
  uint8_t mode;
  int16_t mono;
  bool colour;
  uint16_t segment;
};

TEST_F(Palette, ColourOnlyInModeThreeWithoutOptionM) {
  const PaletteCase cases[] = {
      {3, 0, true, 0xB800}, {3, 1, false, 0xB800}, {7, 0, false, 0xB000}, {2, 0, false, 0xB800}};
  for (const PaletteCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " mono " << c.mono);
    headless_set_video_mode(c.mode);
    get_video_mode();
    startup.opt_mono = c.mono;
    set_palette();
    EXPECT_EQ(screen.video_segment, c.segment);
    const uint8_t want[8] = {0x17, 0x5E, 0x47, 0x1F, 0x2F, 0x79, 0x0B, 0x01};
    const uint8_t mono[8] = {0x07, 0x07, 0x70, 0x07, 0x07, 0x70, 0x70, 0x01};
    const uint8_t* w = c.colour ? want : mono;
    const uint8_t got[8] = {screen.attr_submit, screen.attr_popup,  screen.attr_alert,      screen.attr_list,
                            screen.attr_bar,    screen.attr_cursor, screen.attr_dir_cursor, screen.attr_underline};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(got[i], w[i]) << "role " << i;
  }
  headless_set_video_mode(3);
}

TEST_F(Palette, PatchedBlockIsWhatTheProgramUses) {
  auto& block = const_cast<DefaultsBlock&>(defaults_block);
  block.attr_list = 0x30;
  block.mono_normal = 0x0F;
  block.mono_inverse = 0x78;
  headless_set_video_mode(3);
  get_video_mode();
  startup.opt_mono = 0;
  set_palette();
  EXPECT_EQ(screen.attr_list, 0x30);
  startup.opt_mono = 1;
  set_palette();
  EXPECT_EQ(screen.attr_list, 0x0F);
  EXPECT_EQ(screen.attr_cursor, 0x78);
  EXPECT_EQ(screen.attr_alert, 0x70);

  const std::pair<uint8_t, int> per_row[] = {{6, 6}, {2, 2}, {5, 4}, {0, 4}};
  for (const auto& [value, expected] : per_row) {
    block.files_per_row_lo = value;
    EXPECT_EQ(default_files_per_row(), expected) << int(value);
  }
  block.files_per_row_lo = 6;
  block.files_per_row_hi = 1;  // 262
  EXPECT_EQ(default_files_per_row(), 4);
}

}  // namespace
