// State of the file viewer, with its initial values.
#include "viewer/viewer_state.h"

#include <cstring>

#include "viewer/view_window.h"

ViewPage view_page;
ViewSearch view_search;
ViewWindow view_window;
uint32_t view_buffer_cap = 0;
bool view_linux_text = false;

void reset_view_page() {
  std::memset(&view_page, 0, sizeof view_page);
  for (int64_t& p : view_page.row_pos) p = -1;
  view_page.next_pos = -1;
  view_search.last_match_line = -1;
  view_search.match_pos = -1;
  view_search.match_window = 0;
  view_search.find_in_progress = false;
  view_search.scan_in_progress = false;
  view_search.no_match = false;
}

void reset_viewer_state() {
  reset_view_page();
  std::memset(view_search.text, 0, sizeof view_search.text);
  view_search.length = 0;
  view_window = ViewWindow{};
  view_window.sync_mark = -1;
  view_buffer_cap = 0;
  view_linux_text = false;
}
