// The viewer's line formatter: text lines and hexadecimal rows.
#include "viewer/view_format.h"

#include <cstring>

#include "platform/cp437.h"
#include "dos/sprnt.h"

namespace {

// A row broken before byte shown_end: the columns filled from that byte on
// go back to blanks, and bytes shown_end..last have no column any more.
void cut_row_at(char out[kViewCols], const int* src_of, int col, int16_t* col_of, int shown_end,
                int last) {
  for (int c = 0; c < col; ++c) {
    if (src_of[c] >= shown_end) out[c] = ' ';
  }
  if (col_of) {
    for (int k = shown_end; k <= last; ++k) col_of[k] = -1;
  }
}

}  // namespace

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
  cut_row_at(out, src_of, col, col_of, shown_end, i);
  return blank >= 0 ? blank + 1 : shown_end;
}

int utf8_sequence(const uint8_t* s, int n, uint32_t* code) {
  const uint8_t c = s[0];
  int len;
  uint32_t cp;
  uint32_t least;
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2, cp = c & 0x1F, least = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3, cp = c & 0x0F, least = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4, cp = c & 0x07, least = 0x10000;
  } else {
    return 0;
  }
  if (len > n) return 0;
  for (int k = 1; k < len; ++k) {
    if ((s[k] & 0xC0) != 0x80) return 0;
    cp = cp << 6 | (s[k] & 0x3F);
  }
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  *code = cp;
  return len;
}

namespace {

// The screen glyph of a character: one of the PC's characters, the PC's
// pictures of the control bytes included; 0 when the screen has none.
uint8_t screen_glyph(uint32_t code) {
  const uint8_t pc = cp437_from_unicode(code);
  if (pc != 0) return pc;
  for (int b = 0x01; b < 0x20; ++b)
    if (cp437_unicode[b] == code) return static_cast<uint8_t>(b);
  return cp437_unicode[0x7F] == code ? 0x7F : 0;
}

}  // namespace

int format_linux_line(const uint8_t* s, int stop, char out[kViewCols], int16_t* col_of) {
  std::memset(out, ' ', kViewCols);
  // The first byte of each character shown so far, and of each column.
  int start_of[kViewCols];
  int src_of[kViewCols];
  int chars = 0;
  int col = 0;
  int i = 0;
  for (;;) {
    if (i >= stop) return i;
    const uint8_t c = s[i];
    if (is_line_end(c)) {
      if (col_of) col_of[i] = -1;
      ++i;
      if (c == '\r' && i < stop && s[i] == '\n') {
        if (col_of) col_of[i] = -1;
        ++i;
      }
      return i;
    }
    int width = 1;
    if (c == '\t') width = kTabStep - col % kTabStep;
    if (col + width > kViewCols) break;  // the character at byte i does not fit
    uint8_t glyph = c;
    int len = 1;
    uint32_t code = 0;
    if (c >= 0x80) {
      const int n = utf8_sequence(s + i, stop - i, &code);
      const uint8_t pc = n > 0 ? screen_glyph(code) : 0;
      if (pc != 0) glyph = pc, len = n;
    }
    start_of[chars++] = i;
    for (int k = 0; k < len; ++k)
      if (col_of) col_of[i + k] = static_cast<int16_t>(col);
    for (int k = 0; k < width; ++k) {
      out[col] = c == '\t' ? ' ' : static_cast<char>(glyph);
      src_of[col] = i;
      ++col;
    }
    i += len;
  }
  // As in DOS text, counted in characters: the last blank among the last
  // 15 characters up to and including the one at byte i, else the row ends
  // 15 characters before it.
  const int low = chars - (kBreakReach - 1) > 0 ? start_of[chars - (kBreakReach - 1)] : 0;
  int blank = -1;
  for (int k = i; k >= low; --k) {
    if (s[k] == ' ') {
      blank = k;
      break;
    }
  }
  int shown_end;
  if (blank >= 0) {
    shown_end = blank;
  } else if (chars - kBreakReach > 0) {
    shown_end = start_of[chars - kBreakReach];
  } else {
    shown_end = chars > 1 ? start_of[1] : i;
  }
  cut_row_at(out, src_of, col, col_of, shown_end, i);
  return blank >= 0 ? blank + 1 : shown_end;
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
