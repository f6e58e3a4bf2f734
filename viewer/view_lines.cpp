// Display lines over the viewer's window.
#include "viewer/view_lines.h"

#include "viewer/view_window.h"
#include "viewer/viewer_state.h"

namespace {

constexpr int64_t kSyncBlock = 1024;
// Bytes the window must hold after a line's start: a whole line and its
// line end, with room to spare (in Linux text, 80 characters of up to 4
// bytes).
constexpr int64_t kLineReach = 100;
constexpr int64_t kLinuxLineReach = 330;
constexpr int kBackRing = 32;  // stepping back keeps the last 32 line starts

int64_t line_reach() { return viewer.linux_text ? kLinuxLineReach : kLineReach; }
int64_t line_bytes_max() { return viewer.linux_text ? kLinuxLineBytesMax : kLineBytesMax; }

int64_t block() { return sync_block(viewer.window.half); }

// A block boundary m is a sync point when the block before it holds no
// line end, or nothing but line ends.
bool is_sync(int64_t m) {
  const int64_t k = block();
  if (m <= 0 || m % k != 0) return false;
  ViewWindow& w = viewer.window;
  if (w.sync_mark == m) return w.sync_answer;
  window_cover(m - k, m);
  if (window_data_end() < m) return false;
  int ends = 0;
  const uint8_t* p = w.buf + (m - k - w.offset);
  for (int64_t i = 0; i < k; ++i) ends += is_line_end(p[i]) ? 1 : 0;
  w.sync_mark = m;
  w.sync_answer = ends == 0 || ends == k;
  return w.sync_answer;
}

// The byte at pos, the window moved to hold it.
uint8_t byte_at(int64_t pos) {
  window_cover(pos, pos + 1);
  return window_byte(pos);
}

// A position before cur from which formatting gives the file's own display
// lines: the file's first line, a sync point, or a line's first byte after
// a line end.
int64_t resync_before(int64_t cur, bool hex) {
  const int64_t first = first_line_pos(hex);
  for (int64_t j = cur - 1; j > first; --j) {
    if (j % block() == 0 && is_sync(j)) return j;
    if (!is_line_end(byte_at(j)) && is_line_end(byte_at(j - 1))) return j;
  }
  return first;
}

}  // namespace

int64_t sync_block(int64_t half) {
  int64_t k = kSyncBlock;
  // The window must hold a block and a line together.
  while (k > 16 && k + 2 * line_reach() > half) k /= 2;
  return k;
}

int64_t first_line_pos(bool hex) {
  if (hex) return 0;
  window_cover(0, 1);
  if (viewer.window.offset == 0 && viewer.window.length > 0 && viewer.window.buf[0] == 0) return 1;
  return 0;
}

int64_t line_at(int64_t pos, bool hex, char out[kViewCols], int16_t* col_of) {
  ViewWindow& w = viewer.window;
  const int64_t reach = line_reach();
  window_cover(pos, pos + reach);
  if (pos < w.offset || pos >= window_data_end()) {
    format_hex_line(nullptr, 0, out);
    return kNoPos;
  }
  int64_t avail = window_data_end() - pos;
  int64_t next;
  if (hex) {
    const int count = static_cast<int>(avail < kHexPerRow ? avail : kHexPerRow);
    format_hex_line(w.buf + (pos - w.offset), count, out);
    next = pos + kHexPerRow;
  } else {
    int64_t stop = avail < reach ? avail : reach;
    const int64_t m = (pos / block() + 1) * block();
    if (m - pos <= line_bytes_max() && is_sync(m)) {
      if (m - pos < stop) stop = m - pos;
      window_cover(pos, pos + reach);  // the check may have moved the window back
    }
    const uint8_t* s = w.buf + (pos - w.offset);
    const int n = static_cast<int>(stop);
    next = pos + (viewer.linux_text ? format_linux_line(s, n, out, col_of)
                                  : format_text_line(s, n, out, col_of));
  }
  window_cover(next, next + 1);
  if (window_past_end(next)) return kNoPos;
  return next;
}

int64_t step_back(int64_t pos, int n, bool hex, int* moved) {
  int done = 0;
  if (hex) {
    while (done < n && pos > 0) {
      pos = pos > kHexPerRow ? pos - kHexPerRow : 0;
      ++done;
    }
    *moved = done;
    return pos;
  }
  const int64_t first = first_line_pos(hex);
  char scratch[kViewCols];
  int64_t ring[kBackRing];
  while (done < n && pos > first) {
    const int64_t from = resync_before(pos, hex);
    int count = 0;
    for (int64_t p = from; p >= 0 && p < pos; p = line_at(p, hex, scratch)) {
      ring[count % kBackRing] = p;
      ++count;
    }
    if (count == 0) break;
    int take = n - done;
    if (take > count) take = count;
    if (take > kBackRing) take = kBackRing;
    pos = ring[(count - take) % kBackRing];
    done += take;
  }
  *moved = done;
  return pos;
}

int64_t line_holding(int64_t pos, bool hex, int64_t phase) {
  if (hex) {
    int64_t into = (pos - phase) % kHexPerRow;
    if (into < 0) into += kHexPerRow;
    return pos - into;
  }
  int64_t p = resync_before(pos + 1, hex);
  char scratch[kViewCols];
  for (;;) {
    int64_t next = line_at(p, hex, scratch);
    if (next < 0 || next > pos) return p;
    p = next;
  }
}
