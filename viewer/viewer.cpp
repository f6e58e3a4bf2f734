// The viewer's opening, header row and key loop.
#include "viewer/viewer.h"

#include <cstring>

#include "screen/cursor_entry.h"
#include "dos/dos_services.h"
#include "platform/dos.h"
#include "screen/layout.h"
#include "screen/screen.h"
#include "ui/popup.h"
#include "dos/sprnt.h"
#include "viewer/find.h"
#include "viewer/view_lines.h"
#include "viewer/view_page.h"
#include "viewer/view_window.h"
#include "viewer/viewer_state.h"
#include "viewer/view_session.h"
#include "screen/screen_state.h"
#include "dos/dos_state.h"

namespace {

constexpr int kCols = 80;
constexpr int kPathCol = 28;
constexpr int kPathWidth = 42;
constexpr int kHelpCol = 69;
constexpr int kPageStep = 22;      // PgUp steps back 22 lines
constexpr int kPageKeep = 22;      // PgDn: the line on row 22 goes to row 1
constexpr int kEndLines = 12;      // End shows the file's last 12 lines
constexpr int kMatchRow = 3;       // after a failed search the last match returns to row 3
// The smallest window taken: halves of 256 bytes hold a line and a sync
// block together (the copy/view buffer is never smaller than 4096 bytes);
// Linux text, whose lines take up to four times the bytes, takes halves of
// 1200, which hold its longest line twice and a sync block of 512.
constexpr uint32_t kLeastWindow = 2 * 256 + 5;
constexpr uint32_t kLeastLinuxWindow = 2 * 1200 + 5;

// The window's size for this viewing.
uint32_t window_size() {
  uint32_t size = dos.copy_buffer_len;
  if (viewer.buffer_cap != 0 && viewer.buffer_cap < size) size = viewer.buffer_cap;
  const uint32_t least = viewer.linux_text ? kLeastLinuxWindow : kLeastWindow;
  if (size < least) size = least;
  return size;
}


void draw_header() {
  put_text(" VELK 1.4  VIEW   Filename:", 0, screen.attr_cursor, kCols);
  put_text(viewer.page.path, kPathCol, screen.attr_cursor, kPathWidth);
  put_text(" F1 - Help ", kHelpCol, screen.attr_cursor, 0);
}

void cannot_open(const char* path) {
  char text[kMaxPathLen + 40];
  sprnt(text, sizeof text, "Cannot open:\n  %s\n for View", path);
  popup_message(text);
}

// After a search that found nothing the window and page go back to the
// last match (on row 3), or to the file's start when there was none.
void back_to_last_match() {
  ViewSearch& s = viewer.search;
  s.no_match = false;
  int64_t top;
  if (s.last_match_line >= 0) {
    if (viewer.window.offset != s.match_window) window_load(s.match_window);
    int moved = 0;
    top = step_back(s.last_match_line, kMatchRow - 1, viewer.page.hex, &moved);
  } else {
    if (!viewer.window.at_start) window_load(0);
    top = first_line_pos(viewer.page.hex);
  }
  if (!viewer.page.shown || top != viewer.page.row_pos[1]) draw_page(top);
}

[[noreturn]] void operator_cancel() {
  file_close(viewer.window.handle);
  screen.clear_attr = 0x07;
  clear_screen();
  set_cursor(0, 0);
  dos_write_text("Operator cancel");
  dos_exit(1);
}

void toggle_hex() {
  int64_t top = page_top();
  // On the file's first line, hexadecimal rows start at its first byte (a
  // NUL there is stepped over only in text).
  if (!viewer.page.hex && top == first_line_pos(false)) top = 0;
  viewer.page.hex = !viewer.page.hex;
  // Text lines start where formatting from the file's start puts them.
  draw_page(viewer.page.hex ? top : line_holding(top, false, 0));
}

// DOS text and Linux text change places; the page is drawn again from the
// line that holds its first byte.
void toggle_linux_text() {
  const int64_t top = page_top();
  viewer.linux_text = !viewer.linux_text;
  ViewWindow& w = viewer.window;
  w.sync_mark = kNoPos;  // sync blocks are sized for the text's lines
  const uint32_t size = window_size();
  if (2 * w.half + 5 < static_cast<int64_t>(size)) {
    window_attach(w.handle, dos.copy_buffer, size);
    window_load(top);
  }
  if (!viewer.page.hex) draw_page(line_holding(top, false, 0));
}

}  // namespace

// The help lines of F1 in the viewer.
const char* const view_help[] = {
    "          HELP screen for File View",
    " ",
    "PgUp, PgDn      - Scroll by page",
    "Up, Down arrows - Scroll by line",
    "Home, End       - Top, Bottom of file",
    " ",
    " ESC to quit View or Abort a Find or Scan",
    " ",
    "   F  - Find, enter search string",
    "   A  - Find the next occurance",
    "   S  - Scan, enter search string",
    "         will show first 24 matches",
    "   H  - Toggle display in hexadecimal",
    " ",
    "      Case is ignored on searches",
    "      An embedded tilde (~) matches any character",
    " ",
    nullptr,
};

bool view_key(uint8_t key, uint8_t* pending) {
  ViewPage& pg = viewer.page;
  ViewSearch& s = viewer.search;
  if (s.no_match) back_to_last_match();
  if (key != 'S') s.scan_in_progress = false;
  if (key != 'F' && key != 'A' && key != 'S') s.find_in_progress = false;
  int moved = 0;
  switch (key) {
    case KEY_ESC:
    case KEY_F10:
      return false;
    case KEY_CTRL_C:
      operator_cancel();
    case KEY_UP:
      if (pg.shown) {
        const int64_t top = step_back(pg.row_pos[1], 1, pg.hex, &moved);
        if (moved > 0) draw_page(top);
      }
      break;
    case KEY_DOWN:
      if (pg.shown && pg.next_pos >= 0) draw_page(pg.row_pos[2]);
      break;
    case KEY_PGUP:
      if (pg.shown) {
        const int64_t top = step_back(pg.row_pos[1], kPageStep, pg.hex, &moved);
        if (moved > 0) draw_page(top);
      }
      break;
    case KEY_PGDN:
      if (pg.shown && pg.next_pos >= 0) draw_page(pg.row_pos[kPageKeep]);
      break;
    case KEY_HOME:
      // The file is read afresh: it may have changed since.
      window_load(0);
      draw_page(first_line_pos(pg.hex));
      break;
    case KEY_END:
      window_load_end();
      draw_page(step_back(window_data_end(), kEndLines, pg.hex, &moved));
      break;
    case KEY_F1:
      popup_lines(view_help);
      break;
    case 'F':
      find_command(true);
      break;
    case 'A':
      find_command(false);
      break;
    case 'S':
      *pending = scan_command();
      break;
    case 'H':
      toggle_hex();
      break;
    case 'U':
      toggle_linux_text();
      break;
    default:
      break;
  }
  return true;
}

namespace {

// A drive error met by a read is told once, and the viewing goes on.
void tell_page_drive_error() {
  if (!drive_error_recorded()) return;
  char text[80];
  popup_message(drive_error_text(text, sizeof text));
  clear_drive_error();
}

void view_loop() {
  uint8_t pending = 0;
  for (;;) {
    hide_cursor();
    uint8_t key = pending;
    pending = 0;
    if (key == 0) key = read_key();
    if (!view_key(dos_upper(key), &pending)) return;
    tell_page_drive_error();
    show_screen(0);
    hide_cursor();
  }
}

}  // namespace

bool view_open(const char* path) {
  reset_view_page();
  std::strncpy(viewer.page.path, path, kMaxPathLen);
  viewer.page.path[kMaxPathLen] = '\0';
  size_io_buffer();
  const uint32_t size = window_size();
  const int handle = file_open_read(viewer.page.path);
  if (handle >= 0) {
    window_attach(handle, dos.copy_buffer, size);
    if (window_load(0) >= 0) {
      draw_header();
      draw_page(first_line_pos(false));
      show_screen(0);
      hide_cursor();
      return true;
    }
    file_close(handle);
  }
  tell_page_drive_error();
  cannot_open(viewer.page.path);
  return false;
}

void view_close() { file_close(viewer.window.handle); }

void view_file(const char* path) {
  char full[kMaxPathLen + 1];
  if (path == nullptr) {
    if (screen.slot_cur == nullptr || !(screen.slot_cur->flags & SLOT_FILE)) {
      popup_message("Cannot View non-file");
      return;
    }
    path = entry_path(full);
  }
  if (!view_open(path)) return;
  view_loop();
  view_close();
}
