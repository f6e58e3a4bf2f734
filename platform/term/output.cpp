// The terminal's output (see output.h). Cells are sent by this file, not by
// curses: it keeps what the terminal shows (the shadow, its attributes and
// its cursor) and sends only the cells that differ, with the cheapest cursor
// moves the terminal's description offers and one attribute sequence per
// run of cells.
#include "platform/term/output.h"

#include <cstdio>
#include <cstring>

#include "platform/cp437.h"

namespace {

constexpr int kCells = kScreenRows * kScreenCols;

// A short sequence being put together.
struct Seq {
  char b[96];
  int n = 0;
};

// Appends a capability's string without its padding ("$<5>"): delays mean
// nothing to a terminal emulator.
void seq_cap(Seq* s, const char* cap) {
  if (!cap) return;
  for (const char* p = cap; *p; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = strchr(p, '>');
      if (end) {
        p = end;
        continue;
      }
    }
    if (s->n < static_cast<int>(sizeof s->b)) s->b[s->n++] = *p;
  }
}

void seq_text(Seq* s, const char* text) {
  for (; *text && s->n < static_cast<int>(sizeof s->b); ++text) s->b[s->n++] = *text;
}

bool seq_is(const char* cap, const char* want) {
  Seq s;
  seq_cap(&s, cap);
  return s.n == static_cast<int>(strlen(want)) && memcmp(s.b, want, static_cast<size_t>(s.n)) == 0;
}

void flush_output(TermOutput* o) {
  if (o->pen.len) o->sink.write(o->sink.ctx, o->out, o->pen.len);
  o->pen.len = 0;
}

void put(TermOutput* o, const char* data, size_t n) {
  if (o->pen.len + n > sizeof o->out) flush_output(o);
  if (n > sizeof o->out) {
    o->sink.write(o->sink.ctx, data, n);
    return;
  }
  memcpy(o->out + o->pen.len, data, n);
  o->pen.len += n;
}

void put_seq(TermOutput* o, const Seq& s) { put(o, s.b, static_cast<size_t>(s.n)); }

void put_cap(TermOutput* o, const char* cap) {
  Seq s;
  seq_cap(&s, cap);
  put_seq(o, s);
}

}  // namespace

void output_forget(TermOutput* o) {
  o->pen.sgr_known = false;
  o->pen.line_set = -1;
  o->pen.row = o->pen.col = -1;
  o->pen.wrap = false;
  o->cursor_visibility = -1;
  o->shadow_valid = false;
}

namespace {

// ---- attributes

// Terminal colour numbers of the PC colours (PC order is blue-green-red in
// the bits, the terminal's red-green-blue).
constexpr int8_t kTermColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

Rendition rendition_of(TermOutput* o, uint8_t attr, bool* invisible) {
  Rendition r;
  *invisible = false;
  if (!o->colour) {
    // The monochrome adapter's rules.
    const int base = attr & 0x77;
    if (base == 0x00) {
      *invisible = true;
      return r;
    }
    if (base == 0x70) {
      r.flags |= kReverse;
    } else if (base == 0x01) {
      r.flags |= kUnderline;
    }
    if (attr & 0x08) r.flags |= kBold;
  } else {
    const int fg = attr & 0x0F;
    r.fg = kTermColour[fg & 7];
    if (fg & 8) {
      // With only eight colours a bright foreground is bold.
      if (o->colours16) {
        r.fg = static_cast<int8_t>(r.fg + 8);
      } else {
        r.flags |= kBold;
      }
    }
    r.bg = kTermColour[(attr >> 4) & 7];
  }
  if (attr & 0x80) r.flags |= kBlink;
  r.flags &= o->usable_flags;
  return r;
}

bool same_rendition(const Rendition& a, const Rendition& b) {
  return a.fg == b.fg && a.bg == b.bg && a.flags == b.flags;
}

void seq_number(Seq* s, int v, bool* first) {
  char num[8];
  snprintf(num, sizeof num, "%s%d", *first ? "" : ";", v);
  *first = false;
  seq_text(s, num);
}

// A colour as the terminal's own string (setaf, or setf, which counts in
// the PC's order).
void seq_colour_cap(TermOutput* o, Seq* s, int colour, bool background) {
  const char* ansi = background ? o->caps->setab : o->caps->setaf;
  const char* old = background ? o->caps->setb : o->caps->setf;
  if (usable(ansi)) {
    seq_cap(s, term_param(ansi, colour));
  } else if (usable(old)) {
    const int pc = (colour & 8) | ((colour & 1) << 2) | (colour & 2) | ((colour & 4) >> 2);
    seq_cap(s, term_param(old, pc));
  }
}

// Switches the terminal's attributes to want, by the fewest bytes: only
// what differs, or everything after a reset when something must go off.
void set_rendition(TermOutput* o, const Rendition& want) {
  Pen& p = o->pen;
  if (p.sgr_known && same_rendition(p.sgr, want)) return;
  const bool reset = !p.sgr_known || (p.sgr.flags & ~want.flags) || (want.fg < 0 && p.sgr.fg >= 0) ||
                     (want.bg < 0 && p.sgr.bg >= 0);
  const Rendition from = reset ? Rendition{} : p.sgr;
  const uint8_t add = static_cast<uint8_t>(want.flags & ~from.flags);
  Seq s;
  if (o->sgr_numbers) {
    seq_text(&s, "\x1b[");
    bool first = true;
    if (reset) seq_number(&s, 0, &first);
    if (add & kBold) seq_number(&s, 1, &first);
    if (add & kUnderline) seq_number(&s, 4, &first);
    if (add & kBlink) seq_number(&s, 5, &first);
    if (add & kReverse) seq_number(&s, 7, &first);
    if (want.fg != from.fg) seq_number(&s, want.fg < 8 ? 30 + want.fg : 90 + want.fg - 8, &first);
    if (want.bg != from.bg) seq_number(&s, 40 + want.bg, &first);
    seq_text(&s, "m");
  } else {
    if (reset) {
      seq_cap(&s, o->caps->sgr0);
      if (!o->utf8) p.line_set = -1;  // the reset may leave the line-drawing set too
    }
    if (add & kBold) seq_cap(&s, o->caps->bold);
    if (add & kUnderline) seq_cap(&s, o->caps->smul);
    if (add & kBlink) seq_cap(&s, o->caps->blink);
    if (add & kReverse) seq_cap(&s, o->caps->rev);
    if (want.fg != from.fg) seq_colour_cap(o, &s, want.fg, false);
    if (want.bg != from.bg) seq_colour_cap(o, &s, want.bg, true);
  }
  put_seq(o, s);
  p.sgr = want;
  p.sgr_known = true;
}

// Plain attributes in the terminal's own way (before a clear, and when
// the terminal is given back).
void reset_rendition(TermOutput* o) {
  put_cap(o, o->caps->sgr0);
  o->pen.sgr = Rendition{};
  o->pen.sgr_known = true;
  if (!o->utf8) o->pen.line_set = -1;
}

void set_line_set(TermOutput* o, bool on) {
  if (o->pen.line_set == (on ? 1 : 0)) return;
  put_cap(o, on ? o->caps->smacs : o->caps->rmacs);
  o->pen.line_set = on ? 1 : 0;
}

// ---- characters

// What stands for a line-drawing letter where the terminal has no such
// character.
char line_fallback(char letter) {
  switch (letter) {
    case 'q': return '-';
    case 'x': return '|';
    case 'a': return ':';
    case 'h': case '0': case 'g': return '#';
    case 'y': return '<';
    case 'z': return '>';
    case 'f': return '\'';
    case '~': return 'o';
    default: return '+';
  }
}

// The bytes that show a PC character; *line when they are of the
// terminal's line-drawing set.
int glyph_bytes(TermOutput* o, uint8_t ch, char* b, bool* line) {
  *line = false;
  if (o->utf8) {
    const uint32_t cp = cp437_unicode[ch];
    if (cp < 0x80) {
      b[0] = static_cast<char>(cp);
      return 1;
    }
    if (cp < 0x800) {
      b[0] = static_cast<char>(0xC0 | (cp >> 6));
      b[1] = static_cast<char>(0x80 | (cp & 0x3F));
      return 2;
    }
    b[0] = static_cast<char>(0xE0 | (cp >> 12));
    b[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    b[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
  }
  const char c = cp437_ascii(ch);
  if (cp437_is_line_drawing(ch)) {
    const char t = o->line_chars[c & 0x7F];
    if (t) {
      *line = true;
      b[0] = t;
    } else {
      b[0] = line_fallback(c);
    }
    return 1;
  }
  b[0] = c;
  return 1;
}

// ---- cursor moves

void set_cursor_visibility(TermOutput* o, int v) {
  if (o->cursor_visibility == v) return;
  o->cursor_visibility = v;
  put_cap(o, v ? o->caps->cnorm : o->caps->civis);
}

void consider(Seq* best, const Seq& s) {
  if (s.n > 0 && (best->n == 0 || s.n < best->n)) *best = s;
}

// The cheapest way along a row from column `from` (-1: unknown, or the
// pending wrap that only absolute moves undo) to column `to`.
Seq across(TermOutput* o, int from, int to, bool relative_ok) {
  Seq best;
  if (from == to && relative_ok) return best;
  if (to == 0 && usable(o->caps->cr)) {
    Seq s;
    seq_cap(&s, o->caps->cr);
    consider(&best, s);
  }
  if (usable(o->caps->hpa)) {
    Seq s;
    seq_cap(&s, term_param(o->caps->hpa, to));
    consider(&best, s);
  }
  if (relative_ok && from >= 0 && to > from) {
    if (to == from + 1 && usable(o->caps->cuf1)) {
      Seq s;
      seq_cap(&s, o->caps->cuf1);
      consider(&best, s);
    }
    if (usable(o->caps->cuf)) {
      Seq s;
      seq_cap(&s, term_param(o->caps->cuf, to - from));
      consider(&best, s);
    }
  }
  return best;
}

// Puts the terminal's cursor at row, col by the fewest bytes: an absolute
// address, a move along the row, or a few rows down or up and along.
void move_to(TermOutput* o, int row, int col) {
  Pen& p = o->pen;
  if (p.row == row && p.col == col && !p.wrap) return;
  Seq best;
  if (usable(o->caps->cup)) seq_cap(&best, term_param(o->caps->cup, row, col));
  if (p.row == row && p.row >= 0) {
    const Seq s = across(o, p.wrap ? -1 : p.col, col, !p.wrap);
    if (s.n > 0) consider(&best, s);
  }
  // Line feeds (or cursor ups) and a move along the row.
  const int down = row - p.row;
  const char* vertical = down > 0 ? o->caps->cud1 : o->caps->cuu1;
  const int steps = down > 0 ? down : -down;
  if (p.row >= 0 && p.col >= 0 && steps > 0 && steps <= 4 && usable(vertical)) {
    Seq s;
    int from = p.col;
    bool ok = true;
    if (p.wrap) {
      // A carriage return first leaves the pending wrap.
      ok = usable(o->caps->cr);
      seq_cap(&s, o->caps->cr);
      from = 0;
    }
    for (int i = 0; i < steps; ++i) seq_cap(&s, vertical);
    if (ok && from != col) {
      const Seq along = across(o, from, col, true);
      ok = along.n > 0 && s.n + along.n <= static_cast<int>(sizeof s.b);
      if (ok) {
        memcpy(s.b + s.n, along.b, static_cast<size_t>(along.n));
        s.n += along.n;
      }
    }
    if (ok) consider(&best, s);
  }
  put_seq(o, best);
  p.row = row;
  p.col = col;
  p.wrap = false;
}

// ---- cells

bool cell_unchanged(TermOutput* o, const uint8_t* video, int i) {
  return o->shadow_valid && o->shadow[2 * i] == video[2 * i] && o->shadow[2 * i + 1] == video[2 * i + 1];
}

// Sends one cell where the cursor stands, which must be the cell's place.
void emit_cell(TermOutput* o, const uint8_t* video, int i) {
  Pen& p = o->pen;
  uint8_t ch = video[2 * i];
  const uint8_t attr = video[2 * i + 1];
  bool invisible;
  const Rendition want = rendition_of(o, attr, &invisible);
  if (invisible) ch = ' ';
  char g[4];
  bool line;
  const int n = glyph_bytes(o, ch, g, &line);
  o->shadow[2 * i] = video[2 * i];
  o->shadow[2 * i + 1] = attr;
  const bool last_col = p.col == o->cols - 1;
  // A terminal that wraps at once would scroll when its bottom right
  // corner is written: write it with the margin off, or leave it.
  const bool corner = last_col && p.row == o->rows - 1 && o->caps->am && !o->caps->xenl;
  if (corner && !(usable(o->caps->rmam) && usable(o->caps->smam))) return;
  set_rendition(o, want);
  if (!o->utf8) set_line_set(o, line);
  if (corner) put_cap(o, o->caps->rmam);
  put(o, g, static_cast<size_t>(n));
  if (corner) put_cap(o, o->caps->smam);
  if (!last_col) {
    ++p.col;
  } else if (o->caps->am && o->caps->xenl && !corner) {
    p.wrap = true;
  } else {
    p.row = p.col = -1;
  }
}

// Longest run of unchanged cells sent again instead of moving over them.
constexpr int kMaxBridge = 8;

// Sends the cells that differ from the shadow, row by row. Where the cursor
// is not yet at a changed cell, it either moves there or moves to a cell a
// little before it and sends the cells in between again (they show what
// they show already): a carriage return and a line feed with two cells
// cost less than an absolute address. Each way is tried and the cheapest
// taken.
void draw_changes(TermOutput* o, const uint8_t* video) {
  Pen& p = o->pen;
  for (int r = 0; r < kScreenRows; ++r) {
    for (int c = 0; c < kScreenCols; ++c) {
      const int i = r * kScreenCols + c;
      if (cell_unchanged(o, video, i)) continue;
      if (p.row != r || p.col != c || p.wrap) {
        if (sizeof o->out - p.len < 4096) flush_output(o);
        const Pen start = p;
        int best_from = c;
        size_t best_cost = 0;
        for (int from = c; from >= 0 && from >= c - kMaxBridge; --from) {
          move_to(o, r, from);
          for (int k = from; k <= c; ++k) emit_cell(o, video, r * kScreenCols + k);
          const size_t cost = p.len - start.len;
          if (from == c || cost < best_cost) {
            best_cost = cost;
            best_from = from;
          }
          p = start;
        }
        move_to(o, r, best_from);
        for (int k = best_from; k < c; ++k) emit_cell(o, video, r * kScreenCols + k);
      }
      emit_cell(o, video, i);
    }
  }
}

// Clears the whole terminal (a larger one shows the rest blank) before
// everything is drawn again.
void clear_terminal(TermOutput* o) {
  reset_rendition(o);
  put_cap(o, o->caps->clear);
  o->pen.row = o->pen.col = 0;
  o->pen.wrap = false;
  // Blank cells of the monochrome screen are what the clear leaves; in
  // colour every cell has colours of its own.
  o->shadow_valid = !o->colour;
  if (!o->colour) {
    for (int i = 0; i < kCells; ++i) {
      o->shadow[2 * i] = ' ';
      o->shadow[2 * i + 1] = 0x07;
    }
  }
}

void show_too_small_notice(TermOutput* o) {
  if (o->notice_shown) return;
  char line1[96], line2[96];
  snprintf(line1, sizeof line1, "VELK needs a window of at least %d x %d characters.", kScreenCols,
           kScreenRows);
  snprintf(line2, sizeof line2, "This one is %d x %d: please make it larger.", o->cols, o->rows);
  set_cursor_visibility(o, 0);
  reset_rendition(o);
  put_cap(o, o->caps->clear);
  const char* lines_shown[2] = {line1, line2};
  for (int r = 0; r < 2 && r < o->rows; ++r) {
    put_cap(o, term_param(o->caps->cup, r, 0));
    const size_t len = strlen(lines_shown[r]);
    // One column less than the window, so that nothing wraps.
    const size_t room = o->cols > 1 ? static_cast<size_t>(o->cols - 1) : 0;
    put(o, lines_shown[r], len < room ? len : room);
  }
  flush_output(o);
  o->notice_shown = true;
  o->shadow_valid = false;
  o->pen.row = o->pen.col = -1;
}


}  // namespace

bool usable(const char* cap) { return cap && cap != reinterpret_cast<const char*>(-1) && *cap; }

void output_setup(TermOutput* o, const TermCaps* caps, bool utf8, bool no_color, ByteSink sink) {
  o->caps = caps;
  o->sink = sink;
  o->utf8 = utf8;
  const TermCaps& c = *caps;
  const int colours = c.colors, pairs = c.pairs;
  const bool can_colour = colours >= 8 && pairs >= 0 &&
                          ((usable(c.setaf) && usable(c.setab)) || (usable(c.setf) && usable(c.setb)));
  o->colours16 = colours >= 16 && pairs > 128;
  o->colour = can_colour && !no_color && (o->colours16 || pairs >= 64);
  o->mode = o->colour ? 3 : 7;
  o->usable_flags = 0;
  if (usable(c.bold)) o->usable_flags |= kBold;
  if (usable(c.smul)) o->usable_flags |= kUnderline;
  if (usable(c.blink)) o->usable_flags |= kBlink;
  if (usable(c.rev)) o->usable_flags |= kReverse;
  // One combined SGR sequence where every string the terminal names is the
  // plain SGR number.
  bool numbers = usable(c.sgr0);
  if (o->usable_flags & kBold) numbers = numbers && seq_is(c.bold, "\x1b[1m");
  if (o->usable_flags & kUnderline) numbers = numbers && seq_is(c.smul, "\x1b[4m");
  if (o->usable_flags & kBlink) numbers = numbers && seq_is(c.blink, "\x1b[5m");
  if (o->usable_flags & kReverse) numbers = numbers && seq_is(c.rev, "\x1b[7m");
  if (o->colour) {
    numbers = numbers && usable(c.setaf) && usable(c.setab) && seq_is(term_param(c.setaf, 1), "\x1b[31m") &&
              seq_is(term_param(c.setab, 1), "\x1b[41m");
    if (o->colours16) numbers = numbers && seq_is(term_param(c.setaf, 9), "\x1b[91m");
  }
  o->sgr_numbers = numbers;
  // The line-drawing characters: pairs of (letter, terminal character).
  memset(o->line_chars, 0, sizeof o->line_chars);
  if (usable(c.acsc) && usable(c.smacs) && usable(c.rmacs)) {
    for (const char* a = c.acsc; a[0] && a[1]; a += 2) o->line_chars[a[0] & 0x7F] = static_cast<char>(a[1]);
  }
}

void output_set_size(TermOutput* o, int rows, int cols) {
  o->rows = rows;
  o->cols = cols;
  o->too_small = rows < kScreenRows || cols < kScreenCols;
}

void output_draw(TermOutput* o, const uint8_t* video, int row, int col, bool cursor_on) {
  if (o->too_small) {
    show_too_small_notice(o);
    return;
  }
  if (o->notice_shown) {
    o->notice_shown = false;
    o->shadow_valid = false;
  }
  if (!cursor_on) set_cursor_visibility(o, 0);
  if (!o->shadow_valid) clear_terminal(o);
  draw_changes(o, video);
  o->shadow_valid = true;
  if (cursor_on) {
    // The cursor is placed only where it is seen.
    if (row < 0) row = 0;
    if (row >= kScreenRows) row = kScreenRows - 1;
    if (col < 0) col = 0;
    if (col >= kScreenCols) col = kScreenCols - 1;
    move_to(o, row, col);
    set_cursor_visibility(o, 1);
  }
  flush_output(o);
}

void output_enable_line_set(TermOutput* o) {
  if (!o->utf8) put_cap(o, o->caps->enacs);
}

void output_give_back(TermOutput* o, int below) {
  if (!o->utf8 && o->pen.line_set != 0) put_cap(o, o->caps->rmacs);
  reset_rendition(o);
  put_cap(o, o->caps->cnorm);
  if (below < o->rows) {
    put_cap(o, term_param(o->caps->cup, below, 0));
  } else {
    put_cap(o, term_param(o->caps->cup, o->rows - 1, 0));
    for (int i = o->rows - 1; i < below; ++i) put(o, "\r\n", 2);
  }
  flush_output(o);
}

void output_flush(TermOutput* o) { flush_output(o); }

namespace {

// Appends a capability's string without its padding ("$<2>"), as far as it
// fits.
void append_reset(const char* cap, char* out, size_t size, size_t* len) {
  if (!cap) return;
  for (const char* p = cap; *p; ++p) {
    if (p[0] == '$' && p[1] == '<' && strchr(p, '>')) {
      p = strchr(p, '>');
      continue;
    }
    if (*len + 1 >= size) return;
    out[(*len)++] = *p;
  }
}

}  // namespace

size_t output_reset_sequence(const TermOutput& o, char* out, size_t size) {
  size_t len = 0;
  append_reset(o.caps->sgr0, out, size, &len);
  append_reset(o.caps->cnorm, out, size, &len);
  const int below = o.rows > kScreenRows ? kScreenRows : o.rows - 1;
  if (o.caps->cup && below >= 0) append_reset(term_param(o.caps->cup, below, 0), out, size, &len);
  if (o.rows <= kScreenRows) append_reset("\r\n", out, size, &len);
  return len;
}
