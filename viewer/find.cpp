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

// How common a byte is in text, roughly: the anchor of a search is the
// pattern's byte with the lowest rank.
int byte_rank(uint8_t c) {
  static const char kByFrequency[] = "etaoinshrdlcumwfgypbvkjxqz";
  if (c == ' ') return 100;
  if (c >= 'a' && c <= 'z') return 40 + 2 * static_cast<int>(26 - (std::strchr(kByFrequency, c) - kByFrequency));
  if (c >= '0' && c <= '9') return 30;
  return 5;
}

int anchor_index(const char* pattern, int length) {
  int best = 0;
  int best_rank = 1000;
  for (int k = 0; k < length; ++k) {
    const uint8_t c = lower(static_cast<uint8_t>(pattern[k]));
    if (c == '~' && k != 0 && k != length - 1) continue;  // matches anything
    const int rank = byte_rank(c);
    if (rank < best_rank) {
      best_rank = rank;
      best = k;
    }
  }
  return best;
}

// Records the match at pos for the page; the display line that holds it.
int64_t found(int64_t pos) {
  ViewSearch& s = view_search;
  s.match_pos = pos;
  s.last_match_line = line_holding(pos, view_page.hex, page_top());
  s.match_window = view_window.offset;
  return s.last_match_line;
}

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
  // The scan looks for the pattern's rarest byte (both cases of a letter)
  // and tests the whole pattern where it occurs: the same first match as a
  // byte by byte pass, with far fewer places tested.
  const int anchor = anchor_index(s.text, len);
  const uint8_t a = lower(static_cast<uint8_t>(s.text[anchor]));
  TwoByteScan scan;
  scan.a = a;
  scan.b = (a >= 'a' && a <= 'z') ? static_cast<uint8_t>(a - 32) : a;
  const int64_t span = len - 1;  // a match starting this near the data end runs past it
  int64_t pos = start;
  window_cover(pos, pos + 1);
  for (;;) {
    if (pos < w.offset || pos >= window_data_end()) break;
    const int64_t limit_pos = window_data_end() - span;
    if (limit_pos > pos) {
      // Match starts from pos to limit_pos: their anchors lie anchor bytes on.
      const size_t first = static_cast<size_t>(pos - w.offset) + static_cast<size_t>(anchor);
      const size_t limit = static_cast<size_t>(limit_pos - w.offset) + static_cast<size_t>(anchor);
      scan.valid_a = scan.valid_b = false;
      for (size_t i = first;;) {
        const size_t c = scan.find(w.buf, i, limit);
        if (c >= limit) break;
        const size_t at = c - static_cast<size_t>(anchor);
        if (pattern_matches(w.buf + at, s.text, len)) return found(w.offset + static_cast<int64_t>(at));
        i = c + 1;
      }
      pos = limit_pos;
    }
    if (w.holds_end) break;
    // The next window follows this one; the starts left over are tested on
    // the bytes of both, joined.
    uint8_t joined[2 * kSearchPlaces];
    const int64_t left = window_data_end() - pos;
    std::memcpy(joined, w.buf + (pos - w.offset), static_cast<size_t>(left));
    const int64_t left_from = pos;
    // Once per window: Esc stops the search, other keys are thrown away.
    if (poll_key() == KEY_ESC) break;
    window_load(window_data_end());
    const int64_t more = w.length < span ? w.length : span;
    std::memcpy(joined + left, w.buf, static_cast<size_t>(more));
    for (int64_t i = 0; i < left && i + len <= left + more; ++i) {
      if (pattern_matches(joined + i, s.text, len)) return found(left_from + i);
    }
    pos = w.offset;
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
    // A full screen goes on with S even when its last row was the file's
    // last line: the next screen then finds nothing and says so.
    if (filled == kScanRows && key == 'S') continue;
    return key;
  }
}
