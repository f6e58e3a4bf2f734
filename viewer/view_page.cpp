// Drawing the viewer's page into the screen image.
#include "viewer/view_page.h"

#include "screen/screen.h"
#include "viewer/view_lines.h"
#include "viewer/view_window.h"
#include "viewer/viewer_state.h"
#include "screen/screen_state.h"

namespace {

constexpr int kCols = 80;
constexpr uint8_t kMatchAttr = 0x70;
constexpr int kColMap = 384;  // more than the bytes one line is given, in either text

constexpr int cell(int row, int col) { return 2 * (row * kCols + col); }

// Every byte goes into the screen image as its glyph.
void put_row(int row, const char line[kViewCols]) {
  for (int c = 0; c < kCols; ++c) {
    screen.screen_image[cell(row, c)] = static_cast<uint8_t>(line[c]);
    screen.screen_image[cell(row, c) + 1] = screen.attr_list;
  }
}

void mark(int row, int col) {
  if (col >= 0 && col < kCols) screen.screen_image[cell(row, col) + 1] = kMatchAttr;
}

// The matched characters on the row whose line starts at pos.
void highlight(int row, int64_t pos, const int16_t* col_of) {
  const ViewSearch& s = viewer.search;
  if (s.match_pos < 0) return;
  for (int k = 0; k < s.length; ++k) {
    const int64_t at = s.match_pos + k - pos;
    if (at < 0) continue;
    if (viewer.page.hex) {
      if (at >= kHexPerRow) continue;
      const int i = static_cast<int>(at);
      mark(row, hex_col(i));
      mark(row, hex_col(i) + 1);
      mark(row, kHexTextCol + i);
    } else if (at < kColMap && col_of[at] >= 0) {
      mark(row, col_of[at]);
    }
  }
}

}  // namespace

int64_t draw_row(int row, int64_t pos) {
  char line[kViewCols];
  int64_t next = kNoPos;
  if (pos >= 0) {
    next = line_at(pos, viewer.page.hex, line);
  } else {
    for (char& c : line) c = ' ';
  }
  put_row(row, line);
  return next;
}

void draw_page(int64_t top) {
  ViewPage& pg = viewer.page;
  pg.end_row = 0;
  int64_t pos = top;
  // A position at or past the file's end (a file that shrank) is no line.
  if (pos >= 0) {
    window_cover(pos, pos + 1);
    if (window_past_end(pos)) pos = kNoPos;
  }
  for (int row = 1; row <= kPageRows; ++row) {
    pg.row_pos[row] = pos;
    char line[kViewCols];
    int16_t col_of[kColMap];
    for (int16_t& c : col_of) c = -1;
    if (pos < 0) {
      for (char& c : line) c = ' ';
      put_row(row, line);
      continue;
    }
    const int64_t next = line_at(pos, pg.hex, line, col_of);
    put_row(row, line);
    highlight(row, pos, col_of);
    if (next < 0 && row < kPageRows) pg.end_row = row;
    pos = next;
  }
  pg.next_pos = pos;
  pg.shown = true;
}

int64_t page_top() {
  if (viewer.page.shown && viewer.page.row_pos[1] >= 0) return viewer.page.row_pos[1];
  return first_line_pos(viewer.page.hex);
}

int64_t line_after(int64_t pos) {
  char line[kViewCols];
  return pos < 0 ? kNoPos : line_at(pos, viewer.page.hex, line);
}
