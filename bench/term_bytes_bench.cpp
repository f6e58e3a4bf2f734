// Bytes the terminal backend writes to the terminal: for one changed cell,
// for a cursor move alone, for a highlight moved down one row (two runs of
// 17 cells change their colours, as a Down in the file list does) and for
// a change of every cell. A child process
// runs the backend on a pseudo-terminal of 80x25 (its controlling terminal);
// this process counts what arrives on the other side.
//
// Reported counters: bytes_per_op (bytes written per flush).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "platform/bios.h"
#include "platform/pc_state.h"
#include "platform/platform.h"

namespace {

struct Child {
  pid_t pid = -1;
  int master = -1;
  int to_child = -1, from_child = -1;
};

// The child: takes the terminal, paints a full screen, then obeys one-byte
// commands: 'c' change one cell, 'm' move the cursor, 'h' move the
// highlight down a row, 'a' change every cell, 'q' end. Each command is answered with one byte once flushed.
[[noreturn]] void child_main(int slave, int cmd_fd, int ack_fd) {
  setsid();
  ioctl(slave, TIOCSCTTY, 0);
  dup2(slave, 0);
  dup2(slave, 1);
  dup2(slave, 2);
  setenv("TERM", "xterm-256color", 1);
  setenv("LC_ALL", "C.UTF-8", 1);
  unsetenv("NO_COLOR");
  if (platform_start_terminal() != 0) _exit(1);
  uint8_t* v = bios_video_memory();
  for (int i = 0; i < kScreenRows * kScreenCols; ++i) {
    v[2 * i] = static_cast<uint8_t>('A' + i % 26);
    v[2 * i + 1] = 0x1F;
  }
  bios_set_cursor_pos(0, 5, 5);
  bios_flush_now();
  char ack = 'k';
  if (write(ack_fd, &ack, 1) != 1) _exit(1);
  int n = 0;
  int highlight = -1;  // the highlighted row, -1 none
  for (;;) {
    char cmd;
    if (read(cmd_fd, &cmd, 1) != 1 || cmd == 'q') break;
    ++n;
    if (cmd == 'c') {
      // One cell in the middle of the list changes its character and colour.
      const int cell = 10 * kScreenCols + 20 + n % 40;
      v[2 * cell] = static_cast<uint8_t>(v[2 * cell] == 'x' ? 'y' : 'x');
      v[2 * cell + 1] = static_cast<uint8_t>(v[2 * cell + 1] == 0x79 ? 0x1F : 0x79);
    } else if (cmd == 'm') {
      bios_set_cursor_pos(0, static_cast<uint8_t>(3 + n % 20), static_cast<uint8_t>(n % 70));
    } else if (cmd == 'h') {
      // Rows 3-20 in turn, the cursor at the start of the highlighted row.
      const int next = highlight < 3 || highlight >= 20 ? 3 : highlight + 1;
      for (int c = 2; c < 19; ++c) {
        if (highlight >= 0) v[2 * (highlight * kScreenCols + c) + 1] = 0x1F;
        v[2 * (next * kScreenCols + c) + 1] = 0x79;
      }
      highlight = next;
      bios_set_cursor_pos(0, static_cast<uint8_t>(next), 1);
    } else if (cmd == 'a') {
      for (int i = 0; i < kScreenRows * kScreenCols; ++i) v[2 * i] = static_cast<uint8_t>('a' + (i + n) % 26);
    }
    bios_flush_now();
    if (write(ack_fd, &ack, 1) != 1) break;
  }
  platform_restore_terminal();
  _exit(0);
}

// Reads what the terminal has been sent until it stays quiet for a moment.
long drain(int master) {
  long total = 0;
  char buf[65536];
  for (;;) {
    struct pollfd p = {master, POLLIN, 0};
    if (poll(&p, 1, 5) <= 0) return total;
    const ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) return total;
    total += n;
  }
}

bool start_child(Child* c) {
  int master, slave;
  struct winsize ws = {25, 80, 0, 0};
  if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) return false;
  int cmd[2], ack[2];
  if (pipe(cmd) != 0 || pipe(ack) != 0) return false;
  const pid_t pid = fork();
  if (pid == 0) {
    close(master);
    close(cmd[1]);
    close(ack[0]);
    child_main(slave, cmd[0], ack[1]);
  }
  close(slave);
  close(cmd[0]);
  close(ack[1]);
  c->pid = pid;
  c->master = master;
  c->to_child = cmd[1];
  c->from_child = ack[0];
  // The first paint: read it all away (the child waits on nothing).
  char k;
  for (;;) {
    drain(master);
    struct pollfd p = {ack[0], POLLIN, 0};
    if (poll(&p, 1, 10) > 0) break;
  }
  if (read(ack[0], &k, 1) != 1) return false;
  drain(master);
  return true;
}

void stop_child(Child* c) {
  char q = 'q';
  if (write(c->to_child, &q, 1) != 1) kill(c->pid, SIGTERM);
  drain(c->master);
  waitpid(c->pid, nullptr, 0);
  close(c->master);
  close(c->to_child);
  close(c->from_child);
}

void run(benchmark::State& state, char cmd) {
  Child c;
  if (!start_child(&c)) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  long bytes = 0;
  long ops = 0;
  for (auto _ : state) {
    if (write(c.to_child, &cmd, 1) != 1) break;
    char k;
    if (read(c.from_child, &k, 1) != 1) break;
    bytes += drain(c.master);
    ++ops;
  }
  stop_child(&c);
  state.counters["bytes_per_op"] = ops ? static_cast<double>(bytes) / static_cast<double>(ops) : 0;
}

void BM_OneCellChange(benchmark::State& state) { run(state, 'c'); }
void BM_CursorMove(benchmark::State& state) { run(state, 'm'); }
void BM_HighlightDown(benchmark::State& state) { run(state, 'h'); }
void BM_EveryCellChanged(benchmark::State& state) { run(state, 'a'); }

BENCHMARK(BM_OneCellChange)->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CursorMove)->Iterations(200)->Unit(benchmark::kMicrosecond);
// 198 moves: eleven rounds of 17 moves down and one back to the top.
BENCHMARK(BM_HighlightDown)->Iterations(198)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EveryCellChanged)->Iterations(20)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
