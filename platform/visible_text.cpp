// Visible text: outside bytes escaped before they reach a message.
#include "platform/visible_text.h"

namespace {

// The escape of one byte into esc (at most 4 characters); its length.
size_t escape_of(unsigned char c, char esc[4]) {
  static const char kHex[] = "0123456789abcdef";
  const char* named = c == '\\' ? "\\\\" : c == '\t' ? "\\t" : c == '\n' ? "\\n" : c == '\r' ? "\\r" : nullptr;
  if (named) {
    esc[0] = named[0];
    esc[1] = named[1];
    return 2;
  }
  if (c >= 0x20 && c < 0x7F) {
    esc[0] = static_cast<char>(c);
    return 1;
  }
  esc[0] = '\\';
  esc[1] = 'x';
  esc[2] = kHex[c >> 4];
  esc[3] = kHex[c & 0x0F];
  return 4;
}

}  // namespace

char* visible_text(const char* in, size_t len, char* out, size_t out_size) {
  if (out_size == 0) return out;
  size_t used = 0;
  for (size_t i = 0; i < len; ++i) {
    char esc[4];
    const size_t n = escape_of(static_cast<unsigned char>(in[i]), esc);
    if (used + n >= out_size) break;
    for (size_t k = 0; k < n; ++k) out[used++] = esc[k];
  }
  out[used] = '\0';
  return out;
}
