// The terminal session: the controlling terminal's descriptor, its modes,
// the signals, the phases of the terminal (taken, given back to a command,
// taken again), and reading keys. What is shown goes through the output
// (output.h), what is read through the key decoder (keys.h); the terminal's
// capabilities are read once (caps.h).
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
#include "platform/dos.h"
#include "platform/pc_state.h"
#include "platform/platform.h"
#include "platform/term/caps.h"
#include "platform/term/keys.h"
#include "platform/term/output.h"
#include "platform/term/session.h"
#include "platform/term/term_state.h"
#include "platform/temp_files.h"
#include "platform/visible_text.h"

namespace {

constexpr int kCells = kScreenRows * kScreenCols;
// The BIOS pairs of the two keys that still count while the window is too
// small.
constexpr uint16_t kKeyF10 = 0x4400, kKeyCtrlC = 0x2E03;

long long now_ns() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1'000'000'000LL + ts.tv_nsec;
}

void write_fd(int fd, const char* data, size_t n) {
  while (n > 0) {
    ssize_t done = write(fd, data, n);
    if (done < 0) {
      if (errno == EINTR) continue;
      return;
    }
    data += done;
    n -= static_cast<size_t>(done);
  }
}

void write_tty(const char* data, size_t n) { write_fd(term.fd, data, n); }

void write_tty_sink(void*, const char* data, size_t n) { write_tty(data, n); }

// ---------------------------------------------------------------- signals

// Precomputes what a signal handler writes.
void build_reset_sequence() {
  term.reset_len = output_reset_sequence(term.out, term.reset_seq, sizeof term.reset_seq);
}

void wake_key_loop() {
  if (term.wake_pipe[1] >= 0) {
    const char b = 'w';
    ssize_t ignored = write(term.wake_pipe[1], &b, 1);
    (void)ignored;
  }
}

void drain_wake_pipe() {
  char drain[64];
  while (read(term.wake_pipe[0], drain, sizeof drain) > 0) {
  }
}

void on_winch(int) {
  term.winch_flag = 1;
  wake_key_loop();
}

// Stops the process for real, with SIGTSTP's default action, and returns
// once it is continued. Only calls that are safe in a signal handler.
void stop_now() {
  struct sigaction dfl = {}, own = {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(SIGTSTP, &dfl, &own);
  sigset_t tstp, mask;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &tstp, &mask);
  raise(SIGTSTP);
  sigprocmask(SIG_SETMASK, &mask, nullptr);
  sigaction(SIGTSTP, &own, nullptr);
}

// SIGTSTP and SIGCONT. While the program holds the terminal, the loop that
// reads keys gives it back before stopping; while a command has it, the
// program stops with the command at once.
void on_job_control(int sig) {
  if (sig == SIGCONT) {
    term.cont_flag = 1;
  } else if (term.phase == TermPhase::active || term.phase == TermPhase::pending) {
    term.stop_flag = 1;
  } else {
    stop_now();
  }
  wake_key_loop();
}

void on_fatal_signal(int sig) {
  // While the terminal is given back to a command, Ctrl-C and Ctrl-\ are
  // the command's; the command itself starts with the default actions.
  if ((sig == SIGINT || sig == SIGQUIT) && term.phase == TermPhase::suspended) return;
  if (!term.in_fatal_signal) {
    term.in_fatal_signal = 1;
    // A copy being written is not left behind half-done.
    temp_files_remove_all();
    if (term.phase == TermPhase::active) write_tty(term.reset_seq, term.reset_len);
    if (term.phase == TermPhase::active || term.phase == TermPhase::pending)
      tcsetattr(term.fd, TCSANOW, &term.shell_modes);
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
  sa.sa_handler = on_job_control;
  sigaction(SIGTSTP, &sa, nullptr);
  sigaction(SIGCONT, &sa, nullptr);
  sa.sa_handler = on_fatal_signal;
  sa.sa_flags = SA_RESTART;
  // Every signal whose default action ends the process (commands run later
  // start with the default actions again).
  const int fatal[] = {SIGTERM, SIGHUP,  SIGINT,  SIGQUIT, SIGSEGV, SIGABRT, SIGBUS,  SIGFPE,
                       SIGILL,  SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ, SIGSYS,
                       SIGTRAP};
  for (int s : fatal) sigaction(s, &sa, nullptr);
}

// ---------------------------------------------------------------- showing

void read_size() {
  struct winsize ws;
  if (ioctl(term.fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    output_set_size(&term.out, ws.ws_row, ws.ws_col);
  } else {
    output_set_size(&term.out, term.caps.init_lines > 0 ? term.caps.init_lines : kScreenRows,
                    term.caps.init_cols > 0 ? term.caps.init_cols : kScreenCols);
  }
}

void present(const uint8_t* video, int row, int col, bool cursor_on);

// A resize: take the new size and show everything again.
void handle_resize() {
  if (!term.winch_flag) return;
  term.winch_flag = 0;
  drain_wake_pipe();
  read_size();
  if (term.phase != TermPhase::active) return;
  build_reset_sequence();
  output_forget(&term.out);
  term.out.notice_shown = false;
  present(bios_video_memory(), term.last_row, term.last_col, term.last_cursor_on);
}

// The terminal as the program shows it again after a stop: its modes, its
// size, and the whole screen drawn anew (a shell wrote over it meanwhile).
void take_back_after_stop() {
  term.cont_flag = 0;
  if (term.phase != TermPhase::active && term.phase != TermPhase::pending) return;
  tcsetattr(term.fd, TCSADRAIN, &term.prog_modes);
  if (term.phase != TermPhase::active) return;
  read_size();
  build_reset_sequence();
  output_forget(&term.out);
  term.out.notice_shown = false;
  output_enable_line_set(&term.out);
  output_draw(&term.out, bios_video_memory(), term.last_row, term.last_col, term.last_cursor_on);
}

void give_screen_back();

// A stop asked for by SIGTSTP: the terminal is given back as on the
// program's end (plain attributes, the cursor below the screen, the
// shell's modes), the process stops, and once it is continued the terminal
// is taken again.
void handle_job_control() {
  if (term.stop_flag) {
    term.stop_flag = 0;
    if (term.phase == TermPhase::active) give_screen_back();
    if (term.phase == TermPhase::active || term.phase == TermPhase::pending)
      tcsetattr(term.fd, TCSADRAIN, &term.shell_modes);
    stop_now();
    term.cont_flag = 1;
  }
  if (term.cont_flag) take_back_after_stop();
}

void present(const uint8_t* video, int row, int col, bool cursor_on) {
  if (term.stop_flag || term.cont_flag) handle_job_control();
  term.last_row = row;
  term.last_col = col;
  term.last_cursor_on = cursor_on;
  if (term.phase == TermPhase::off || term.phase == TermPhase::suspended) return;
  if (term.phase == TermPhase::pending) {
    // After a command its output stays on the terminal until the program
    // draws something of its own.
    if (memcmp(video, term.snapshot, kVideoBytes) == 0) return;
    term.phase = TermPhase::active;
    term.fresh = false;
    output_forget(&term.out);
    read_size();
    build_reset_sequence();
    // The line-drawing set may need enabling once.
    output_enable_line_set(&term.out);
  }
  if (term.winch_flag) {
    handle_resize();
    return;
  }
  output_draw(&term.out, video, row, col, cursor_on);
}

// ---------------------------------------------------------------- input

// Bytes already waiting on the terminal, read without waiting.
int read_waiting(void*, unsigned char* buf, int cap) {
  struct pollfd fd = {term.fd, POLLIN, 0};
  if (cap <= 0 || poll(&fd, 1, 0) != 1 || !(fd.revents & POLLIN)) return 0;
  const ssize_t n = read(term.fd, buf, static_cast<size_t>(cap));
  return n > 0 ? static_cast<int>(n) : 0;
}

void terminal_gone() {
  // The terminal hung up: nothing can be shown or read any more.
  tcsetattr(term.fd, TCSANOW, &term.shell_modes);
  signal(SIGHUP, SIG_DFL);
  raise(SIGHUP);
  _exit(1);
}

void resume();

// How long a look for keys that found none stands for the next ones: long
// work that looks between small steps (a copy of many small files) asks
// the terminal at most this often, and a key is still seen at once.
constexpr long long kQuietNs = 1000000;

int get_key(int timeout_ms, uint16_t* key) {
  if (term.phase == TermPhase::off) return 0;
  if (term.phase == TermPhase::suspended) resume();
  const long long start = now_ns();
  if (timeout_ms == 0 && start < term.quiet_until_ns && term.input.len == 0 && !term.winch_flag &&
      !term.stop_flag && !term.cont_flag)
    return 0;
  const long long deadline = timeout_ms < 0 ? -1 : start + timeout_ms * kNsPerMs;
  bool polled_at_deadline = false;
  for (;;) {
    if (term.stop_flag || term.cont_flag) handle_job_control();
    const long long now = now_ns();
    long long wait_until = 0;
    const long long first = term.input.len ? term.input.arrived[0] : 0;
    if (key_input_next(&term.input, term.keys, now, WaitingBytes{read_waiting, nullptr}, key, &wait_until)) {
      // While the notice of a too small window stands in place of the
      // screen, keys would act unseen: they are thrown away, all but F10
      // and Ctrl-C, which may still end the program.
      if (term.phase == TermPhase::active && term.out.too_small && *key != kKeyF10 && *key != kKeyCtrlC) continue;
      term.last_latency_us = static_cast<long>((now_ns() - first) / 1000);
      return 1;
    }
    if (term.winch_flag) {
      // Bytes already waiting were typed at the old size: they are taken
      // (and, from a too small window, thrown away) before the new size.
      const int room = kKeyInputSize - term.input.len;
      unsigned char got[kKeyInputSize];
      const int n = room > 0 ? read_waiting(nullptr, got, room) : 0;
      if (n > 0) {
        key_input_add(&term.input, got, n, now_ns());
        continue;
      }
      handle_resize();
    }
    int poll_ms = -1;
    if (deadline >= 0 && now >= deadline) {
      if (polled_at_deadline) {
        if (timeout_ms == 0 && term.input.len == 0) term.quiet_until_ns = now + kQuietNs;
        return 0;
      }
      polled_at_deadline = true;
      poll_ms = 0;
    } else {
      long long until = deadline;
      if (wait_until && (until < 0 || wait_until < until)) until = wait_until;
      if (until >= 0) poll_ms = until <= now ? 0 : static_cast<int>((until - now + kNsPerMs - 1) / kNsPerMs);
    }
    struct pollfd fds[2] = {{term.fd, POLLIN, 0}, {term.wake_pipe[0], POLLIN, 0}};
    const int r = poll(fds, 2, poll_ms);
    if (r < 0 && errno != EINTR) terminal_gone();
    if (r > 0 && (fds[1].revents & POLLIN)) drain_wake_pipe();
    if (r > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) && term.input.len < kKeyInputSize) {
      unsigned char got[kKeyInputSize];
      const ssize_t n = read(term.fd, got, static_cast<size_t>(kKeyInputSize - term.input.len));
      if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) terminal_gone();
      if (n > 0) key_input_add(&term.input, got, static_cast<int>(n), now_ns());
    }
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

// Plain attributes and the cursor on the line below the display (or below
// the notice of a too small terminal).
void give_screen_back() { output_give_back(&term.out, term.out.too_small ? 2 : row_below_display()); }

void restore() {
  if (term.phase == TermPhase::off || term.phase == TermPhase::suspended) return;
  // What the program drew last is shown first.
  int row, col;
  bool visible;
  bios_cursor_state(&row, &col, &visible);
  present(bios_video_memory(), row, col, visible);
  if (term.phase == TermPhase::pending) {
    tcsetattr(term.fd, TCSADRAIN, &term.shell_modes);
    term.phase = TermPhase::suspended;
    term.fresh = false;
    return;
  }
  give_screen_back();
  tcsetattr(term.fd, TCSADRAIN, &term.shell_modes);
  output_forget(&term.out);
  term.phase = TermPhase::suspended;
}

void resume() {
  if (term.phase != TermPhase::suspended) return;
  tcsetattr(term.fd, TCSADRAIN, &term.prog_modes);
  memcpy(term.snapshot, bios_video_memory(), kVideoBytes);
  term.input.len = 0;
  term.phase = TermPhase::pending;
}

void restore_at_exit() { restore(); }

// Raw mode: every key byte arrives as it is typed (Ctrl-C, Ctrl-S and
// Ctrl-Q too), nothing is echoed, and output goes out untranslated (a line
// feed only moves down).
void make_prog_modes() {
  struct termios t = term.shell_modes;
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  term.prog_modes = t;
}

// The rest of the terminal backend's record.

void beep() {
  if (term.fd >= 0) write_tty("\a", 1);
}

// The screen takes DOS standard output while the program shows it; while
// the terminal is given back (a command ran) the text goes to it directly.
bool standard_output(char) { return term.stdout_is_screen && term_owns_screen(); }

void end_program(int code) {
  restore();
  exit(code);
}

const Backend kTerm = {present, get_key, restore, resume, host_clock_now, beep, standard_output, end_program};

}  // namespace

const Backend* term_backend() { return &kTerm; }

int term_start(char* msg, int msg_size) {
  if (term.phase != TermPhase::off) return 0;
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
  // The type is shown as visible text: a value with control bytes must not
  // act on the terminal it is reported on.
  char shown[128];
  visible_text(name, strlen(name), shown, sizeof shown);
  if (!term_caps_load(name, fd, &term.caps)) {
    snprintf(msg, size, "velk: the terminal type '%s' is unknown", shown);
    close(fd);
    return 1;
  }
  if (!usable(term.caps.cup) || !usable(term.caps.clear) || tcgetattr(fd, &term.shell_modes) != 0) {
    snprintf(msg, size, "velk: the terminal '%s' cannot be used for the screen", shown);
    term_caps_release();
    close(fd);
    return 1;
  }
  setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  const bool utf8 = codeset && (strcmp(codeset, "UTF-8") == 0 || strcmp(codeset, "utf8") == 0);
  term.fd = fd;
  if (pipe(term.wake_pipe) == 0) {
    fcntl(term.wake_pipe[0], F_SETFL, O_NONBLOCK);
    fcntl(term.wake_pipe[1], F_SETFL, O_NONBLOCK);
  }
  install_signals();
  // The program's screen stays in the terminal when it ends: the alternate
  // screen is never entered.
  make_prog_modes();
  tcsetattr(fd, TCSADRAIN, &term.prog_modes);
  const char* no_color = getenv("NO_COLOR");
  output_setup(&term.out, &term.caps, utf8, no_color && *no_color, ByteSink{write_tty_sink, nullptr});
  term.keys.utf8 = utf8;
  const char* delay = getenv("ESCDELAY");
  if (delay && *delay) {
    char* end = nullptr;
    const long ms = strtol(delay, &end, 10);
    if (end && *end == '\0' && ms >= 0 && ms < 10000) term.keys.esc_delay_ns = ms * kNsPerMs;
  }
  key_decoder_load(&term.keys, term.caps.keys);
  read_size();
  build_reset_sequence();
  // Nothing is drawn until something is put into video memory (which
  // starts blank): a run whose standard output goes elsewhere leaves the
  // terminal as it was.
  for (int i = 0; i < kCells; ++i) {
    term.snapshot[2 * i] = ' ';
    term.snapshot[2 * i + 1] = 0x07;
  }
  term.phase = TermPhase::pending;
  term.fresh = true;
  output_forget(&term.out);
  term.stdout_is_screen = term_is_screen_fd(1);
  atexit(restore_at_exit);
  return 0;
}

bool term_owns_screen() {
  return term.phase == TermPhase::active || (term.phase == TermPhase::pending && term.fresh);
}

bool term_is_screen_fd(int fd) {
  // The screen is the controlling terminal; an fd is on it when it is a
  // terminal whose session is ours.
  if (term.fd < 0 || !isatty(fd)) return false;
  const pid_t sid = tcgetsid(fd);
  return sid >= 0 && sid == getsid(0);
}

uint8_t term_video_mode() { return term.out.mode; }

long term_last_key_latency_us() { return term.last_latency_us; }

void platform_try_terminal() {
  if (term_start(term.refusal, sizeof term.refusal) != 0) {
    term.refused = true;
    return;
  }
  platform_use_backend(term_backend(), term_is_screen_fd(1));
  bios_reset(term_video_mode());
}

namespace {

// Writes the refusal kept by platform_try_terminal; false when there is none.
bool tell_refusal() {
  if (!term.refused) return false;
  pc_flush_stdout();
  write_fd(2, term.refusal, strnlen(term.refusal, sizeof term.refusal));
  write_fd(2, "\n", 1);
  return true;
}

}  // namespace

int platform_start_terminal() {
  platform_try_terminal();
  return tell_refusal() ? 1 : 0;
}

void platform_require_screen() {
  if (tell_refusal()) dos_exit(1);
}
