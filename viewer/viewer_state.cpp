// State of the file viewer, with its initial values.
#include "viewer/viewer_state.h"

#include <cstring>


ViewerState viewer;

void reset_view_page() {
  std::memset(&viewer.page, 0, sizeof viewer.page);
  // Offset 0 is a real place in the file, so the zeros left by memset would not mark the rows as
  // blank.
  for (int64_t& p : viewer.page.row_pos) p = kNoPos;
  viewer.page.next_pos = kNoPos;
  viewer.search.last_match_line = kNoPos;
  viewer.search.match_pos = kNoPos;
  viewer.search.match_window = 0;
  viewer.search.find_in_progress = false;
  viewer.search.scan_in_progress = false;
  viewer.search.no_match = false;
}

void reset_viewer_state() {
  reset_view_page();
  std::memset(viewer.search.text, 0, sizeof viewer.search.text);
  viewer.search.length = 0;
  viewer.window = ViewWindow{};
  // Must follow the assignment above, which zeroes the mark and would make offset 0 look already
  // asked about, with answer false.
  viewer.window.sync_mark = kNoPos;
  viewer.buffer_cap = 0;
  viewer.linux_text = false;
}
