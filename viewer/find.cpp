// Find, Find next and Scan over the viewer's window.
#include "viewer/find.h"

#include <cstring>

#include "platform/dos.h"
#include "screen/screen.h"
#include "ui/edit_line.h"
#include "ui/popup.h"
#include "ui/sprnt.h"
#include "viewer/view_lines.h"
#include "viewer/view_page.h"
#include "viewer/view_window.h"
#include "viewer/viewer_state.h"

namespace {

constexpr int kScanRows = 23;      // matching lines on one scan screen
constexpr int64_t kPollReach = 256;  // the keyboard is polled this near the data end
constexpr int kCols = 80;
constexpr int kMoreRow = 24;

const char kSearchPrompt[] = "Enter string for scan or find:\n   a tilde ~ acts like a ? wildcard";
const char kMoreText[] = "   [ more  perhaps,   press S to continue ]";
const char kScanHex[] = "Scan inoperative in Hex display";

uint8_t lower(uint8_t c) { return (c >= 'A' && c <= 'Z') ? static_cast<uint8_t>(c + 32) : c; }

void no_matches() {
  char text[64];
  sprnt(text, sizeof text, "No matches for:%s,", view_search.text);
  popup_message(text);
}

// The next occurrence of either byte from i before limit, or limit.
struct TwoByteScan {
  uint8_t a, b;
  size_t next_a = 0, next_b = 0;
  bool valid_a = false, valid_b = false;

  size_t find(const uint8_t* buf, size_t i, size_t limit) {
    if (!valid_a || next_a < i) {
      const void* p = i < limit ? std::memchr(buf + i, a, limit - i) : nullptr;
      next_a = p ? static_cast<size_t>(static_cast<const uint8_t*>(p) - buf) : limit;
      valid_a = true;
    }
    if (a == b) return next_a;
    if (!valid_b || next_b < i) {
      const void* p = i < limit ? std::memchr(buf + i, b, limit - i) : nullptr;
      next_b = p ? static_cast<size_t>(static_cast<const uint8_t*>(p) - buf) : limit;
      valid_b = true;
    }
    return next_a < next_b ? next_a : next_b;
  }
};

}  // namespace

int enter_search_string() {
  ViewSearch& s = view_search;
  char entry[kSearchPlaces + 1];
  std::memset(entry, ' ', kSearchPlaces);
  entry[kSearchPlaces] = '\0';
  std::memcpy(entry, s.text, static_cast<size_t>(s.length));
  edit_cursor = 0;
  search_entry_mode = 1;
  const uint8_t key = popup_input(kSearchPrompt, entry);
  search_entry_mode = 0;
  // Esc leaves the string as it was.
  if (key == KEY_NONE) return 0;
  int len = static_cast<int>(strnlen(entry, kSearchPlaces));
  if (len > kSearchMax) len = kSearchMax;
  while (len > 1 && entry[len - 1] == ' ') --len;
  std::memset(s.text, 0, sizeof s.text);
  std::memcpy(s.text, entry, static_cast<size_t>(len));
  s.length = len;
  return 1;
}

bool pattern_matches(const uint8_t* text, const char* pattern, int length) {
  for (int k = 0; k < length; ++k) {
    const uint8_t p = lower(static_cast<uint8_t>(pattern[k]));
    if (p == '~' && k != 0 && k != length - 1) continue;
    if (lower(text[k]) != p) return false;
  }
  return length > 0;
}

int64_t find_next_match(int64_t start) {
  ViewSearch& s = view_search;
  ViewWindow& w = view_window;
  const int len = s.length;
  if (len <= 0 || start < 0) {
    s.no_match = true;
    return -1;
  }
  const uint8_t first = lower(static_cast<uint8_t>(s.text[0]));
  TwoByteScan scan;
  scan.a = first;
  scan.b = (first >= 'a' && first <= 'z') ? static_cast<uint8_t>(first - 32) : first;
  int64_t pos = start;
  for (;;) {
    window_cover(pos, pos + kPollReach);
    if (pos < w.offset || pos >= window_data_end()) break;
    // Candidates end where the pattern still fits in the data, or, while the
    // window does not hold the file's end, 256 bytes before the data end.
    const int64_t limit_pos = w.holds_end ? window_data_end() - len + 1 : window_data_end() - kPollReach;
    if (limit_pos > pos) {
      const size_t limit = static_cast<size_t>(limit_pos - w.offset);
      scan.valid_a = scan.valid_b = false;
      for (size_t i = static_cast<size_t>(pos - w.offset);;) {
        const size_t c = scan.find(w.buf, i, limit);
        if (c >= limit) break;
        if (pattern_matches(w.buf + c, s.text, len)) {
          const int64_t at = w.offset + static_cast<int64_t>(c);
          s.match_pos = at;
          s.last_match_line = line_holding(at, view_page.hex, page_top());
          s.match_window = w.offset;
          return s.last_match_line;
        }
        i = c + 1;
      }
      pos = limit_pos;
    }
    if (w.holds_end) break;
    // Once per slide: Esc stops the search, other keys are thrown away.
    if (poll_key() == KEY_ESC) break;
    window_slide_forward();
  }
  s.no_match = true;
  return -1;
}

void find_command(bool ask) {
  ViewSearch& s = view_search;
  // A before any string was entered asks for one, as F does.
  if (ask || s.length == 0) {
    if (!enter_search_string()) return;
  }
  int64_t start;
  if (s.find_in_progress && s.last_match_line >= 0) {
    start = line_after(s.last_match_line);
  } else {
    start = page_top();
    s.find_in_progress = true;
  }
  const int64_t line = find_next_match(start);
  if (line < 0) {
    s.no_match = true;
    no_matches();
    s.find_in_progress = false;
    return;
  }
  int moved = 0;
  draw_page(step_back(line, 1, view_page.hex, &moved));
}

uint8_t scan_command() {
  ViewSearch& s = view_search;
  if (view_page.hex) {
    popup_message(kScanHex);
    return 0;
  }
  if (!enter_search_string()) return 0;
  int64_t start;
  if (s.scan_in_progress && s.last_match_line >= 0) {
    start = line_after(s.last_match_line);
  } else {
    start = page_top();
    s.scan_in_progress = true;
  }
  const int64_t saved_top = page_top();
  const bool had_page = view_page.shown;
  for (bool first_screen = true;; first_screen = false) {
    int filled = 0;
    const int64_t keep_match = s.match_pos;
    s.match_pos = -1;  // scan rows are drawn without highlight
    while (filled < kScanRows && start >= 0) {
      const int64_t line = find_next_match(start);
      if (line < 0) break;
      if (filled == 0) clear_rows(1);
      start = draw_row(1 + filled, line);
      ++filled;
    }
    if (filled == 0) {
      s.match_pos = keep_match;
      // Nothing found: the page stays, or the last scan screen does.
      if (first_screen && had_page) draw_page(saved_top);
      s.no_match = true;
      show_screen(0);
      no_matches();
      s.find_in_progress = false;
      return 0;
    }
    view_page.shown = false;
    if (filled == kScanRows) put_text(kMoreText, kMoreRow * kCols, attr_list, 0);
    show_screen(0);
    hide_cursor();
    const uint8_t key = dos_upper(read_key());
    if (filled == kScanRows && key == 'S' && start >= 0) continue;
    return key;
  }
}
