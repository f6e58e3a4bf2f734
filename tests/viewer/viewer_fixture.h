// A headless PC with drive C over a temporary directory, for viewing files
// written there with exact bytes, and the rows of the screen image.
#pragma once
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "support/drives_fixture.h"
#include "platform/headless.h"
#include "screen/screen.h"
#include "support/bios_keys.h"
#include "viewer/view_format.h"
#include "viewer/view_session.h"
#include "viewer/viewer_state.h"
#include "screen/screen_state.h"

class ViewerTest : public ::testing::Test {
 protected:
  TempDir c;
  void SetUp() override {
    ASSERT_EQ(start_drives("C=" + c.path, c.path), 0);
    get_video_mode();
    reset_viewer_state();
  }
  void TearDown() override {
    remove_critical_hook();
    reset_viewer_state();
  }
  // Writes the file and opens it in the viewer (window of at most cap bytes,
  // 0 for the whole buffer).
  void open(const std::string& name, const std::string& bytes, uint32_t cap = 0) {
    write_host_file(c.sub(name), bytes);
    viewer.buffer_cap = cap;
    std::string dos = "C:\\" + name;
    for (char& ch : dos) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    ASSERT_TRUE(view_open(dos.c_str()));
  }
  static void key(uint8_t k) {
    uint8_t pending = 0;
    EXPECT_TRUE(view_key(k, &pending));
  }
  // Row r of the screen image, trailing blanks left off.
  static std::string row(int r) {
    std::string s;
    for (int col = 0; col < 80; ++col) s += static_cast<char>(screen.screen_image[2 * (r * 80 + col)]);
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }
  static uint8_t attr(int r, int col) { return screen.screen_image[2 * (r * 80 + col) + 1]; }
  // Rows 1 to 24.
  static std::vector<std::string> page() {
    std::vector<std::string> rows;
    for (int r = 1; r <= 24; ++r) rows.push_back(row(r));
    return rows;
  }
};

inline void push(BiosKey k) { headless_push_key(k.scan, k.ch); }

// The display lines of a file as formatting from its start gives them (for
// files whose lines are shorter than a sync block).
inline std::vector<std::string> display_lines(const std::string& bytes,
                                              std::vector<int64_t>* starts = nullptr) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < bytes.size()) {
    char out[kViewCols];
    const int taken = format_text_line(reinterpret_cast<const uint8_t*>(bytes.data()) + pos,
                                       static_cast<int>(bytes.size() - pos), out);
    std::string s(out, kViewCols);
    s.erase(s.find_last_not_of(' ') + 1);
    lines.push_back(s);
    if (starts) starts->push_back(static_cast<int64_t>(pos));
    pos += static_cast<size_t>(taken);
  }
  return lines;
}
