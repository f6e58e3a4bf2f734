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

// Two places of the pattern that a match must show, chosen as the ones
// whose bytes are rarest in the text being searched: every candidate start
// is tested on both at once, and only where both agree is the whole pattern
// compared. A letter is matched in either case by setting its 0x20 bit.
struct Anchors {
  int at1, at2;       // places in the pattern (at2 == at1: one place only)
  uint8_t want1, want2;
  uint8_t fold1, fold2;  // 0x20 for a letter, else 0
};

uint8_t fold_of(uint8_t c) { return (c >= 'a' && c <= 'z') ? 0x20 : 0; }

// Byte counts of the window's text, taken from slices spread over it (the
// whole of a small window) so that counting costs little next to the scan.
void sample_counts(const uint8_t* buf, size_t n, uint32_t counts[256]) {
  constexpr size_t kSlices = 64, kSlice = 64;
  std::memset(counts, 0, 256 * sizeof counts[0]);
  if (n <= kSlices * kSlice) {
    for (size_t i = 0; i < n; ++i) ++counts[buf[i]];
    return;
  }
  const size_t step = (n - kSlice) / (kSlices - 1);
  for (size_t s = 0; s < kSlices; ++s) {
    const uint8_t* p = buf + s * step;
    for (size_t i = 0; i < kSlice; ++i) ++counts[p[i]];
  }
}

// The two rarest places of the pattern by the counts; a tilde between the
// first and last place matches anything and is never one of them.
Anchors choose_anchors(const char* pattern, int length, const uint32_t counts[256]) {
  uint32_t cost[kSearchPlaces];
  for (int k = 0; k < length; ++k) {
    const uint8_t c = lower(static_cast<uint8_t>(pattern[k]));
    if (c == '~' && k != 0 && k != length - 1) {
      cost[k] = UINT32_MAX;
      continue;
    }
    cost[k] = counts[c] + (fold_of(c) ? counts[c - 32] : 0);
  }
  int best = 0;
  for (int k = 1; k < length; ++k)
    if (cost[k] < cost[best]) best = k;
  // The second place holds another byte where the pattern has one: the
  // same byte again mostly stands where the first one does.
  const uint8_t first = lower(static_cast<uint8_t>(pattern[best]));
  int second = best;
  bool second_differs = false;
  for (int k = 0; k < length; ++k) {
    if (k == best || cost[k] == UINT32_MAX) continue;
    const bool differs = lower(static_cast<uint8_t>(pattern[k])) != first;
    if (second == best || (differs && !second_differs) ||
        (differs == second_differs && cost[k] < cost[second])) {
      second = k;
      second_differs = differs;
    }
  }
  Anchors a;
  a.at1 = best;
  a.at2 = second;
  a.want1 = lower(static_cast<uint8_t>(pattern[best]));
  a.want2 = lower(static_cast<uint8_t>(pattern[second]));
  a.fold1 = fold_of(a.want1);
  a.fold2 = fold_of(a.want2);
  return a;
}

using Bytes16 = uint8_t __attribute__((vector_size(16)));

inline Bytes16 load16(const uint8_t* p) {
  Bytes16 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// A bit for each of the 16 starts from p whose two anchor places hold the
// anchor bytes (bit i: the start p + i).
inline uint32_t candidates16(const uint8_t* p, const Anchors& a) {
  const Bytes16 m = ((load16(p + a.at1) | a.fold1) == a.want1) &
                    ((load16(p + a.at2) | a.fold2) == a.want2);
  uint64_t half[2];
  std::memcpy(half, &m, sizeof half);
  if ((half[0] | half[1]) == 0) return 0;
  uint32_t bits = 0;
  for (int i = 0; i < 16; ++i)
    if (m[i]) bits |= 1u << i;
  return bits;
}

inline bool anchors_hold(const uint8_t* p, const Anchors& a) {
  return static_cast<uint8_t>(p[a.at1] | a.fold1) == a.want1 &&
         static_cast<uint8_t>(p[a.at2] | a.fold2) == a.want2;
}

// The first start in [from, to) of buf where the pattern matches, or to.
// Every start whose anchors hold is tested in order, so the first match is
// the one a byte by byte pass finds. buf holds the pattern's length past
// every start before to.
size_t first_match(const uint8_t* buf, size_t from, size_t to, const char* pattern, int length,
                   const Anchors& a) {
  size_t i = from;
  for (; i + 16 <= to; i += 16) {
    uint32_t bits = candidates16(buf + i, a);
    while (bits) {
      const size_t at = i + static_cast<size_t>(__builtin_ctz(bits));
      if (pattern_matches(buf + at, pattern, length)) return at;
      bits &= bits - 1;
    }
  }
  for (; i < to; ++i)
    if (anchors_hold(buf + i, a) && pattern_matches(buf + i, pattern, length)) return i;
  return to;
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
  const int64_t span = len - 1;  // a match starting this near the data end runs past it
  int64_t pos = start;
  window_cover(pos, pos + 1);
  uint32_t counts[256];
  for (;;) {
    if (pos < w.offset || pos >= window_data_end()) break;
    const int64_t limit_pos = window_data_end() - span;
    if (limit_pos > pos) {
      // The anchors are chosen afresh for each window, from its own bytes.
      sample_counts(w.buf, static_cast<size_t>(w.length), counts);
      const Anchors anchors = choose_anchors(s.text, len, counts);
      const size_t from = static_cast<size_t>(pos - w.offset);
      const size_t to = static_cast<size_t>(limit_pos - w.offset);
      const size_t at = first_match(w.buf, from, to, s.text, len, anchors);
      if (at < to) return found(w.offset + static_cast<int64_t>(at));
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
    if (filled == kScanRows && key == 'S' && start >= 0) continue;
    return key;
  }
}
