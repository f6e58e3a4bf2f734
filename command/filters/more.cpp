// MORE: its input a screen at a time. After each screenful it shows
// "-- More --" and waits for a key on the console; at the end of the
// input it ends.
#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "command/filters/filter_io.h"
#include "platform/host.h"

namespace {

constexpr int kRows = 25;     // the DOS screen
constexpr int kColumns = 80;
constexpr int kTab = 8;

constexpr int kEndingSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};

void give_back_and_end(int sig) {
  if (filter.waiting_tty >= 0) tcsetattr(filter.waiting_tty, TCSANOW, &filter.waiting_modes);
  signal(sig, SIG_DFL);
  raise(sig);
}

// One key from the console, read without Enter and without echo; -1 when
// there is no console to ask.
int console_key(int tty) {
  if (tty < 0) return -1;
  struct termios old;
  if (tcgetattr(tty, &old) != 0) return -1;
  struct termios raw = old;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  filter.waiting_modes = old;
  filter.waiting_tty = tty;
  struct sigaction ending {}, before[sizeof kEndingSignals / sizeof kEndingSignals[0]];
  ending.sa_handler = give_back_and_end;
  sigemptyset(&ending.sa_mask);
  for (int sig : kEndingSignals) sigaddset(&ending.sa_mask, sig);
  for (size_t i = 0; i < sizeof kEndingSignals / sizeof kEndingSignals[0]; ++i) {
    sigaction(kEndingSignals[i], nullptr, &before[i]);
    // A signal the interpreter had ignored stays ignored.
    if (before[i].sa_handler != SIG_IGN) sigaction(kEndingSignals[i], &ending, nullptr);
  }
  tcsetattr(tty, TCSANOW, &raw);
  unsigned char c = 0;
  ssize_t n;
  do {
    n = host_read(tty, &c, 1);
  } while (n < 0 && errno == EINTR);
  tcsetattr(tty, TCSANOW, &old);
  for (size_t i = 0; i < sizeof kEndingSignals / sizeof kEndingSignals[0]; ++i)
    sigaction(kEndingSignals[i], &before[i], nullptr);
  filter.waiting_tty = -1;
  return n == 1 ? c : -1;
}

}  // namespace

int main() {
  // The console: the terminal, when standard output is one.
  const int tty = isatty(1) ? host_open("/dev/tty", O_RDWR | O_CLOEXEC, 0) : -1;
  LineSource& src = filter.src;
  line_source_fd(&src, 0);
  char* const line = filter.line;
  size_t len = 0;
  int rows = 0;
  while (next_text_line(&src, line, &len)) {
    // The screen rows the line takes (a full row wraps to the next).
    int col = 0, taken = 1;
    for (size_t i = 0; i < len; ++i) {
      col = line[i] == '\t' ? (col / kTab + 1) * kTab : col + 1;
      if (col >= kColumns && i + 1 < len) {
        ++taken;
        col -= kColumns;
      }
    }
    if (rows + taken > kRows - 1 && tty >= 0) {
      filter_out_text("-- More --");
      if (console_key(tty) < 0) break;
      filter_out("\r\n", 2);
      rows = 0;
    }
    filter_out(line, len);
    filter_out("\r\n", 2);
    rows += taken;
  }
  if (tty >= 0) host_close(tty);
  return 0;
}
