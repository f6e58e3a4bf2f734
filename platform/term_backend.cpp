// The terminal backend: shows video memory on the controlling terminal with
// the strings of its terminfo description (ncursesw) and turns the
// terminal's key sequences into the BIOS (scan code, character) pairs of a
// PC keyboard. Output and input are done here, not by curses: only the
// cells that changed go out, and a lone Esc is told from Esc-prefixed keys
// in time.
#include <errno.h>
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/bios.h"
#include "platform/cp437.h"
#include "platform/pc_state.h"

// Last: term.h defines capability names as macros.
#include <curses.h>
#include <term.h>

namespace {

constexpr int kCells = kScreenRows * kScreenCols;
constexpr int kInputSize = 256;
constexpr long long kMs = 1'000'000;  // nanoseconds per millisecond

// One key sequence the terminal's description names.
struct KeySeq {
  char seq[24];
  uint16_t key;
};

// Where the terminal stands.
enum class Phase {
  off,        // never taken
  active,     // shows video memory
  suspended,  // given back (a command runs, or the program ended)
  pending,    // taken for keys; the screen is drawn once video memory changes
};

// Attributes of a cell as the terminal shows them.
constexpr uint8_t kBold = 1, kUnderline = 2, kBlink = 4, kReverse = 8;

struct Rendition {
  int8_t fg = -1, bg = -1;  // terminal colour numbers; -1 is the terminal's own
  uint8_t flags = 0;
};

// What the terminal is known to be in: its attributes, its character set
// and where its cursor stands, with the bytes buffered for it so far.
struct Pen {
  Rendition sgr;
  bool sgr_known = false;
  int8_t line_set = -1;  // the line-drawing set is on (1), off (0), unknown (-1)
  int row = -1, col = -1;  // -1: unknown
  // The last column was just written: the next character would go to the
  // next line, so only absolute moves are safe.
  bool wrap = false;
  size_t len = 0;
};

struct TermState {
  Phase phase = Phase::off;
  // Taken at start and nothing drawn yet: standard output still belongs to
  // the screen (after a command it belongs to the terminal until the
  // program draws).
  bool fresh = false;
  int fd = -1;
  bool utf8 = false;
  bool colour = false;
  bool colours16 = false;
  // The attributes are plain ECMA-48 SGR numbers that combine into one
  // sequence; otherwise the terminal's own strings are sent one by one.
  bool sgr_numbers = false;
  uint8_t usable_flags = 0;  // the attributes the terminal can show
  char line_chars[128];      // line-drawing letter -> the terminal's character, 0 for none
  uint8_t mode = 7;
  int rows = 0, cols = 0;
  bool too_small = false;
  bool notice_shown = false;
  // What the terminal shows, cell by cell; invalid after a full clear.
  uint8_t shadow[kVideoBytes];
  bool shadow_valid = false;
  // Video memory when the terminal was taken back after a command.
  uint8_t snapshot[kVideoBytes];
  int cursor_visibility = -1;  // last visibility sent, -1 unknown
  int last_row = 0, last_col = 0;
  bool last_cursor_on = true;
  Pen pen;
  char out[16384];
  // Input bytes not yet decoded, with the time each arrived.
  unsigned char input[kInputSize];
  long long arrived[kInputSize];
  int input_len = 0;
  long long esc_delay_ns = 25 * kMs;
  KeySeq seqs[48];
  int seq_count = 0;
  long last_latency_us = 0;
  // Terminal settings of the shell and the program's own (raw) ones, and
  // what a signal handler writes to give the terminal back.
  struct termios shell_modes;
  struct termios prog_modes;
  char reset_seq[160];
  size_t reset_len = 0;
  int winch_pipe[2] = {-1, -1};
};
TermState tstate;


volatile sig_atomic_t winch_flag = 0;
volatile sig_atomic_t in_fatal_signal = 0;

long long now_ns() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1'000'000'000LL + ts.tv_nsec;
}

void write_tty(const char* data, size_t n) {
  while (n > 0) {
    ssize_t done = write(tstate.fd, data, n);
    if (done < 0) {
      if (errno == EINTR) continue;
      return;
    }
    data += done;
    n -= static_cast<size_t>(done);
  }
}

// ---------------------------------------------------------------- signals

// Appends a capability's string without its padding ("$<2>").
void append_reset(const char* cap) {
  if (!cap || cap == reinterpret_cast<const char*>(-1)) return;
  for (const char* p = cap; *p; ++p) {
    if (p[0] == '$' && p[1] == '<' && strchr(p, '>')) {
      p = strchr(p, '>');
      continue;
    }
    if (tstate.reset_len + 1 >= sizeof tstate.reset_seq) return;
    tstate.reset_seq[tstate.reset_len++] = *p;
  }
}

// Precomputes what a signal handler writes: plain attributes, the cursor
// shown and put on the line below the display.
void build_reset_sequence() {
  tstate.reset_len = 0;
  append_reset(exit_attribute_mode);
  append_reset(cursor_normal);
  const int below = tstate.rows > kScreenRows ? kScreenRows : tstate.rows - 1;
  if (cursor_address && below >= 0) append_reset(tiparm(cursor_address, below, 0));
  if (tstate.rows <= kScreenRows) append_reset("\r\n");
}

void on_winch(int) {
  winch_flag = 1;
  if (tstate.winch_pipe[1] >= 0) {
    const char b = 'w';
    ssize_t ignored = write(tstate.winch_pipe[1], &b, 1);
    (void)ignored;
  }
}

void on_fatal_signal(int sig) {
  // While the terminal is given back to a command, Ctrl-C and Ctrl-\ are
  // the command's; the command itself starts with the default actions.
  if ((sig == SIGINT || sig == SIGQUIT) && tstate.phase == Phase::suspended) return;
  if (!in_fatal_signal) {
    in_fatal_signal = 1;
    if (tstate.phase == Phase::active) write_tty(tstate.reset_seq, tstate.reset_len);
    if (tstate.phase == Phase::active || tstate.phase == Phase::pending)
      tcsetattr(tstate.fd, TCSANOW, &tstate.shell_modes);
  }
  signal(sig, SIG_DFL);
  raise(sig);
}

void install_signals() {
  struct sigaction sa;
  memset(&sa, 0, sizeof sa);
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = on_winch;
  sa.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &sa, nullptr);
  sa.sa_handler = on_fatal_signal;
  sa.sa_flags = SA_RESTART;
  // Every signal whose default action ends the process (commands run later
  // start with the default actions again).
  const int fatal[] = {SIGTERM, SIGHUP,  SIGINT,  SIGQUIT, SIGSEGV, SIGABRT, SIGBUS,  SIGFPE,
                       SIGILL,  SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ, SIGSYS,
                       SIGTRAP};
  for (int s : fatal) sigaction(s, &sa, nullptr);
}

// ---------------------------------------------------------------- output
//
// Cells are sent by this file, not by curses: it keeps what the terminal
// shows (the shadow, its attributes and its cursor) and sends only the cells
// that differ, with the cheapest cursor moves the terminal's description
// offers and one attribute sequence per run of cells.

bool usable(const char* cap) { return cap && cap != reinterpret_cast<const char*>(-1) && *cap; }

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

void flush_output() {
  if (tstate.pen.len) write_tty(tstate.out, tstate.pen.len);
  tstate.pen.len = 0;
}

void put(const char* data, size_t n) {
  if (tstate.pen.len + n > sizeof tstate.out) flush_output();
  if (n > sizeof tstate.out) {
    write_tty(data, n);
    return;
  }
  memcpy(tstate.out + tstate.pen.len, data, n);
  tstate.pen.len += n;
}

void put_seq(const Seq& s) { put(s.b, static_cast<size_t>(s.n)); }

void put_cap(const char* cap) {
  Seq s;
  seq_cap(&s, cap);
  put_seq(s);
}

// Nothing about the terminal is known any more (a resize, a command ran).
void forget_terminal() {
  tstate.pen.sgr_known = false;
  tstate.pen.line_set = -1;
  tstate.pen.row = tstate.pen.col = -1;
  tstate.pen.wrap = false;
  tstate.cursor_visibility = -1;
  tstate.shadow_valid = false;
}

// ---- attributes

// Terminal colour numbers of the PC colours (PC order is blue-green-red in
// the bits, the terminal's red-green-blue).
constexpr int8_t kTermColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

Rendition rendition_of(uint8_t attr, bool* invisible) {
  Rendition r;
  *invisible = false;
  if (!tstate.colour) {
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
      if (tstate.colours16) {
        r.fg = static_cast<int8_t>(r.fg + 8);
      } else {
        r.flags |= kBold;
      }
    }
    r.bg = kTermColour[(attr >> 4) & 7];
  }
  if (attr & 0x80) r.flags |= kBlink;
  r.flags &= tstate.usable_flags;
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
void seq_colour_cap(Seq* s, int colour, bool background) {
  const char* ansi = background ? set_a_background : set_a_foreground;
  const char* old = background ? set_background : set_foreground;
  if (usable(ansi)) {
    seq_cap(s, tiparm(ansi, colour));
  } else if (usable(old)) {
    const int pc = (colour & 8) | ((colour & 1) << 2) | (colour & 2) | ((colour & 4) >> 2);
    seq_cap(s, tiparm(old, pc));
  }
}

// Switches the terminal's attributes to want, by the fewest bytes: only
// what differs, or everything after a reset when something must go off.
void set_rendition(const Rendition& want) {
  Pen& p = tstate.pen;
  if (p.sgr_known && same_rendition(p.sgr, want)) return;
  const bool reset = !p.sgr_known || (p.sgr.flags & ~want.flags) || (want.fg < 0 && p.sgr.fg >= 0) ||
                     (want.bg < 0 && p.sgr.bg >= 0);
  const Rendition from = reset ? Rendition{} : p.sgr;
  const uint8_t add = static_cast<uint8_t>(want.flags & ~from.flags);
  Seq s;
  if (tstate.sgr_numbers) {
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
      seq_cap(&s, exit_attribute_mode);
      if (!tstate.utf8) p.line_set = -1;  // the reset may leave the line-drawing set too
    }
    if (add & kBold) seq_cap(&s, enter_bold_mode);
    if (add & kUnderline) seq_cap(&s, enter_underline_mode);
    if (add & kBlink) seq_cap(&s, enter_blink_mode);
    if (add & kReverse) seq_cap(&s, enter_reverse_mode);
    if (want.fg != from.fg) seq_colour_cap(&s, want.fg, false);
    if (want.bg != from.bg) seq_colour_cap(&s, want.bg, true);
  }
  put_seq(s);
  p.sgr = want;
  p.sgr_known = true;
}

// Plain attributes in the terminal's own way (before a clear, and when
// the terminal is given back).
void reset_rendition() {
  put_cap(exit_attribute_mode);
  tstate.pen.sgr = Rendition{};
  tstate.pen.sgr_known = true;
  if (!tstate.utf8) tstate.pen.line_set = -1;
}

void set_line_set(bool on) {
  if (tstate.pen.line_set == (on ? 1 : 0)) return;
  put_cap(on ? enter_alt_charset_mode : exit_alt_charset_mode);
  tstate.pen.line_set = on ? 1 : 0;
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
int glyph_bytes(uint8_t ch, char* b, bool* line) {
  *line = false;
  if (tstate.utf8) {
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
    const char t = tstate.line_chars[c & 0x7F];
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

void set_cursor_visibility(int v) {
  if (tstate.cursor_visibility == v) return;
  tstate.cursor_visibility = v;
  put_cap(v ? cursor_normal : cursor_invisible);
}

void consider(Seq* best, const Seq& s) {
  if (s.n > 0 && (best->n == 0 || s.n < best->n)) *best = s;
}

// The cheapest way along a row from column `from` (-1: unknown, or the
// pending wrap that only absolute moves undo) to column `to`.
Seq across(int from, int to, bool relative_ok) {
  Seq best;
  if (from == to && relative_ok) return best;
  if (to == 0 && usable(carriage_return)) {
    Seq s;
    seq_cap(&s, carriage_return);
    consider(&best, s);
  }
  if (usable(column_address)) {
    Seq s;
    seq_cap(&s, tiparm(column_address, to));
    consider(&best, s);
  }
  if (relative_ok && from >= 0 && to > from) {
    if (to == from + 1 && usable(cursor_right)) {
      Seq s;
      seq_cap(&s, cursor_right);
      consider(&best, s);
    }
    if (usable(parm_right_cursor)) {
      Seq s;
      seq_cap(&s, tiparm(parm_right_cursor, to - from));
      consider(&best, s);
    }
  }
  return best;
}

// Puts the terminal's cursor at row, col by the fewest bytes: an absolute
// address, a move along the row, or a few rows down or up and along.
void move_to(int row, int col) {
  Pen& p = tstate.pen;
  if (p.row == row && p.col == col && !p.wrap) return;
  Seq best;
  if (usable(cursor_address)) seq_cap(&best, tiparm(cursor_address, row, col));
  if (p.row == row && p.row >= 0) {
    const Seq s = across(p.wrap ? -1 : p.col, col, !p.wrap);
    if (s.n > 0) consider(&best, s);
  }
  // Line feeds (or cursor ups) and a move along the row.
  const int down = row - p.row;
  const char* vertical = down > 0 ? cursor_down : cursor_up;
  const int steps = down > 0 ? down : -down;
  if (p.row >= 0 && p.col >= 0 && steps > 0 && steps <= 4 && usable(vertical)) {
    Seq s;
    int from = p.col;
    bool ok = true;
    if (p.wrap) {
      // A carriage return first leaves the pending wrap.
      ok = usable(carriage_return);
      seq_cap(&s, carriage_return);
      from = 0;
    }
    for (int i = 0; i < steps; ++i) seq_cap(&s, vertical);
    if (ok && from != col) {
      const Seq along = across(from, col, true);
      ok = along.n > 0 && s.n + along.n <= static_cast<int>(sizeof s.b);
      if (ok) {
        memcpy(s.b + s.n, along.b, static_cast<size_t>(along.n));
        s.n += along.n;
      }
    }
    if (ok) consider(&best, s);
  }
  put_seq(best);
  p.row = row;
  p.col = col;
  p.wrap = false;
}

// ---- cells

bool cell_unchanged(const uint8_t* video, int i) {
  return tstate.shadow_valid && tstate.shadow[2 * i] == video[2 * i] && tstate.shadow[2 * i + 1] == video[2 * i + 1];
}

// Sends one cell where the cursor stands, which must be the cell's place.
void emit_cell(const uint8_t* video, int i) {
  Pen& p = tstate.pen;
  uint8_t ch = video[2 * i];
  const uint8_t attr = video[2 * i + 1];
  bool invisible;
  const Rendition want = rendition_of(attr, &invisible);
  if (invisible) ch = ' ';
  char g[4];
  bool line;
  const int n = glyph_bytes(ch, g, &line);
  tstate.shadow[2 * i] = video[2 * i];
  tstate.shadow[2 * i + 1] = attr;
  const bool last_col = p.col == tstate.cols - 1;
  // A terminal that wraps at once would scroll when its bottom right
  // corner is written: write it with the margin off, or leave it.
  const bool corner = last_col && p.row == tstate.rows - 1 && auto_right_margin && !eat_newline_glitch;
  if (corner && !(usable(exit_am_mode) && usable(enter_am_mode))) return;
  set_rendition(want);
  if (!tstate.utf8) set_line_set(line);
  if (corner) put_cap(exit_am_mode);
  put(g, static_cast<size_t>(n));
  if (corner) put_cap(enter_am_mode);
  if (!last_col) {
    ++p.col;
  } else if (auto_right_margin && eat_newline_glitch && !corner) {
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
void draw_changes(const uint8_t* video) {
  Pen& p = tstate.pen;
  for (int r = 0; r < kScreenRows; ++r) {
    for (int c = 0; c < kScreenCols; ++c) {
      const int i = r * kScreenCols + c;
      if (cell_unchanged(video, i)) continue;
      if (p.row != r || p.col != c || p.wrap) {
        if (sizeof tstate.out - p.len < 4096) flush_output();
        const Pen start = p;
        int best_from = c;
        size_t best_cost = 0;
        for (int from = c; from >= 0 && from >= c - kMaxBridge; --from) {
          move_to(r, from);
          for (int k = from; k <= c; ++k) emit_cell(video, r * kScreenCols + k);
          const size_t cost = p.len - start.len;
          if (from == c || cost < best_cost) {
            best_cost = cost;
            best_from = from;
          }
          p = start;
        }
        move_to(r, best_from);
        for (int k = best_from; k < c; ++k) emit_cell(video, r * kScreenCols + k);
      }
      emit_cell(video, i);
    }
  }
}

// Clears the whole terminal (a larger one shows the rest blank) before
// everything is drawn again.
void clear_terminal() {
  reset_rendition();
  put_cap(clear_screen);
  tstate.pen.row = tstate.pen.col = 0;
  tstate.pen.wrap = false;
  // Blank cells of the monochrome screen are what the clear leaves; in
  // colour every cell has colours of its own.
  tstate.shadow_valid = !tstate.colour;
  if (!tstate.colour) {
    for (int i = 0; i < kCells; ++i) {
      tstate.shadow[2 * i] = ' ';
      tstate.shadow[2 * i + 1] = 0x07;
    }
  }
}

void show_too_small_notice() {
  if (tstate.notice_shown) return;
  char line1[96], line2[96];
  snprintf(line1, sizeof line1, "VELK needs a window of at least %d x %d characters.", kScreenCols,
           kScreenRows);
  snprintf(line2, sizeof line2, "This one is %d x %d: please make it larger.", tstate.cols, tstate.rows);
  set_cursor_visibility(0);
  reset_rendition();
  put_cap(clear_screen);
  const char* lines_shown[2] = {line1, line2};
  for (int r = 0; r < 2 && r < tstate.rows; ++r) {
    put_cap(tiparm(cursor_address, r, 0));
    const size_t len = strlen(lines_shown[r]);
    // One column less than the window, so that nothing wraps.
    const size_t room = tstate.cols > 1 ? static_cast<size_t>(tstate.cols - 1) : 0;
    put(lines_shown[r], len < room ? len : room);
  }
  flush_output();
  tstate.notice_shown = true;
  tstate.shadow_valid = false;
  tstate.pen.row = tstate.pen.col = -1;
}

void read_size() {
  struct winsize ws;
  if (ioctl(tstate.fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    tstate.rows = ws.ws_row;
    tstate.cols = ws.ws_col;
  } else {
    tstate.rows = lines > 0 ? lines : kScreenRows;
    tstate.cols = columns > 0 ? columns : kScreenCols;
  }
  tstate.too_small = tstate.rows < kScreenRows || tstate.cols < kScreenCols;
}

void present(const uint8_t* video, int row, int col, bool cursor_on);

// A resize: take the new size and show everything again.
void handle_resize() {
  if (!winch_flag) return;
  winch_flag = 0;
  char drain[64];
  while (read(tstate.winch_pipe[0], drain, sizeof drain) > 0) {
  }
  read_size();
  if (tstate.phase != Phase::active) return;
  build_reset_sequence();
  forget_terminal();
  tstate.notice_shown = false;
  present(bios_video_memory(), tstate.last_row, tstate.last_col, tstate.last_cursor_on);
}

void present(const uint8_t* video, int row, int col, bool cursor_on) {
  tstate.last_row = row;
  tstate.last_col = col;
  tstate.last_cursor_on = cursor_on;
  if (tstate.phase == Phase::off || tstate.phase == Phase::suspended) return;
  if (tstate.phase == Phase::pending) {
    // After a command its output stays on the terminal until the program
    // draws something of its own.
    if (memcmp(video, tstate.snapshot, kVideoBytes) == 0) return;
    tstate.phase = Phase::active;
    tstate.fresh = false;
    forget_terminal();
    read_size();
    build_reset_sequence();
    // The line-drawing set may need enabling once.
    if (!tstate.utf8) put_cap(ena_acs);
  }
  if (winch_flag) {
    handle_resize();
    return;
  }
  if (tstate.too_small) {
    show_too_small_notice();
    return;
  }
  if (tstate.notice_shown) {
    tstate.notice_shown = false;
    tstate.shadow_valid = false;
  }
  if (!cursor_on) set_cursor_visibility(0);
  if (!tstate.shadow_valid) clear_terminal();
  draw_changes(video);
  tstate.shadow_valid = true;
  if (cursor_on) {
    // The cursor is placed only where it is seen.
    if (row < 0) row = 0;
    if (row >= kScreenRows) row = kScreenRows - 1;
    if (col < 0) col = 0;
    if (col >= kScreenCols) col = kScreenCols - 1;
    move_to(row, col);
    set_cursor_visibility(1);
  }
  flush_output();
}

// ---------------------------------------------------------------- input

// Key identities the sequences name, before modifiers.
enum KeyId : int {
  K_NONE, K_UP, K_DOWN, K_LEFT, K_RIGHT, K_HOME, K_END, K_PGUP, K_PGDN, K_INS, K_DEL,
  K_BACKTAB, K_ENTER, K_F1, K_F10 = K_F1 + 9,
};

constexpr int kModShift = 1, kModAlt = 2, kModCtrl = 4;

// The BIOS pair of a key with modifiers (xterm's modifier bits), 0 for a
// combination the PC keyboard's basic services do not report.
uint16_t pc_pair(int id, int mods) {
  const bool alt = mods & kModAlt, ctrl = mods & kModCtrl, shift = mods & kModShift;
  if (id >= K_F1 && id <= K_F10) {
    const int n = id - K_F1;
    if (alt) return static_cast<uint16_t>((0x68 + n) << 8);
    if (ctrl) return static_cast<uint16_t>((0x5E + n) << 8);
    if (shift) return static_cast<uint16_t>((0x54 + n) << 8);
    return static_cast<uint16_t>((0x3B + n) << 8);
  }
  if (id == K_BACKTAB) return 0x0F00;
  if (id == K_ENTER) return alt ? 0 : 0x1C0D;
  if (alt) return 0;
  struct Pair {
    uint8_t plain, ctrl;
  };
  static const Pair kPairs[] = {
      {0, 0},       {0x48, 0},    {0x50, 0},    {0x4B, 0x73}, {0x4D, 0x74}, {0x47, 0x77},
      {0x4F, 0x75}, {0x49, 0x84}, {0x51, 0x76}, {0x52, 0},    {0x53, 0},
  };
  if (id <= K_NONE || id > K_DEL) return 0;
  const uint8_t scan = ctrl ? kPairs[id].ctrl : kPairs[id].plain;
  return static_cast<uint16_t>(scan << 8);
}

// Alt with a character key.
uint16_t alt_pair(unsigned char c) {
  static const char kRows[] = "qwertyuiop\0\0\0\0asdfghjkl\0\0\0\0\0zxcvbnm";
  if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
  for (int i = 0; i < static_cast<int>(sizeof kRows) - 1; ++i)
    if (kRows[i] && kRows[i] == c) return static_cast<uint16_t>((0x10 + i) << 8);
  if (c >= '1' && c <= '9') return static_cast<uint16_t>((0x78 + c - '1') << 8);
  if (c == '0') return 0x8100;
  if (c == '-') return 0x8200;
  if (c == '=') return 0x8300;
  return 0;
}

uint16_t plain_pair(unsigned char c) {
  if (c == 0x7F || c == 0x08) return 0x0E08;  // the Backspace key
  return pc_key_for_ascii(c);
}

enum class Match { none, prefix, full };

// The sequences of the terminal's description.
Match match_terminfo(const unsigned char* b, int len, int* used, uint16_t* key) {
  Match best = Match::none;
  int best_len = 0;
  for (int i = 0; i < tstate.seq_count; ++i) {
    const KeySeq& s = tstate.seqs[i];
    const int n = static_cast<int>(strlen(s.seq));
    if (len >= n) {
      if (memcmp(b, s.seq, static_cast<size_t>(n)) == 0 && n > best_len) {
        best = Match::full;
        best_len = n;
        *key = s.key;
      }
    } else if (best != Match::full && memcmp(b, s.seq, static_cast<size_t>(len)) == 0) {
      best = Match::prefix;
    }
  }
  *used = best_len;
  return best;
}

// The sequences of xterm and its relatives (VT100 cursor keys, the Linux
// console, rxvt), with xterm's modifier parameter.
// The key that a cursor or function key sequence ending in this letter
// stands for, in both the SS3 and the CSI form; K_NONE for other letters.
int final_letter_key(unsigned char c) {
  switch (c) {
    case 'A': return K_UP;
    case 'B': return K_DOWN;
    case 'C': return K_RIGHT;
    case 'D': return K_LEFT;
    case 'H': return K_HOME;
    case 'F': return K_END;
    case 'P': case 'Q': case 'R': case 'S': return K_F1 + (c - 'P');
    default: return K_NONE;
  }
}

Match match_generic(const unsigned char* b, int len, int* used, uint16_t* key) {
  if (len < 2) return Match::prefix;
  *key = 0;
  if (b[1] == 'O') {  // SS3
    int i = 2, mod = 1;
    for (; i < len && b[i] >= '0' && b[i] <= '9'; ++i) mod = (i == 2 ? 0 : mod * 10) + (b[i] - '0');
    if (i >= len) return Match::prefix;
    *used = i + 1;
    const int mods = mod > 1 ? mod - 1 : 0;
    int id = final_letter_key(b[i]);
    switch (b[i]) {
      case 'M': id = K_ENTER; break;
      case 'a': *key = 0; return Match::full;  // rxvt Ctrl-Up
      case 'b': *key = 0; return Match::full;  // rxvt Ctrl-Down
      case 'c': *key = pc_pair(K_RIGHT, kModCtrl); return Match::full;
      case 'd': *key = pc_pair(K_LEFT, kModCtrl); return Match::full;
      default:
        if (id == K_NONE) return Match::full;
        break;
    }
    *key = pc_pair(id, mods);
    return Match::full;
  }
  if (b[1] != '[') return Match::none;
  if (len < 3) return Match::prefix;
  if (b[2] == '[') {  // the Linux console's F1-F5
    if (len < 4) return Match::prefix;
    *used = 4;
    if (b[3] >= 'A' && b[3] <= 'E') *key = pc_pair(K_F1 + (b[3] - 'A'), 0);
    return Match::full;
  }
  int params[4] = {0, 0, 0, 0};
  int count = 0, i = 2;
  bool digits = false;
  for (; i < len; ++i) {
    const unsigned char c = b[i];
    if (c >= '0' && c <= '9') {
      if (count < 4) params[count] = params[count] * 10 + (c - '0');
      digits = true;
    } else if (c == ';') {
      ++count;
    } else if (c >= 0x20 && c <= 0x3F) {
      // other parameter or intermediate bytes: read past them
    } else {
      break;
    }
  }
  if (i >= len) return Match::prefix;
  if (digits || count) ++count;
  *used = i + 1;
  const unsigned char fin = b[i];
  int mod = count >= 2 ? params[1] : 1;
  if (fin == '^') mod = 5;  // rxvt: Ctrl
  if (fin == '$') mod = 2;  // rxvt: Shift
  if (fin == '@') mod = 6;
  const int mods = mod > 1 ? mod - 1 : 0;
  int id = final_letter_key(fin);
  switch (fin) {
    case 'Z': id = K_BACKTAB; break;
    case '~': case '^': case '$': case '@':
      switch (params[0]) {
        case 1: case 7: id = K_HOME; break;
        case 2: id = K_INS; break;
        case 3: id = K_DEL; break;
        case 4: case 8: id = K_END; break;
        case 5: id = K_PGUP; break;
        case 6: id = K_PGDN; break;
        case 11: case 12: case 13: case 14: case 15: id = K_F1 + params[0] - 11; break;
        case 17: case 18: case 19: case 20: case 21: id = K_F1 + 5 + params[0] - 17; break;
        default: break;
      }
      break;
    case 'M':  // a mouse report: three more bytes, never a key
      if (len < i + 4) return Match::prefix;
      *used = i + 4;
      return Match::full;
    default: break;
  }
  *key = pc_pair(id, mods);
  return Match::full;
}

Match match_sequence(const unsigned char* b, int len, int* used, uint16_t* key) {
  int tused = 0, gused = 0;
  uint16_t tkey = 0, gkey = 0;
  const Match t = match_terminfo(b, len, &tused, &tkey);
  if (t == Match::full) {
    *used = tused;
    *key = tkey;
    return t;
  }
  const Match g = match_generic(b, len, &gused, &gkey);
  if (g == Match::full) {
    *used = gused;
    *key = gkey;
    return g;
  }
  return (t == Match::prefix || g == Match::prefix) ? Match::prefix : Match::none;
}

// The Alt version of a key that came as Esc and a sequence.
uint16_t with_alt(uint16_t key) {
  const int scan = key >> 8;
  if ((key & 0xFF) == 0 && scan >= 0x3B && scan <= 0x44) return static_cast<uint16_t>((scan - 0x3B + 0x68) << 8);
  if ((key & 0xFF) == 0 && scan >= 0x68 && scan <= 0x71) return key;
  return 0;
}

void consume_input(int n) {
  memmove(tstate.input, tstate.input + n, static_cast<size_t>(tstate.input_len - n));
  memmove(tstate.arrived, tstate.arrived + n, sizeof(long long) * static_cast<size_t>(tstate.input_len - n));
  tstate.input_len -= n;
}

// Decodes one key from the bytes read so far. Returns 1 with a key, 0 when
// more bytes (or the end of the Esc delay at *wait_until) are needed; keys
// the PC keyboard cannot give are dropped.
int decode_key(long long now, uint16_t* key, long long* wait_until) {
  *wait_until = 0;
  while (tstate.input_len > 0) {
    const unsigned char* b = tstate.input;
    const int len = tstate.input_len;
    const long long first = tstate.arrived[0];
    if (b[0] != 0x1B) {
      if (b[0] < 0x80) {
        *key = plain_pair(b[0]);
        consume_input(1);
        return 1;
      }
      // A non-ASCII character: UTF-8 in a UTF-8 locale, else Latin-1.
      uint32_t cp = b[0];
      int n = 1;
      if (tstate.utf8) {
        n = b[0] >= 0xF0 ? 4 : b[0] >= 0xE0 ? 3 : b[0] >= 0xC0 ? 2 : 1;
        if (len < n) {
          if (now - first < 50 * kMs) {
            *wait_until = first + 50 * kMs;
            return 0;
          }
          n = len;
        }
        cp = n == 1 ? 0 : (b[0] & (0x7F >> n));
        for (int i = 1; i < n; ++i) cp = (cp << 6) | (b[i] & 0x3F);
      }
      consume_input(n);
      const uint8_t pc = cp437_from_unicode(cp);
      if (pc) {
        *key = pc;
        return 1;
      }
      continue;
    }
    // Esc: alone, Alt with a key, or the start of a key's sequence.
    const bool timed_out = now - first >= tstate.esc_delay_ns;
    if (len == 1) {
      if (!timed_out) {
        *wait_until = first + tstate.esc_delay_ns;
        return 0;
      }
      consume_input(1);
      *key = 0x011B;
      return 1;
    }
    int used = 0;
    uint16_t k = 0;
    Match m = match_sequence(b, len, &used, &k);
    if (m == Match::full) {
      consume_input(used);
      if (k) {
        *key = k;
        return 1;
      }
      continue;
    }
    if (m == Match::none && b[1] == 0x1B && len == 2 && !timed_out) {
      *wait_until = first + tstate.esc_delay_ns;  // Esc and a key's sequence may follow
      return 0;
    }
    if (m == Match::none && b[1] == 0x1B && len > 2) {
      m = match_sequence(b + 1, len - 1, &used, &k);
      if (m == Match::full) {
        consume_input(used + 1);
        k = with_alt(k);
        if (k) {
          *key = k;
          return 1;
        }
        continue;
      }
    }
    if (m == Match::prefix && !timed_out) {
      *wait_until = first + tstate.esc_delay_ns;
      return 0;
    }
    if (m == Match::none && b[1] != 0x1B && b[1] >= 0x20 && b[1] < 0x7F) {
      consume_input(2);
      k = alt_pair(b[1]);
      if (k) {
        *key = k;
        return 1;
      }
      continue;
    }
    // Esc followed by something that is not a key of its own: the Esc key.
    consume_input(1);
    *key = 0x011B;
    return 1;
  }
  return 0;
}

void terminal_gone() {
  // The terminal hung up: nothing can be shown or read any more.
  tcsetattr(tstate.fd, TCSANOW, &tstate.shell_modes);
  signal(SIGHUP, SIG_DFL);
  raise(SIGHUP);
  _exit(1);
}

void resume();

int get_key(int timeout_ms, uint16_t* key) {
  if (tstate.phase == Phase::off) return 0;
  if (tstate.phase == Phase::suspended) resume();
  const long long start = now_ns();
  const long long deadline = timeout_ms < 0 ? -1 : start + timeout_ms * kMs;
  bool polled_at_deadline = false;
  for (;;) {
    const long long now = now_ns();
    long long wait_until = 0;
    const long long first = tstate.input_len ? tstate.arrived[0] : 0;
    if (decode_key(now, key, &wait_until)) {
      tstate.last_latency_us = static_cast<long>((now_ns() - first) / 1000);
      return 1;
    }
    int poll_ms = -1;
    if (deadline >= 0 && now >= deadline) {
      if (polled_at_deadline) return 0;
      polled_at_deadline = true;
      poll_ms = 0;
    } else {
      long long until = deadline;
      if (wait_until && (until < 0 || wait_until < until)) until = wait_until;
      if (until >= 0) poll_ms = until <= now ? 0 : static_cast<int>((until - now + kMs - 1) / kMs);
    }
    struct pollfd fds[2] = {{tstate.fd, POLLIN, 0}, {tstate.winch_pipe[0], POLLIN, 0}};
    const int r = poll(fds, 2, poll_ms);
    if (r < 0 && errno != EINTR) terminal_gone();
    if (winch_flag) handle_resize();
    if (r > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) && tstate.input_len < kInputSize) {
      const ssize_t n = read(tstate.fd, tstate.input + tstate.input_len,
                             static_cast<size_t>(kInputSize - tstate.input_len));
      if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) terminal_gone();
      const long long t = now_ns();
      for (ssize_t i = 0; i < n; ++i) tstate.arrived[tstate.input_len + i] = t;
      if (n > 0) tstate.input_len += static_cast<int>(n);
    }
  }
}

// Records the sequences the terminal's description gives for the keys.
void load_key_sequences() {
  struct {
    const char* cap;
    int id;
    int mods;
  } caps[] = {
      {"kcuu1", K_UP, 0},     {"kcud1", K_DOWN, 0},  {"kcub1", K_LEFT, 0}, {"kcuf1", K_RIGHT, 0},
      {"khome", K_HOME, 0},   {"kend", K_END, 0},    {"kpp", K_PGUP, 0},   {"knp", K_PGDN, 0},
      {"kich1", K_INS, 0},    {"kdch1", K_DEL, 0},   {"kcbt", K_BACKTAB, 0},
      {"kLFT5", K_LEFT, kModCtrl}, {"kRIT5", K_RIGHT, kModCtrl},
      {"kf1", K_F1, 0},       {"kf2", K_F1 + 1, 0},  {"kf3", K_F1 + 2, 0}, {"kf4", K_F1 + 3, 0},
      {"kf5", K_F1 + 4, 0},   {"kf6", K_F1 + 5, 0},  {"kf7", K_F1 + 6, 0}, {"kf8", K_F1 + 7, 0},
      {"kf9", K_F1 + 8, 0},   {"kf10", K_F1 + 9, 0},
      {"kf49", K_F1, kModAlt},     {"kf50", K_F1 + 1, kModAlt}, {"kf51", K_F1 + 2, kModAlt},
      {"kf52", K_F1 + 3, kModAlt}, {"kf53", K_F1 + 4, kModAlt}, {"kf54", K_F1 + 5, kModAlt},
      {"kf55", K_F1 + 6, kModAlt}, {"kf56", K_F1 + 7, kModAlt}, {"kf57", K_F1 + 8, kModAlt},
      {"kf58", K_F1 + 9, kModAlt},
  };
  tstate.seq_count = 0;
  for (auto& c : caps) {
    char name[8];
    snprintf(name, sizeof name, "%s", c.cap);
    const char* s = tigetstr(name);
    if (!s || s == reinterpret_cast<char*>(-1) || s[0] != 0x1B) continue;
    if (strlen(s) >= sizeof tstate.seqs[0].seq) continue;
    if (tstate.seq_count >= static_cast<int>(sizeof tstate.seqs / sizeof tstate.seqs[0])) break;
    KeySeq& k = tstate.seqs[tstate.seq_count++];
    snprintf(k.seq, sizeof k.seq, "%s", s);
    k.key = pc_pair(c.id, c.mods);
  }
}

// ---------------------------------------------------------------- phases

// The row below everything the display shows: the shell's prompt follows
// there when the terminal is given back.
int row_below_display() {
  const uint8_t* v = bios_video_memory();
  int last = -1;
  for (int r = 0; r < kScreenRows; ++r) {
    for (int c = 0; c < kScreenCols; ++c) {
      const uint8_t ch = v[2 * (r * kScreenCols + c)], attr = v[2 * (r * kScreenCols + c) + 1];
      const bool blank = (ch == ' ' || ch == 0 || ch == 0xFF) && (attr & 0x70) == 0;
      if (!blank) {
        last = r;
        break;
      }
    }
  }
  int row = 0, col = 0;
  bool visible = false;
  bios_cursor_state(&row, &col, &visible);
  return row > last + 1 ? row : last + 1;
}

void restore() {
  if (tstate.phase == Phase::off || tstate.phase == Phase::suspended) return;
  // What the program drew last is shown first.
  int row, col;
  bool visible;
  bios_cursor_state(&row, &col, &visible);
  present(bios_video_memory(), row, col, visible);
  if (tstate.phase == Phase::pending) {
    tcsetattr(tstate.fd, TCSADRAIN, &tstate.shell_modes);
    tstate.phase = Phase::suspended;
    tstate.fresh = false;
    return;
  }
  // Plain attributes and character set, the cursor shown, and put on the
  // line below the display.
  const int below = tstate.too_small ? 2 : row_below_display();
  if (!tstate.utf8 && tstate.pen.line_set != 0) put_cap(exit_alt_charset_mode);
  reset_rendition();
  put_cap(cursor_normal);
  if (below < tstate.rows) {
    put_cap(tiparm(cursor_address, below, 0));
  } else {
    put_cap(tiparm(cursor_address, tstate.rows - 1, 0));
    for (int i = tstate.rows - 1; i < below; ++i) put("\r\n", 2);
  }
  flush_output();
  tcsetattr(tstate.fd, TCSADRAIN, &tstate.shell_modes);
  forget_terminal();
  tstate.phase = Phase::suspended;
}

void resume() {
  if (tstate.phase != Phase::suspended) return;
  tcsetattr(tstate.fd, TCSADRAIN, &tstate.prog_modes);
  memcpy(tstate.snapshot, bios_video_memory(), kVideoBytes);
  tstate.input_len = 0;
  tstate.phase = Phase::pending;
}

void restore_at_exit() { restore(); }

// Raw mode: every key byte arrives as it is typed (Ctrl-C, Ctrl-S and
// Ctrl-Q too), nothing is echoed, and output goes out untranslated (a line
// feed only moves down).
void make_prog_modes() {
  struct termios t = tstate.shell_modes;
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  tstate.prog_modes = t;
}

// What the terminal's description offers for the output.
void load_output_caps() {
  const int colours = max_colors, pairs = max_pairs;
  const bool can_colour = colours >= 8 && pairs >= 0 &&
                          ((usable(set_a_foreground) && usable(set_a_background)) ||
                           (usable(set_foreground) && usable(set_background)));
  const char* no_color = getenv("NO_COLOR");
  tstate.colours16 = colours >= 16 && pairs > 128;
  tstate.colour = can_colour && !(no_color && *no_color) && (tstate.colours16 || pairs >= 64);
  tstate.mode = tstate.colour ? 3 : 7;
  tstate.usable_flags = 0;
  if (usable(enter_bold_mode)) tstate.usable_flags |= kBold;
  if (usable(enter_underline_mode)) tstate.usable_flags |= kUnderline;
  if (usable(enter_blink_mode)) tstate.usable_flags |= kBlink;
  if (usable(enter_reverse_mode)) tstate.usable_flags |= kReverse;
  // One combined SGR sequence where every string the terminal names is the
  // plain SGR number.
  bool numbers = usable(exit_attribute_mode);
  if (tstate.usable_flags & kBold) numbers = numbers && seq_is(enter_bold_mode, "\x1b[1m");
  if (tstate.usable_flags & kUnderline) numbers = numbers && seq_is(enter_underline_mode, "\x1b[4m");
  if (tstate.usable_flags & kBlink) numbers = numbers && seq_is(enter_blink_mode, "\x1b[5m");
  if (tstate.usable_flags & kReverse) numbers = numbers && seq_is(enter_reverse_mode, "\x1b[7m");
  if (tstate.colour) {
    numbers = numbers && usable(set_a_foreground) && usable(set_a_background) &&
              seq_is(tiparm(set_a_foreground, 1), "\x1b[31m") && seq_is(tiparm(set_a_background, 1), "\x1b[41m");
    if (tstate.colours16) numbers = numbers && seq_is(tiparm(set_a_foreground, 9), "\x1b[91m");
  }
  tstate.sgr_numbers = numbers;
  // The line-drawing characters: pairs of (letter, terminal character).
  memset(tstate.line_chars, 0, sizeof tstate.line_chars);
  if (usable(acs_chars) && usable(enter_alt_charset_mode) && usable(exit_alt_charset_mode)) {
    for (const char* a = acs_chars; a[0] && a[1]; a += 2)
      tstate.line_chars[a[0] & 0x7F] = static_cast<char>(a[1]);
  }
}

const Backend kTerm = {present, get_key, restore, resume};

}  // namespace

const Backend* term_backend() { return &kTerm; }

int term_start(char* msg, int msg_size) {
  if (tstate.phase != Phase::off) return 0;
  const size_t size = static_cast<size_t>(msg_size);
  const char* name = getenv("TERM");
  if (!name || !*name) {
    snprintf(msg, size, "velk: the terminal type is not set (TERM is empty)");
    return 1;
  }
  const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    snprintf(msg, size, "velk: there is no terminal to show the screen on");
    return 1;
  }
  int err = 0;
  if (setupterm(name, fd, &err) != OK) {
    snprintf(msg, size, "velk: the terminal type '%s' is unknown", name);
    close(fd);
    return 1;
  }
  if (!usable(cursor_address) || !usable(clear_screen) || tcgetattr(fd, &tstate.shell_modes) != 0) {
    snprintf(msg, size, "velk: the terminal '%s' cannot be used for the screen", name);
    del_curterm(cur_term);
    close(fd);
    return 1;
  }
  setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  tstate.utf8 = codeset && (strcmp(codeset, "UTF-8") == 0 || strcmp(codeset, "utf8") == 0);
  tstate.fd = fd;
  if (pipe(tstate.winch_pipe) == 0) {
    fcntl(tstate.winch_pipe[0], F_SETFL, O_NONBLOCK);
    fcntl(tstate.winch_pipe[1], F_SETFL, O_NONBLOCK);
  }
  install_signals();
  // The program's screen stays in the terminal when it ends: the alternate
  // screen is never entered.
  make_prog_modes();
  tcsetattr(fd, TCSADRAIN, &tstate.prog_modes);
  load_output_caps();
  const char* delay = getenv("ESCDELAY");
  if (delay && *delay) {
    char* end = nullptr;
    const long ms = strtol(delay, &end, 10);
    if (end && *end == '\0' && ms >= 0 && ms < 10000) tstate.esc_delay_ns = ms * kMs;
  }
  load_key_sequences();
  read_size();
  build_reset_sequence();
  // Nothing is drawn until something is put into video memory (which
  // starts blank): a run whose standard output goes elsewhere leaves the
  // terminal as it was.
  for (int i = 0; i < kCells; ++i) {
    tstate.snapshot[2 * i] = ' ';
    tstate.snapshot[2 * i + 1] = 0x07;
  }
  tstate.phase = Phase::pending;
  tstate.fresh = true;
  forget_terminal();
  atexit(restore_at_exit);
  return 0;
}

bool term_owns_screen() {
  return tstate.phase == Phase::active || (tstate.phase == Phase::pending && tstate.fresh);
}

bool term_is_screen_fd(int fd) {
  // The screen is the controlling terminal; an fd is on it when it is a
  // terminal whose session is ours.
  if (tstate.fd < 0 || !isatty(fd)) return false;
  const pid_t sid = tcgetsid(fd);
  return sid >= 0 && sid == getsid(0);
}

uint8_t term_video_mode() { return tstate.mode; }

long term_last_key_latency_us() { return tstate.last_latency_us; }

void term_beep() {
  if (tstate.fd >= 0) write_tty("\a", 1);
}
