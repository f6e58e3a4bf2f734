// Find, Find next and Scan over the viewer's window.
#include "viewer/find.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "dos/dos_services.h"
#include "platform/dos.h"
#include "screen/screen.h"
#include "ui/edit_line.h"
#include "ui/popup.h"
#include "dos/sprnt.h"
#include "viewer/view_lines.h"
#include "viewer/view_page.h"
#include "viewer/view_window.h"
#include "viewer/viewer_state.h"
#include "screen/screen_state.h"
#include "ui/ui_state.h"

namespace {

constexpr int kScanRows = 23;      // matching lines on one scan screen
constexpr int kCols = 80;
constexpr int kMoreRow = 24;

const char kSearchPrompt[] = "Enter string for scan or find:\n   a tilde ~ acts like a ? wildcard";
const char kMoreText[] = "   [ more  perhaps,   press S to continue ]";
const char kScanHex[] = "Scan inoperative in Hex display";

void no_matches() {
  char text[64];
  sprnt(text, sizeof text, "No matches for:%s,", viewer.search.text);
  popup_message(text);
}

// Two places of the pattern that a match must show, chosen by how rare
// their bytes are in the text being searched: candidate starts are those
// where both places hold their bytes, and only there is the whole pattern
// compared. A letter is matched in either case by setting its 0x20 bit.
struct Anchors {
  int at1, at2;          // places in the pattern (at2 == at1: one place only)
  uint8_t want1, want2;  // their bytes, letters in lower case
  uint8_t fold1, fold2;  // 0x20 for a letter, else 0
  bool sparse;           // want1 is rare enough to be looked for alone
};

uint8_t fold_of(uint8_t c) { return (c >= 'a' && c <= 'z') ? 0x20 : 0; }

constexpr size_t kSlices = 64, kSlice = 64;

// The sample of n bytes of text that the anchors are chosen from: slices
// spread over it (all of a short text), so that looking costs little next
// to the scan. Slices at even steps would meet text of fixed-length lines
// at one place of the line each time (a step of 52 lines of 80 bytes, say)
// and miss the bytes of the rest: each is moved on by a different amount.
struct Sample {
  size_t n, step;
  size_t slices() const { return n <= 2 * kSlices * kSlice ? 1 : kSlices; }
  size_t length() const { return n <= 2 * kSlices * kSlice ? n : kSlice; }
  size_t start(size_t s) const {
    if (n <= 2 * kSlices * kSlice) return 0;
    return s * step + (static_cast<uint32_t>(s) * 2654435761u >> 26) % kSlice;
  }
};

Sample sample_of(size_t n) {
  return Sample{n, n > 2 * kSlice ? (n - 2 * kSlice) / (kSlices - 1) : 0};
}

// Byte counts of the sample; the number of bytes counted.
size_t sample_counts(const uint8_t* buf, const Sample& sm, uint32_t counts[256]) {
  std::memset(counts, 0, 256 * sizeof counts[0]);
  for (size_t s = 0; s < sm.slices(); ++s) {
    const uint8_t* p = buf + sm.start(s);
    for (size_t i = 0; i < sm.length(); ++i) ++counts[p[i]];
  }
  return sm.slices() * sm.length();
}

// The first place is the pattern's rarest byte by the counts. The second
// is a rare one too, but as far from the first as such a byte lies:
// bytes close together in a string tend to stand together in the text as
// well (the letters of one word), so near places filter little. A tilde
// between the first and last place matches anything and is never chosen.
Anchors choose_anchors(const char* pattern, int length, const uint32_t counts[256],
                       size_t counted) {
  constexpr uint32_t kNone = UINT32_MAX;
  uint32_t cost[kSearchPlaces] = {};
  uint8_t byte[kSearchPlaces] = {};
  for (int k = 0; k < length; ++k) {
    byte[k] = dos_lower(static_cast<uint8_t>(pattern[k]));
    const bool any = byte[k] == '~' && k != 0 && k != length - 1;
    cost[k] = any ? kNone : counts[byte[k]] + (fold_of(byte[k]) ? counts[byte[k] - 32] : 0);
  }
  int best = 0;
  for (int k = 1; k < length; ++k)
    if (cost[k] < cost[best]) best = k;
  // Among the other places, those of another byte are preferred (the same
  // byte again mostly stands where the first one does).
  int second = best;
  for (int pass = 0; pass < 2 && second == best; ++pass) {
    uint32_t floor = kNone;
    for (int k = 0; k < length; ++k)
      if (k != best && cost[k] != kNone && (pass == 1 || byte[k] != byte[best]) && cost[k] < floor)
        floor = cost[k];
    if (floor == kNone) continue;
    const uint32_t rare_enough = floor * 2 + 2;
    int far = -1;
    for (int k = 0; k < length; ++k) {
      if (k == best || cost[k] > rare_enough || (pass == 0 && byte[k] == byte[best])) continue;
      const int d = k > best ? k - best : best - k;
      if (far < 0 || d > (far > best ? far - best : best - far)) far = k;
    }
    if (far >= 0) second = far;
  }
  Anchors a;
  a.at1 = best;
  a.at2 = second;
  a.want1 = byte[best];
  a.want2 = byte[second];
  a.fold1 = fold_of(a.want1);
  a.fold2 = fold_of(a.want2);
  // At most about one in 1 KB: each occurrence is found with memchr.
  a.sparse = static_cast<size_t>(cost[best]) * 1024 <= counted;
  return a;
}

inline bool anchors_hold(const uint8_t* p, const Anchors& a) {
  return static_cast<uint8_t>(p[a.at1] | a.fold1) == a.want1 &&
         static_cast<uint8_t>(p[a.at2] | a.fold2) == a.want2;
}

// Bytes of a text stand together (the letters of a word, the fields of
// lines of one format): the second anchor is taken where the sample shows
// the first anchor's byte least often joined by the pattern's byte, so
// that the two filter apart. Ties keep the place chosen from the counts.
void second_by_sample(const uint8_t* buf, size_t n, const Sample& sm, const char* pattern,
                      int length, Anchors* a) {
  uint32_t joined[kSearchPlaces] = {};
  uint32_t firsts = 0;
  for (size_t s = 0; s < sm.slices(); ++s) {
    const size_t from = sm.start(s);
    for (size_t j = from; j < from + sm.length(); ++j) {
      if (static_cast<uint8_t>(buf[j] | a->fold1) != a->want1 || j < static_cast<size_t>(a->at1))
        continue;
      const size_t start = j - static_cast<size_t>(a->at1);
      if (start + static_cast<size_t>(length) > n) continue;
      ++firsts;
      for (int k = 0; k < length; ++k) {
        const uint8_t c = dos_lower(static_cast<uint8_t>(pattern[k]));
        if (dos_lower(buf[start + static_cast<size_t>(k)]) == c) ++joined[k];
      }
    }
  }
  if (firsts < 4) return;  // too few to tell
  int best = a->at2;
  for (int k = 0; k < length; ++k) {
    const uint8_t c = dos_lower(static_cast<uint8_t>(pattern[k]));
    if (k == a->at1 || (c == '~' && k != 0 && k != length - 1)) continue;
    if (joined[k] < joined[best]) best = k;
  }
  a->at2 = best;
  a->want2 = dos_lower(static_cast<uint8_t>(pattern[best]));
  a->fold2 = fold_of(a->want2);
}

using Bytes16 = uint8_t __attribute__((vector_size(16)));

inline Bytes16 load16(const uint8_t* p) {
  Bytes16 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// A bit for each start whose byte in m is not zero (bit i: byte i).
inline uint32_t bits_of(Bytes16 m) {
#if defined(__SSE2__)
  __m128i v;
  std::memcpy(&v, &m, sizeof v);
  return static_cast<uint32_t>(_mm_movemask_epi8(v));
#else
  uint64_t half[2];
  std::memcpy(half, &m, sizeof half);
  if ((half[0] | half[1]) == 0) return 0;
  uint32_t bits = 0;
  for (int i = 0; i < 16; ++i)
    if (m[i]) bits |= 1u << i;
  return bits;
#endif
}

// The first start in [from, to) where the pattern matches, or to, testing
// 32 starts at a time on both anchors.
size_t scan_dense(const uint8_t* buf, size_t from, size_t to, const char* pattern, int length,
                  const Anchors& a) {
  Bytes16 want1, want2, fold1, fold2;
  for (int i = 0; i < 16; ++i) {
    want1[i] = a.want1;
    want2[i] = a.want2;
    fold1[i] = a.fold1;
    fold2[i] = a.fold2;
  }
  const uint8_t* p1 = buf + a.at1;
  const uint8_t* p2 = buf + a.at2;
  size_t i = from;
  for (; i + 32 <= to; i += 32) {
    const Bytes16 lo = ((load16(p1 + i) | fold1) == want1) & ((load16(p2 + i) | fold2) == want2);
    const Bytes16 hi =
        ((load16(p1 + i + 16) | fold1) == want1) & ((load16(p2 + i + 16) | fold2) == want2);
    uint32_t bits = bits_of(lo | hi);
    if (bits == 0) continue;
    bits = bits_of(lo) | (bits_of(hi) << 16);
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

// The next place from i before limit of either case of the first anchor's
// byte, or limit.
size_t next_anchor(const uint8_t* buf, size_t i, size_t limit, const Anchors& a) {
  if (i >= limit) return limit;
  const void* p = std::memchr(buf + i, a.want1, limit - i);
  size_t next = p ? static_cast<size_t>(static_cast<const uint8_t*>(p) - buf) : limit;
  if (a.fold1 && next > i) {
    const void* q = std::memchr(buf + i, a.want1 - 32, next - i);
    if (q) next = static_cast<size_t>(static_cast<const uint8_t*>(q) - buf);
  }
  return next;
}

// The first start in [from, to) where the pattern matches, or to. Every
// start whose anchors hold is tested in order, so the first match is the
// one a byte by byte pass finds. buf holds the pattern's length past every
// start before to.
size_t first_match(const uint8_t* buf, size_t from, size_t to, const char* pattern, int length,
                   const Anchors& a) {
  if (!a.sparse) return scan_dense(buf, from, to, pattern, length, a);
  // A rare first anchor is looked for alone; should it prove common here
  // after all, the rest goes through the two-anchor scan.
  const size_t end = to + static_cast<size_t>(a.at1);
  size_t hits = 0;
  for (size_t i = from + static_cast<size_t>(a.at1);;) {
    const size_t c = next_anchor(buf, i, end, a);
    if (c >= end) return to;
    const size_t at = c - static_cast<size_t>(a.at1);
    if (anchors_hold(buf + at, a) && pattern_matches(buf + at, pattern, length)) return at;
    i = c + 1;
    if (++hits > 64 + (i - from) / 512) return scan_dense(buf, at + 1, to, pattern, length, a);
  }
}

constexpr size_t kNoMatch = SIZE_MAX;
// The bytes a search reads at a time, past the window it started in.
constexpr int64_t kSearchPart = 256 * 1024;

// The first match among the starts [from, to) of buf (which holds the
// pattern's length past each of them), or kNoMatch; the anchors are chosen
// from these bytes.
size_t search_part(const uint8_t* buf, size_t from, size_t to, uint32_t counts[256]) {
  const ViewSearch& s = viewer.search;
  const size_t span = static_cast<size_t>(s.length - 1);
  const size_t n = to - from + span;
  const Sample sample = sample_of(n);
  const size_t counted = sample_counts(buf + from, sample, counts);
  Anchors anchors = choose_anchors(s.text, s.length, counts, counted);
  if (anchors.at2 != anchors.at1 && !anchors.sparse)
    second_by_sample(buf + from, n, sample, s.text, s.length, &anchors);
  const size_t at = first_match(buf, from, to, s.text, s.length, anchors);
  return at < to ? at : kNoMatch;
}

// Records the match at pos for the page; the display line that holds it.
int64_t found(int64_t pos) {
  ViewSearch& s = viewer.search;
  s.match_pos = pos;
  s.last_match_line = line_holding(pos, viewer.page.hex, page_top());
  s.match_window = viewer.window.offset;
  return s.last_match_line;
}

}  // namespace

bool enter_search_string() {
  ViewSearch& s = viewer.search;
  char entry[kSearchPlaces + 1];
  std::memset(entry, ' ', kSearchPlaces);
  entry[kSearchPlaces] = '\0';
  std::memcpy(entry, s.text, static_cast<size_t>(s.length));
  ui.edit_cursor = 0;
  ui.search_entry_mode = 1;
  const uint8_t key = popup_input(kSearchPrompt, entry);
  ui.search_entry_mode = 0;
  // Esc leaves the string as it was.
  if (key == KEY_NONE) return false;
  int len = static_cast<int>(strnlen(entry, kSearchPlaces));
  if (len > kSearchMax) len = kSearchMax;
  while (len > 1 && entry[len - 1] == ' ') --len;
  std::memset(s.text, 0, sizeof s.text);
  std::memcpy(s.text, entry, static_cast<size_t>(len));
  s.length = len;
  return true;
}

bool pattern_matches(const uint8_t* text, const char* pattern, int length) {
  for (int k = 0; k < length; ++k) {
    const uint8_t p = dos_lower(static_cast<uint8_t>(pattern[k]));
    if (p == '~' && k != 0 && k != length - 1) continue;
    if (dos_lower(text[k]) != p) return false;
  }
  return length > 0;
}

int64_t find_next_match(int64_t start) {
  ViewSearch& s = viewer.search;
  ViewWindow& w = viewer.window;
  const int len = s.length;
  if (len <= 0 || start < 0) {
    s.no_match = true;
    return kNoPos;
  }
  const int64_t span = len - 1;  // a match starting this near the data end runs past it
  int64_t pos = start;
  window_cover(pos, pos + 1);
  if (pos < w.offset || pos >= window_data_end()) {
    s.no_match = true;
    return kNoPos;
  }
  uint32_t counts[256];
  // The window as it stands first.
  const int64_t limit_pos = window_data_end() - span;
  if (limit_pos > pos) {
    const size_t at = search_part(w.buf, static_cast<size_t>(pos - w.offset),
                                  static_cast<size_t>(limit_pos - w.offset), counts);
    if (at != kNoMatch) return found(w.offset + static_cast<int64_t>(at));
    pos = limit_pos;
  }
  if (w.holds_end) {
    s.no_match = true;
    return kNoPos;
  }
  // Then the file from there, read a part at a time into the start of the
  // buffer, where it is scanned while still in the processor's cache. The
  // starts a part could not test (the last span bytes) are kept before the
  // next one, which is read on from where the last read ended. The window
  // is loaded again at the match, or where the search ended.
  const size_t part = static_cast<size_t>(kSearchPart < 2 * w.half ? kSearchPart : 2 * w.half);
  const size_t kept_most = static_cast<size_t>(span);
  size_t kept = 0;        // bytes before the new part: buf[0] is the file's byte pos
  int64_t unpolled = 0;
  bool at_end = file_seek(w.handle, pos, 0) < 0;
  while (!at_end) {
    if (unpolled >= 2 * w.half) {
      // Once a window's worth: Esc stops the search, other keys are thrown away.
      unpolled = 0;
      if (poll_key() == KEY_ESC) break;
    }
    const long read = file_read(w.handle, w.buf + kept, static_cast<uint32_t>(part - kept));
    const size_t got = read > 0 ? static_cast<size_t>(read) : 0;
    at_end = got < part - kept;  // the file's end (a failed read counts as one)
    unpolled += static_cast<int64_t>(got);
    const size_t have = kept + got;
    if (have <= kept_most) break;
    const size_t at = search_part(w.buf, 0, have - kept_most, counts);
    if (at != kNoMatch) {
      const int64_t match = pos + static_cast<int64_t>(at);
      window_load(match);
      return found(match);
    }
    std::memmove(w.buf, w.buf + (have - kept_most), kept_most);
    kept = kept_most;
    pos += static_cast<int64_t>(have - kept_most);
  }
  window_load(pos);
  s.no_match = true;
  return kNoPos;
}

void find_command(bool ask) {
  ViewSearch& s = viewer.search;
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
  draw_page(step_back(line, 1, viewer.page.hex, &moved));
}

uint8_t scan_command() {
  ViewSearch& s = viewer.search;
  if (viewer.page.hex) {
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
  const bool had_page = viewer.page.shown;
  for (bool first_screen = true;; first_screen = false) {
    int filled = 0;
    const int64_t keep_match = s.match_pos;
    s.match_pos = kNoPos;  // scan rows are drawn without highlight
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
    viewer.page.shown = false;
    if (filled == kScanRows) put_text(kMoreText, kMoreRow * kCols, screen.attr_list, 0);
    show_screen(0);
    hide_cursor();
    const uint8_t key = dos_upper(read_key());
    // A full screen goes on with S even when its last row was the file's
    // last line: the next screen then finds nothing and says so.
    if (filled == kScanRows && key == 'S') continue;
    return key;
  }
}
