// Output and line input of the DOS filters.
#include "command/filters/filter_io.h"

#include <errno.h>

#include <cstring>

#include "platform/dos.h"
#include "platform/host.h"

// Writes the filters' output straight to host descriptors and cuts their input into lines.
// next_text_line takes characters from a LineSource's buffer, and refill loads it again from a DOS
// handle or a host descriptor once it is used up. A source must be set up with line_source_fd or
// line_source_dos before its first line is read.
FilterState filter;

namespace {

void write_all(int fd, const char* data, size_t n) {
  while (n > 0) {
    const ssize_t done = host_write(fd, data, n);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return;  // nowhere to go (a closed pipe)
    data += done;
    n -= static_cast<size_t>(done);
  }
}

// Fills the buffer; false at the end of the input.
bool refill(LineSource* s) {
  if (s->ended) return false;
  s->at = 0;
  s->have = 0;
  if (s->dos_handle >= 0) {
    uint32_t got = 0;
    // A read error counts as the end of the input.
    if (dos_read(s->dos_handle, s->buf, sizeof s->buf, &got) != DOS_OK) got = 0;
    s->have = got;
  } else {
    for (;;) {
      const ssize_t got = host_read(s->fd, s->buf, sizeof s->buf);
      if (got < 0 && errno == EINTR) continue;
      s->have = got > 0 ? static_cast<size_t>(got) : 0;
      break;
    }
  }
  if (s->have == 0) s->ended = true;
  return s->have > 0;
}

}  // namespace

void filter_out(const char* data, size_t n) { write_all(1, data, n); }

void filter_out_text(const char* text) { write_all(1, text, strlen(text)); }

void filter_say(const char* text) {
  write_all(2, text, strlen(text));
  write_all(2, "\r\n", 2);
}

void line_source_fd(LineSource* s, int fd) {
  s->fd = fd;
  s->dos_handle = -1;
  s->have = s->at = 0;
  s->ended = false;
}

void line_source_dos(LineSource* s, int handle) {
  s->fd = -1;
  s->dos_handle = handle;
  s->have = s->at = 0;
  s->ended = false;
}

bool next_text_line(LineSource* s, char* line, size_t* len) {
  size_t n = 0;
  // Tells an empty line (true, length 0) from the end of the input (false).
  bool any = false;
  for (;;) {
    if (s->at == s->have && !refill(s)) break;
    const char c = s->buf[s->at++];
    if (c == 0x1A) {
      s->ended = true;  // Ctrl-Z: the end of the text
      // Drops the rest of the block; text before the Ctrl-Z on the same line is still returned,
      // and the next call gives false.
      s->at = s->have;
      break;
    }
    any = true;
    if (c == '\n') break;
    line[n++] = c;
    // A line of 5000 characters comes back as one of 4096 and one of 904.
    if (n == kFilterLine) break;
  }
  if (n && line[n - 1] == '\r') --n;
  line[n] = 0;
  *len = n;
  return any;
}
