// The terminal backend: shows video memory on the controlling terminal with
// ncursesw and turns the terminal's key sequences into the BIOS (scan code,
// character) pairs of a PC keyboard. Input is read and decoded here, not by
// ncurses, so that a lone Esc is told from Esc-prefixed keys in time.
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

// Last: tstate.h defines capability names as macros.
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

struct TermState {
  Phase phase = Phase::off;
  // Taken at start and nothing drawn yet: standard output still belongs to
  // the screen (after a command it belongs to the terminal until the
  // program draws).
  bool fresh = false;
  int fd = -1;
  FILE* out = nullptr;
  FILE* in = nullptr;
  SCREEN* screen = nullptr;
  bool utf8 = false;
  bool colour = false;
  bool colours16 = false;
  uint8_t mode = 7;
  int rows = 0, cols = 0;
  bool too_small = false;
  bool notice_shown = false;
  // What the terminal shows, cell by cell; invalid after a full clear.
  uint8_t shadow[kVideoBytes];
  bool shadow_valid = false;
  // Video memory when the terminal was taken back after a command.
  uint8_t snapshot[kVideoBytes];
  int cursor_visibility = -1;  // last curs_set value sent
  int last_row = 0, last_col = 0;
  bool last_cursor_on = true;
  // Input bytes not yet decoded, with the time each arrived.
  unsigned char input[kInputSize];
  long long arrived[kInputSize];
  int input_len = 0;
  long long esc_delay_ns = 25 * kMs;
  KeySeq seqs[48];
  int seq_count = 0;
  long last_latency_us = 0;
  // Terminal settings of the shell, and what a signal handler writes to
  // give the terminal back.
  struct termios shell_modes;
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

void append_reset(const char* cap) {
  if (!cap || cap == reinterpret_cast<const char*>(-1)) return;
  const size_t n = strlen(cap);
  if (tstate.reset_len + n >= sizeof tstate.reset_seq) return;
  memcpy(tstate.reset_seq + tstate.reset_len, cap, n);
  tstate.reset_len += n;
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

short curses_colour(int pc) {
  // PC order is blue-green-red in the bits, curses order red-green-blue.
  static const short kMap[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN, COLOR_CYAN,
                                COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
  return kMap[pc & 7];
}

// Colour pair numbers: 1 + background x foregrounds + foreground. Pair 0
// stays the terminal's own colours, so that ending the screen leaves the
// last line alone. An eight-colour terminal has one pair too few: its last
// combination, grey on grey, takes black on grey.
int colour_pair(int fg, int bg) {
  const int fgs = tstate.colours16 ? 16 : 8;
  const int pair = 1 + bg * fgs + (fg & (fgs - 1));
  return pair < COLOR_PAIRS ? pair : 1 + bg * fgs;
}

void init_colour_pairs() {
  const int fgs = tstate.colours16 ? 16 : 8;
  for (int bg = 0; bg < 8; ++bg) {
    for (int fg = 0; fg < fgs; ++fg) {
      const int pair = 1 + bg * fgs + fg;
      if (pair >= COLOR_PAIRS) continue;
      const short cfg = static_cast<short>(curses_colour(fg) + (fg & 8));
      init_pair(static_cast<short>(pair), cfg, curses_colour(bg));
    }
  }
}

void cell_rendition(uint8_t attr, attr_t* a, short* pair, bool* invisible) {
  *a = A_NORMAL;
  *pair = 0;
  *invisible = false;
  if (!tstate.colour) {
    // The monochrome adapter's rules.
    const int base = attr & 0x77;
    if (base == 0x00) {
      *invisible = true;
      return;
    }
    if (base == 0x70) {
      *a |= A_REVERSE;
    } else if (base == 0x01) {
      *a |= A_UNDERLINE;
    }
    if (attr & 0x08) *a |= A_BOLD;
    if (attr & 0x80) *a |= A_BLINK;
    return;
  }
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x07;
  if (attr & 0x80) *a |= A_BLINK;
  *pair = static_cast<short>(colour_pair(fg, bg));
  if (!tstate.colours16 && (fg & 8)) *a |= A_BOLD;
}

void draw_cell(int row, int col, uint8_t ch, uint8_t attr) {
  attr_t a;
  short pair;
  bool invisible;
  cell_rendition(attr, &a, &pair, &invisible);
  if (invisible) ch = ' ';
  if (tstate.utf8) {
    wchar_t wc[2] = {static_cast<wchar_t>(cp437_unicode[ch]), 0};
    cchar_t cc;
    setcchar(&cc, wc, a, pair, nullptr);
    mvwadd_wch(stdscr, row, col, &cc);
  } else {
    chtype c = static_cast<unsigned char>(cp437_ascii(ch));
    if (cp437_is_line_drawing(ch)) c = NCURSES_ACS(c);
    mvwaddch(stdscr, row, col, c | a | static_cast<chtype>(COLOR_PAIR(pair)));
  }
}

void set_cursor_visibility(int v) {
  if (tstate.cursor_visibility == v) return;
  tstate.cursor_visibility = v;
  curs_set(v);
}

void show_too_small_notice() {
  if (tstate.notice_shown) return;
  werase(stdscr);
  char line1[96], line2[96];
  snprintf(line1, sizeof line1, "VELK needs a window of at least %d x %d characters.", kScreenCols,
           kScreenRows);
  snprintf(line2, sizeof line2, "This one is %d x %d: please make it larger.", tstate.cols, tstate.rows);
  mvwaddnstr(stdscr, 0, 0, line1, tstate.cols);
  if (tstate.rows > 1) mvwaddnstr(stdscr, 1, 0, line2, tstate.cols);
  set_cursor_visibility(0);
  wnoutrefresh(stdscr);
  doupdate();
  tstate.notice_shown = true;
  tstate.shadow_valid = false;
}

void read_size() {
  struct winsize ws;
  if (ioctl(tstate.fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    tstate.rows = ws.ws_row;
    tstate.cols = ws.ws_col;
  } else {
    tstate.rows = LINES;
    tstate.cols = COLS;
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
  resize_term(tstate.rows, tstate.cols);
  build_reset_sequence();
  clearok(curscr, TRUE);
  werase(stdscr);
  tstate.shadow_valid = false;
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
    tstate.shadow_valid = false;
    tstate.cursor_visibility = -1;
    clearok(curscr, TRUE);
    read_size();
    resize_term(tstate.rows, tstate.cols);
    build_reset_sequence();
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
    werase(stdscr);
    tstate.notice_shown = false;
    tstate.shadow_valid = false;
  }
  for (int i = 0; i < kCells; ++i) {
    const uint8_t ch = video[2 * i], attr = video[2 * i + 1];
    if (tstate.shadow_valid && tstate.shadow[2 * i] == ch && tstate.shadow[2 * i + 1] == attr) continue;
    draw_cell(i / kScreenCols, i % kScreenCols, ch, attr);
    tstate.shadow[2 * i] = ch;
    tstate.shadow[2 * i + 1] = attr;
  }
  tstate.shadow_valid = true;
  if (row < 0) row = 0;
  if (row >= kScreenRows) row = kScreenRows - 1;
  if (col < 0) col = 0;
  if (col >= kScreenCols) col = kScreenCols - 1;
  set_cursor_visibility(cursor_on ? 1 : 0);
  wmove(stdscr, row, col);
  wnoutrefresh(stdscr);
  doupdate();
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
Match match_generic(const unsigned char* b, int len, int* used, uint16_t* key) {
  if (len < 2) return Match::prefix;
  *key = 0;
  if (b[1] == 'O') {  // SS3
    int i = 2, mod = 1;
    for (; i < len && b[i] >= '0' && b[i] <= '9'; ++i) mod = (i == 2 ? 0 : mod * 10) + (b[i] - '0');
    if (i >= len) return Match::prefix;
    *used = i + 1;
    const int mods = mod > 1 ? mod - 1 : 0;
    int id = K_NONE;
    switch (b[i]) {
      case 'A': id = K_UP; break;
      case 'B': id = K_DOWN; break;
      case 'C': id = K_RIGHT; break;
      case 'D': id = K_LEFT; break;
      case 'H': id = K_HOME; break;
      case 'F': id = K_END; break;
      case 'P': case 'Q': case 'R': case 'S': id = K_F1 + (b[i] - 'P'); break;
      case 'M': id = K_ENTER; break;
      case 'a': *key = 0; return Match::full;  // rxvt Ctrl-Up
      case 'b': *key = 0; return Match::full;  // rxvt Ctrl-Down
      case 'c': *key = pc_pair(K_RIGHT, kModCtrl); return Match::full;
      case 'd': *key = pc_pair(K_LEFT, kModCtrl); return Match::full;
      default: return Match::full;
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
  int id = K_NONE;
  switch (fin) {
    case 'A': id = K_UP; break;
    case 'B': id = K_DOWN; break;
    case 'C': id = K_RIGHT; break;
    case 'D': id = K_LEFT; break;
    case 'H': id = K_HOME; break;
    case 'F': id = K_END; break;
    case 'Z': id = K_BACKTAB; break;
    case 'P': case 'Q': case 'R': case 'S': id = K_F1 + (fin - 'P'); break;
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
  const int below = tstate.too_small ? 2 : row_below_display();
  endwin();
  char buf[64];
  size_t n = 0;
  if (below < tstate.rows) {
    const char* cup = cursor_address ? tiparm(cursor_address, below, 0) : nullptr;
    if (cup) n = static_cast<size_t>(snprintf(buf, sizeof buf, "%s", cup));
  } else {
    const char* cup = cursor_address ? tiparm(cursor_address, tstate.rows - 1, 0) : nullptr;
    if (cup) n = static_cast<size_t>(snprintf(buf, sizeof buf, "%s", cup));
    for (int i = tstate.rows - 1; i < below && n + 2 < sizeof buf; ++i) {
      buf[n++] = '\r';
      buf[n++] = '\n';
    }
  }
  if (n >= sizeof buf) n = sizeof buf - 1;
  write_tty(buf, n);
  tstate.phase = Phase::suspended;
}

void resume() {
  if (tstate.phase != Phase::suspended) return;
  reset_prog_mode();
  memcpy(tstate.snapshot, bios_video_memory(), kVideoBytes);
  tstate.input_len = 0;
  tstate.phase = Phase::pending;
}

void restore_at_exit() { restore(); }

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
  del_curterm(cur_term);
  setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  tstate.utf8 = codeset && (strcmp(codeset, "UTF-8") == 0 || strcmp(codeset, "utf8") == 0);
  tcgetattr(fd, &tstate.shell_modes);
  tstate.fd = fd;
  if (pipe(tstate.winch_pipe) == 0) {
    fcntl(tstate.winch_pipe[0], F_SETFL, O_NONBLOCK);
    fcntl(tstate.winch_pipe[1], F_SETFL, O_NONBLOCK);
  }
  install_signals();
  tstate.out = fdopen(dup(fd), "w");
  tstate.in = fdopen(dup(fd), "r");
  use_tioctl(TRUE);
  tstate.screen = tstate.out && tstate.in ? newterm(name, tstate.out, tstate.in) : nullptr;
  if (!tstate.screen) {
    snprintf(msg, size, "velk: the terminal '%s' cannot be used for the screen", name);
    close(fd);
    tstate.fd = -1;
    return 1;
  }
  set_term(tstate.screen);
  // The program's screen stays in the terminal when it ends: leave the
  // alternate screen that starting up entered, and never enter it again
  // (the strings are emptied where ncurses keeps them).
  {
    char smcup[] = "smcup", rmcup[] = "rmcup";
    char* enter = tigetstr(smcup);
    char* leave = tigetstr(rmcup);
    const bool has_enter = enter && enter != reinterpret_cast<char*>(-1) && *enter;
    const bool has_leave = leave && leave != reinterpret_cast<char*>(-1) && *leave;
    if (has_enter) {
      wnoutrefresh(stdscr);
      doupdate();
      if (has_leave) write_tty(leave, strlen(leave));
      // Leaving the alternate screen restores the character sets of
      // before: enable the line-drawing set again.
      char enacs[] = "enacs";
      const char* ena = tigetstr(enacs);
      if (ena && ena != reinterpret_cast<char*>(-1)) write_tty(ena, strlen(ena));
      *enter = '\0';
    }
    if (has_leave) *leave = '\0';
    clearok(curscr, TRUE);
  }
  raw();
  noecho();
  nonl();
  typeahead(-1);
  intrflush(stdscr, FALSE);
  leaveok(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  const char* no_color = getenv("NO_COLOR");
  tstate.colour = has_colors() && !(no_color && *no_color);
  if (tstate.colour) {
    start_color();
    use_default_colors();
    tstate.colours16 = COLORS >= 16 && COLOR_PAIRS > 128;
    if (!tstate.colours16 && COLOR_PAIRS < 64) tstate.colour = false;
    if (tstate.colour) init_colour_pairs();
  }
  tstate.mode = tstate.colour ? 3 : 7;
  const char* delay = getenv("ESCDELAY");
  if (delay && *delay) {
    char* end = nullptr;
    const long ms = strtol(delay, &end, 10);
    if (end && *end == '\0' && ms >= 0 && ms < 10000) tstate.esc_delay_ns = ms * kMs;
  }
  load_key_sequences();
  def_prog_mode();
  read_size();
  resize_term(tstate.rows, tstate.cols);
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
  tstate.shadow_valid = false;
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
  if (tstate.phase == Phase::active) {
    beep();
  } else if (tstate.fd >= 0) {
    write_tty("\a", 1);
  }
}
