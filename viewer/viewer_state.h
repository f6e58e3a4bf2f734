// State of the file viewer: the page of one viewing, and the search that
// outlives it.
#pragma once
#include <cstdint>

#include "tables/tables.h"

constexpr int kPageRows = 24;       // rows 1 to 24 show the file
constexpr int kSearchPlaces = 24;   // the search string's buffer, without its NUL
constexpr int kSearchMax = 22;      // the longest search string
// No position in the file: a blank row, no line after, no match, no sync
// point asked about.
constexpr int64_t kNoPos = -1;

struct ViewPage {
  char path[kMaxPathLen + 1];
  bool hex;                        // hexadecimal display
  bool shown;                      // rows 1 to 24 hold a page of the file (not scan rows)
  int64_t row_pos[kPageRows + 1];  // start of the line on each row (kNoPos: blank); [0] unused
  int64_t next_pos;                // the line after row 24 (kNoPos: none)
  int end_row;                     // the row of the file's last line when the page ends above row 24
};

struct ViewSearch {
  char text[kSearchPlaces + 1];  // upper case, without trailing blanks
  int length;
  int64_t last_match_line;  // the display line of the last match (kNoPos: none yet)
  int64_t match_pos;        // the matched text to highlight (kNoPos: none)
  int64_t match_window;     // the window's offset at the last match
  bool find_in_progress;
  bool scan_in_progress;
  bool no_match;
};

// The viewer's window on its file (viewer/view_window.h).
struct ViewWindow {
  int handle;         // the viewed file, open for reading
  uint8_t* buf;       // the window's first byte; end marks follow the data
  int64_t half;       // H: bytes of one half; the window is 2H
  int64_t offset;     // file offset of buf[0], a multiple of H
  int64_t length;     // valid bytes from buf[0] (the data end is offset + length)
  bool at_start;      // the window begins at offset 0
  bool holds_end;     // the last read came short: the file ends at the data end
  int64_t sync_mark;  // the last sync point asked about (kNoPos: none)
  bool sync_answer;   // its answer
};

struct ViewerState {
  ViewPage page;
  ViewSearch search;
  ViewWindow window;
  // The largest window the viewer takes from the copy/view buffer (0: all
  // of it); a smaller one makes the window slide more often.
  uint32_t buffer_cap;
  // Text is shown as Linux text (LF line ends, UTF-8) instead of DOS text;
  // once switched, for every viewing of the run.
  bool linux_text;
};
extern ViewerState viewer;

// The state of one viewing back to its start; the search string stays.
void reset_view_page();
// Everything back to its initial value, the search string included.
void reset_viewer_state();
