// The viewed file as a file: positions past 4 GB, a file that shrinks or
// grows while it is viewed, files that cannot be opened, and the entry
// under the cursor.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "fileops/file_command.h"
#include "screen/layout.h"
#include "viewer/view_window.h"
#include "viewer/viewer.h"
#include "viewer_fixture.h"
#include "screen/screen_state.h"
#include "viewer/viewer_state.h"

namespace {

constexpr int64_t kFourGB = int64_t{1} << 32;

// A sparse host file of size bytes with text written at the given offsets.
void sparse_file(const std::string& path, int64_t size,
                 const std::vector<std::pair<int64_t, std::string>>& parts) {
  int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, size), 0);
  for (const auto& [at, text] : parts) {
    ASSERT_EQ(::pwrite(fd, text.data(), text.size(), at), static_cast<ssize_t>(text.size()));
  }
  ::close(fd);
}

std::string numbered(int from, int to) {
  std::string s;
  for (int i = from; i <= to; ++i) s += "line " + std::to_string(i) + "\n";
  return s;
}

// Lines 1 to 40 end exactly at the 4 GB boundary, lines 41 to 80 follow
// it; the file ends with them, at more than 4 GB.
class PastFourGB : public ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    const std::string before = numbered(1, 40), after = numbered(41, 80);
    sparse_file(c.sub("big.dat"), kFourGB + static_cast<int64_t>(after.size()),
                {{kFourGB - static_cast<int64_t>(before.size()), before}, {kFourGB, after}});
    viewer.buffer_cap = 2600;
    ASSERT_TRUE(view_open("C:\\BIG.DAT"));
  }
  void TearDown() override {
    view_close();
    ViewerTest::TearDown();
  }
};

TEST_F(PastFourGB, EndShowsTheLastLinesAndPagingBackCrossesTheBoundary) {
  key(KEY_END);
  EXPECT_GT(viewer.window.offset, kFourGB - 2600);
  EXPECT_EQ(row(1), "line 69");
  EXPECT_EQ(row(12), "line 80");
  key(KEY_PGUP);
  EXPECT_EQ(row(1), "line 47");
  key(KEY_PGUP);
  EXPECT_EQ(row(1), "line 25");
  EXPECT_EQ(row(24), "line 48");
  EXPECT_LT(viewer.page.row_pos[1], kFourGB);
  key(KEY_PGDN);
  EXPECT_EQ(row(1), "line 46");
  key(KEY_END);
  EXPECT_EQ(row(12), "line 80");
}

TEST_F(PastFourGB, FindAndFindNextBeyondTheBoundary) {
  key(KEY_END);
  key(KEY_PGUP);
  key(KEY_PGUP);  // lines 25 to 48: the first "line 7" from here is line 70
  headless_push_pause();
  headless_push_text("LINE 7");
  push(kEnter);
  key('F');
  EXPECT_EQ(row(1), "line 69");
  EXPECT_EQ(row(2), "line 70");
  EXPECT_GT(viewer.search.match_pos, kFourGB);
  for (int col = 0; col < 6; ++col) EXPECT_EQ(attr(2, col), 0x70) << col;
  EXPECT_EQ(attr(2, 6), screen.attr_list);
  key('A');
  EXPECT_EQ(row(2), "line 71");
}

// A file that shrinks while it is viewed: End and Home take its size
// afresh, and no byte from beyond its end is shown.
TEST_F(ViewerTest, AFileThatShrinksOrGrowsWhileViewed) {
  open("log.txt", numbered(1, 3000), 2600);
  key(KEY_END);
  EXPECT_EQ(row(12), "line 3000");
  ASSERT_EQ(::truncate(c.sub("log.txt").c_str(), static_cast<off_t>(numbered(1, 30).size())), 0);
  key(KEY_PGUP);  // the page moves back through a window that changed under it
  key(KEY_END);
  EXPECT_EQ(row(1), "line 19");
  EXPECT_EQ(row(12), "line 30");
  for (int r = 13; r <= 24; ++r) EXPECT_EQ(row(r), "") << r;
  key(KEY_PGDN);
  key(KEY_DOWN);
  EXPECT_EQ(row(12), "line 30");
  // It grows again: End shows the new end.
  write_host_file(c.sub("log.txt"), numbered(1, 50));
  key(KEY_END);
  EXPECT_EQ(row(12), "line 50");
  key(KEY_HOME);
  EXPECT_EQ(row(1), "line 1");
  view_close();
}

TEST_F(ViewerTest, AFileEmptiedWhileViewedShowsAnEmptyPage) {
  open("gone.txt", numbered(1, 3000), 2600);
  key(KEY_PGDN);
  ASSERT_EQ(::truncate(c.sub("gone.txt").c_str(), 0), 0);
  for (uint8_t k : {KEY_PGDN, KEY_DOWN, KEY_UP, KEY_PGUP, KEY_END, KEY_HOME}) key(k);
  for (int r = 1; r <= 24; ++r) EXPECT_EQ(row(r), "") << r;
  view_close();
}

// The popup on the display while it waits for its key.
std::string popup_after(const std::function<void()>& action) {
  try {
    action();
  } catch (const KeysExhausted&) {
    return screen_text();
  }
  return "";
}

TEST_F(ViewerTest, FilesThatCannotBeOpened) {
  write_host_file(c.sub("locked.txt"), "secret");
  ::chmod(c.sub("locked.txt").c_str(), 0);
  ASSERT_EQ(::mkfifo(c.sub("pipe").c_str(), 0644), 0);
  struct Case {
    const char* path;
    const char* what;
  } cases[] = {
      {"C:\\MISSING.TXT", "a file removed after the list was read"},
      {"C:\\PIPE", "a FIFO, which must not block"},
  };
  for (const Case& k : cases) {
    const std::string shown = popup_after([&] { view_file(k.path); });
    EXPECT_NE(shown.find("Cannot open:"), std::string::npos) << k.what;
    EXPECT_NE(shown.find(std::string("  ") + k.path), std::string::npos) << k.what;
    EXPECT_NE(shown.find(" for View"), std::string::npos) << k.what;
  }
  if (::geteuid() != 0) {
    const std::string shown = popup_after([&] { view_file("C:\\LOCKED.TXT"); });
    EXPECT_NE(shown.find("Cannot open:"), std::string::npos);
  }
}

TEST_F(ViewerTest, ViewOnANonFileEntry) {
  ScreenSlot header{};
  header.flags = SLOT_HEADER;
  screen.slot_cur = &header;
  const std::string shown = popup_after([] { view_file(nullptr); });
  EXPECT_NE(shown.find("Cannot View non-file"), std::string::npos);
  screen.slot_cur = nullptr;
}

}  // namespace
