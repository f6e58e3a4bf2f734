// The viewer's line formatter: text lines and hexadecimal rows.
#include "viewer/view_format.h"

#include <cstring>

#include "ui/sprnt.h"

int format_text_line(const uint8_t* s, int stop, char out[kViewCols], int16_t* col_of) {
  std::memset(out, ' ', kViewCols);
  // Source byte of each column filled so far, to find where to break.
  int src_of[kViewCols];
  int col = 0;
  int i = 0;
  for (;;) {
    if (i >= stop) return i;  // the line ends where the caller's bytes end
    const uint8_t c = s[i];
    if (is_line_end(c)) {
      if (col_of) col_of[i] = -1;
      ++i;
      if (i < stop && is_line_end(s[i])) {
        if (col_of) col_of[i] = -1;
        ++i;
      }
      return i;
    }
    int width = 1;
    if (c == '\t') width = kTabStep - col % kTabStep;
    if (col + width > kViewCols) break;  // byte i does not fit
    if (col_of) col_of[i] = static_cast<int16_t>(col);
    for (int k = 0; k < width; ++k) {
      out[col] = c == '\t' ? ' ' : static_cast<char>(c);
      src_of[col] = i;
      ++col;
    }
    ++i;
  }
  // Byte i is the first that did not fit: break at the last blank among the
  // last 15 characters up to and including it, or 15 characters before it.
  const int low = i - (kBreakReach - 1) > 0 ? i - (kBreakReach - 1) : 0;
  int blank = -1;
  for (int k = i; k >= low; --k) {
    if (s[k] == ' ') {
      blank = k;
      break;
    }
  }
  const int shown_end = blank >= 0 ? blank : (i - kBreakReach > 0 ? i - kBreakReach : 1);
  const int next = blank >= 0 ? blank + 1 : shown_end;
  // Columns of bytes from shown_end on go back to blanks.
  for (int c = 0; c < col; ++c) {
    if (src_of[c] >= shown_end) out[c] = ' ';
  }
  if (col_of) {
    for (int k = shown_end; k <= i; ++k) col_of[k] = -1;
  }
  return next;
}

void format_hex_line(const uint8_t* s, int count, char out[kViewCols]) {
  std::memset(out, ' ', kViewCols);
  if (count <= 0) return;
  if (count > kHexPerRow) count = kHexPerRow;
  SprntArg args[kHexPerRow];
  for (int k = 0; k < kHexPerRow; ++k) args[k] = {nullptr, k < count ? s[k] : 0};
  char text[kViewCols + 1];
  sprnt_args(text, sizeof text,
             "   %2x %2x %2x %2x %2x %2x %2x %2x    %2x %2x %2x %2x %2x %2x %2x %2x     ", args,
             kHexPerRow);
  std::memcpy(out, text, std::strlen(text));
  for (int k = 0; k < kHexPerRow; ++k) {
    if (k >= count) {
      out[hex_col(k)] = out[hex_col(k) + 1] = ' ';
      continue;
    }
    const uint8_t c = s[k];
    out[kHexTextCol + k] = (c < 0x20 || c > 0x80) ? '.' : static_cast<char>(c);
  }
}
