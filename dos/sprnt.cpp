// The formatted-string builder behind every message, list line and field.
// Its conversions have their own rules: the precision is both the largest
// and the smallest number of columns, "+" centres a value, hexadecimal has at
// least two digits and octal is written byte by byte. Complaints about a bad
// format go to DOS standard output. Nothing is ever written beyond the
// capacity the caller gives.
#include "dos/sprnt.h"

#include <cstdint>

#include "platform/dos.h"

namespace {

constexpr int kFormatLimit = sprnt_detail::kFormatLimit;  // characters of a format that are read
constexpr int kStringLimit = 80;    // characters of a string argument used
constexpr int kDigitBuffer = 20;    // a number with its zero fill and sign
constexpr int kFieldLimit = 32767;  // widths and precisions are 16-bit

// The arguments and the next one to take.
struct ArgSource {
  const SprntArg* array;
  int count;
  int next;
};

const char* take_text(ArgSource& src) {
  const char* text = nullptr;
  if (src.next < src.count) text = src.array[src.next++].text;
  return text ? text : "";
}

int take_word(ArgSource& src) {
  if (src.next < src.count) return static_cast<int>(src.array[src.next++].value);
  return 0;
}

long long take_long(ArgSource& src) {
  if (src.next < src.count) return src.array[src.next++].value;
  return 0;
}

// The target and the output cursor. The cursor may run past the capacity;
// only the cells below cap - 1 are ever stored.
struct Output {
  char* tgt;
  size_t cap;
  size_t pos;
};

void store(Output& out, size_t at, char c) {
  if (at + 1 < out.cap) out.tgt[at] = c;
}

void finish(Output& out) {
  if (out.cap == 0) return;
  out.tgt[out.pos + 1 < out.cap ? out.pos : out.cap - 1] = '\0';
}

// Reads the format: at most kFormatLimit characters. Returns the character,
// -1 at the end (NUL or the limit) or -2 for a character of code 128 or more.
struct FormatReader {
  const char* fmt;
  int read;
  int next() {
    if (read >= kFormatLimit || fmt[read] == '\0') return -1;
    unsigned char c = static_cast<unsigned char>(fmt[read++]);
    return c >= 128 ? -2 : c;
  }
};

struct Conversion {
  bool left = false;
  bool centre = false;
  bool zero = false;
  bool longer = false;
  int width = 0;
  int precision = 0;
};

// Puts len characters of value into a field: the precision (when given)
// limits and widens, the width widens.
void place(Output& out, const char* value, int len, const Conversion& conv) {
  int w = conv.width;
  int p = conv.precision;
  if (p == 0) p = len;
  if (w < p) w = p;
  if (len > p) len = p;
  int start = w - len;
  if (conv.left) {
    start = 0;
  } else if (conv.centre) {
    start = (w - p) / 2;
  }
  for (int i = 0; i < w && out.pos + i + 1 < out.cap; ++i) {
    store(out, out.pos + i, ' ');
  }
  for (int i = 0; i < len; ++i) store(out, out.pos + start + i, value[i]);
  out.pos += w;
}

// Decimal digits of a magnitude, the zero fill and the sign, built from the
// right end of buf; returns the index of the first character.
int decimal_text(char (&buf)[kDigitBuffer], unsigned long long magnitude, bool negative,
                 const Conversion& conv) {
  int at = kDigitBuffer;
  do {
    buf[--at] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0 && at > 0);
  int room = kDigitBuffer - (negative ? 1 : 0);
  if (conv.zero) {
    while (kDigitBuffer - at < conv.width && kDigitBuffer - at < room) buf[--at] = '0';
  }
  if (negative && at > 0) buf[--at] = '-';
  return at;
}

int hex_text(char (&buf)[kDigitBuffer], unsigned value, const Conversion& conv) {
  static const char digits[] = "0123456789ABCDEF";
  int at = kDigitBuffer;
  int minimum = conv.zero ? 4 : 2;
  int shown = 0;
  do {
    buf[--at] = digits[value & 0xF];
    value >>= 4;
    ++shown;
  } while (value != 0 || shown < minimum);
  return at;
}

// Three octal digits per byte, low byte last; zero alone is "00".
int octal_text(char (&buf)[kDigitBuffer], unsigned value, const Conversion& conv) {
  int at = kDigitBuffer;
  if (value == 0 && !conv.zero) {
    buf[--at] = '0';
    buf[--at] = '0';
    return at;
  }
  int bytes = (value >= 256 || conv.zero) ? 2 : 1;
  for (int b = 0; b < bytes; ++b) {
    unsigned byte = (value >> (8 * b)) & 0xFF;
    buf[--at] = static_cast<char>('0' + (byte & 7));
    buf[--at] = static_cast<char>('0' + ((byte >> 3) & 7));
    buf[--at] = static_cast<char>('0' + (byte >> 6));
  }
  return at;
}

void complain_conversion(char c) {
  dos_write_text("\nSPNRT conv char bad -");
  dos_write_char(c);
}

char* build(char* tgt, size_t cap, const char* fmt, ArgSource& src) {
  if (tgt == nullptr) {
    dos_write_text("\nSPRNT err, tgt = NULL");
    return nullptr;
  }
  Output out{tgt, cap, 0};
  FormatReader in{fmt ? fmt : "", 0};
  for (;;) {
    int c = in.next();
    if (c == -2) {
      dos_write_text("\nSPRNT PARM bad");
      break;
    }
    if (c == -1) break;
    if (c != '%') {
      store(out, out.pos++, static_cast<char>(c));
      continue;
    }
    c = in.next();
    if (c < 0) {
      if (c == -2) dos_write_text("\nSPRNT PARM bad");
      break;
    }
    if (c == '%') {
      store(out, out.pos++, '%');
      continue;
    }
    Conversion conv;
    if (c == '+' || c == '-') {
      conv.centre = c == '+';
      conv.left = c == '-';
      c = in.next();
    }
    if (c == '0') {
      conv.zero = true;
      c = in.next();
    }
    bool dot = false;
    while ((c >= '0' && c <= '9') || (c == '.' && !dot)) {
      if (c == '.') {
        dot = true;
      } else {
        int& n = dot ? conv.precision : conv.width;
        n = n * 10 + (c - '0');
        if (n > kFieldLimit) n = kFieldLimit;
      }
      c = in.next();
    }
    while (c == 'l' || c == 'L') {
      conv.longer = true;
      c = in.next();
    }
    if (c < 0) {
      if (c == -2) dos_write_text("\nSPRNT PARM bad");
      break;
    }

    char buf[kDigitBuffer];
    int at = 0;
    switch (c) {
      case 's': {
        const char* text = take_text(src);
        int len = 0;
        while (len < kStringLimit && text[len] != '\0') ++len;
        place(out, text, len, conv);
        break;
      }
      case 'd':
      case 'D': {
        long long v = (c == 'D' || conv.longer) ? take_long(src)
                                                : static_cast<int16_t>(take_word(src));
        bool negative = v < 0;
        unsigned long long magnitude =
            negative ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
        at = decimal_text(buf, magnitude, negative, conv);
        place(out, buf + at, kDigitBuffer - at, conv);
        break;
      }
      case 'u':
        at = decimal_text(buf, static_cast<uint16_t>(take_word(src)), false, conv);
        place(out, buf + at, kDigitBuffer - at, conv);
        break;
      case 'x':
        at = hex_text(buf, static_cast<uint16_t>(take_word(src)), conv);
        place(out, buf + at, kDigitBuffer - at, conv);
        break;
      case 'o':
        at = octal_text(buf, static_cast<uint16_t>(take_word(src)), conv);
        place(out, buf + at, kDigitBuffer - at, conv);
        break;
      case 'c':
        store(out, out.pos++, static_cast<char>(take_word(src) & 0xFF));
        break;
      default:
        take_word(src);
        complain_conversion(static_cast<char>(c));
        break;
    }
  }
  finish(out);
  return tgt;
}

}  // namespace

char* sprnt_args(char* tgt, size_t cap, const char* fmt, const SprntArg* args, int count) {
  ArgSource src{args, args ? count : 0, 0};
  return build(tgt, cap, fmt, src);
}

char scale_to_unit(uint64_t* figure, int digits, const char* units) {
  auto digits_of = [](uint64_t n) {
    int d = 1;
    for (; n >= 10; n /= 10) ++d;
    return d;
  };
  int unit = 0;
  while (units[unit] != '\0' && units[unit + 1] != '\0' && digits_of(*figure) > digits) {
    *figure = *figure / 1024 + (*figure % 1024 != 0 ? 1 : 0);
    ++unit;
  }
  return units[unit];
}
