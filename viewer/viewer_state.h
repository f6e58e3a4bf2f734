// State of the file viewer: the page of one viewing, and the search that
// outlives it.
#pragma once
#include <cstdint>

#include "tables/tables.h"

constexpr int kPageRows = 24;       // rows 1 to 24 show the file
constexpr int kSearchPlaces = 24;   // the search string's buffer, without its NUL
constexpr int kSearchMax = 22;      // the longest search string

struct ViewPage {
  char path[kMaxPathLen + 1];
  bool hex;                        // hexadecimal display
  bool shown;                      // rows 1 to 24 hold a page of the file (not scan rows)
  int64_t row_pos[kPageRows + 1];  // start of the line on each row (-1: blank); [0] unused
  int64_t next_pos;                // the line after row 24 (-1: none)
  int end_row;                     // the row of the file's last line when the page ends above row 24
};
extern ViewPage view_page;

struct ViewSearch {
  char text[kSearchPlaces + 1];  // upper case, without trailing blanks
  int length;
  int64_t last_match_line;  // the display line of the last match (-1: none yet)
  int64_t match_pos;        // the matched text to highlight (-1: none)
  int64_t match_window;     // the window's offset at the last match
  bool find_in_progress;
  bool scan_in_progress;
  bool no_match;
};
extern ViewSearch view_search;

// The largest window the viewer takes from the copy/view buffer (0: all of
// it); a smaller one makes the window slide more often.
extern uint32_t view_buffer_cap;

// Text is shown as Linux text (LF line ends, UTF-8) instead of DOS text;
// once switched, for every viewing of the run.
extern bool view_linux_text;

// The state of one viewing back to its start; the search string stays.
void reset_view_page();
// Everything back to its initial value, the search string included.
void reset_viewer_state();
