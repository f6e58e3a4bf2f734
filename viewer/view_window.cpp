// The sliding window of the viewer over the shared copy/view buffer.
#include "viewer/view_window.h"

#include <cstring>

#include "dos/dos_services.h"
#include "viewer/viewer_state.h"

namespace {

constexpr int kMarkRoom = 5;   // the buffer's bytes beyond the window
constexpr int kClearAfter = 10;

// A NUL directly after the data and a CR after it: the line scanner stops
// at both.
void set_end_marks() {
  uint8_t* end = viewer.window.buf + viewer.window.length;
  end[0] = 0;
  end[1] = '\r';
}

// n bytes of the file from offset into dest: the count read; a failed read
// counts as the end of the file.
long read_at(int64_t offset, uint8_t* dest, int64_t n) {
  if (file_seek(viewer.window.handle, offset, 0) < 0) return -1;
  return file_read(viewer.window.handle, dest, static_cast<uint32_t>(n));
}

}  // namespace

void window_attach(int handle, uint8_t* buf, uint32_t size) {
  viewer.window = ViewWindow{};
  viewer.window.handle = handle;
  viewer.window.buf = buf;
  viewer.window.half = (static_cast<int64_t>(size) - kMarkRoom) / 2;
  viewer.window.sync_mark = kNoPos;
  viewer.window.at_start = true;
}

long window_load(int64_t offset) {
  ViewWindow& w = viewer.window;
  if (offset < 0) offset = 0;
  offset -= offset % w.half;
  w.offset = offset;
  w.sync_mark = kNoPos;
  long n = read_at(offset, w.buf, 2 * w.half);
  w.length = n < 0 ? 0 : n;
  // The bytes after the data are cleared before the marks are set.
  int64_t room = 2 * w.half + kMarkRoom - w.length;
  std::memset(w.buf + w.length, 0, static_cast<size_t>(room < kClearAfter ? room : kClearAfter));
  w.holds_end = w.length < 2 * w.half;
  w.at_start = offset == 0;
  set_end_marks();
  return n;
}

void window_slide_forward() {
  ViewWindow& w = viewer.window;
  if (w.holds_end) return;
  std::memmove(w.buf, w.buf + w.half, static_cast<size_t>(w.half));
  w.offset += w.half;
  long n = read_at(w.offset + w.half, w.buf + w.half, w.half);
  if (n < 0) n = 0;
  w.length = w.half + n;
  w.holds_end = n < w.half;
  w.at_start = false;
  set_end_marks();
}

void window_slide_back() {
  ViewWindow& w = viewer.window;
  if (w.offset == 0) return;
  if (w.offset - w.half <= 0) {
    window_load(0);
    return;
  }
  const int64_t back = w.offset - w.half;
  if (w.length < w.half) {
    // The first half is not full (the file ends in it): it cannot become
    // the second half as it stands.
    window_load(back);
    return;
  }
  std::memmove(w.buf + w.half, w.buf, static_cast<size_t>(w.half));
  long n = read_at(back, w.buf, w.half);
  if (n != w.half) {
    // The file changed under the window (it is shorter than it was): read
    // it afresh from there.
    window_load(back);
    return;
  }
  w.offset = back;
  // The window is full again and no longer holds the file's end.
  w.length = 2 * w.half;
  w.holds_end = false;
  w.at_start = false;
  set_end_marks();
}

int64_t window_file_size() { return file_seek(viewer.window.handle, 0, 2); }

void window_load_end() {
  ViewWindow& w = viewer.window;
  int64_t size = window_file_size();
  if (size < 0) size = 0;
  if (w.holds_end && window_data_end() == size && w.length > 0) return;
  int64_t rest = size % (2 * w.half);
  if (rest < w.half) rest += w.half;
  window_load(size - rest);
}

void window_cover(int64_t from, int64_t to) {
  ViewWindow& w = viewer.window;
  if (from < 0) from = 0;
  // A place far from the window is loaded directly instead of slid to.
  if (from >= window_data_end() + 2 * w.half || to < w.offset - 2 * w.half) {
    if (!(w.holds_end && from >= window_data_end())) window_load(from);
  }
  while (to > window_data_end() && !w.holds_end) window_slide_forward();
  while (from < w.offset) window_slide_back();
}
