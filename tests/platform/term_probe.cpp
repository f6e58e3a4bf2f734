// A small driver of the terminal backend for the end-to-end terminal test:
// it shows all 256 characters in several attributes and writes every key it
// receives (BIOS pair, key code, and the time from the key's first byte to
// its delivery) to a log file. Q ends it; S gives the terminal back and
// takes it again, as around a command; C runs a command that waits to be
// interrupted; W works for half a second without reading keys, as a long
// command of the program does.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/platform.h"
#include "platform/term/session.h"
#include "screen/screen.h"

namespace {

void put(int row, int col, uint8_t ch, uint8_t attr) {
  uint8_t* v = bios_video_memory();
  v[2 * (row * 80 + col)] = ch;
  v[2 * (row * 80 + col) + 1] = attr;
}

void put_str(int row, int col, const char* s, uint8_t attr) {
  for (; *s && col < 80; ++s, ++col) put(row, col, static_cast<uint8_t>(*s), attr);
}

void paint() {
  for (int i = 0; i < 256; ++i) {
    put(i / 32, i % 32, static_cast<uint8_t>(i), 0x07);
    put(i / 32, 40 + i % 32, static_cast<uint8_t>(i), 0x1F);
  }
  // Row 9: every foreground on black; row 10: every background under bright
  // white; row 11: blink, reverse, underline and invisible attributes.
  for (int i = 0; i < 16; ++i) put(9, i, 'F', static_cast<uint8_t>(i));
  for (int i = 0; i < 8; ++i) put(10, i, 'B', static_cast<uint8_t>(i << 4 | 0x0F));
  const uint8_t special[] = {0x8E, 0x70, 0x01, 0x09, 0x00, 0x4E};
  for (int i = 0; i < 6; ++i) put(11, i, 'S', special[i]);
  uint8_t mode;
  bios_get_video_mode(&mode, nullptr, nullptr);
  char line[80];
  snprintf(line, sizeof line, "MODE %d", mode);
  put_str(23, 0, line, 0x07);
  put_str(24, 0, "PROBE READY", 0x07);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: term_probe LOGFILE\n");
    return 2;
  }
  FILE* log = fopen(argv[1], "w");
  if (!log) return 2;
  fprintf(log, "pid %d\n", static_cast<int>(getpid()));
  fflush(log);
  if (platform_start_terminal() != 0) return 1;
  dos_write_text("probe started\n");
  paint();
  for (;;) {
    const uint16_t key = bios_read_key();
    const uint8_t code = translate_key(key);
    const long latency = term_last_key_latency_us();
    fprintf(log, "key %04x code %02x latency %ld\n", key, code, latency);
    fflush(log);
    char line[80];
    snprintf(line, sizeof line, "KEY %04X CODE %02X LATENCY %8ld us", key, code, latency);
    put_str(22, 0, line, 0x07);
    if ((key & 0xFF) == 'Q') break;
    if ((key & 0xFF) == 'S') {
      platform_restore_terminal();
      dos_write_text("outside the screen\n");
      platform_resume_terminal();
    }
    if ((key & 0xFF) == 'W') usleep(500 * 1000);
    if ((key & 0xFF) == 'C') {
      // A command that runs until it is interrupted.
      platform_restore_terminal();
      const pid_t child = fork();
      if (child == 0) {
        execl("/bin/sh", "sh", "-c", "echo COMMAND RUNNING; sleep 30", static_cast<char*>(nullptr));
        _exit(127);
      }
      int status = 0;
      if (child > 0) waitpid(child, &status, 0);
      platform_resume_terminal();
      snprintf(line, sizeof line, "COMMAND ENDED %s", WIFSIGNALED(status) ? "BY SIGNAL" : "");
      put_str(21, 0, line, 0x07);
    }
  }
  put_str(24, 0, "PROBE DONE ", 0x07);
  set_cursor(24, 11);
  dos_exit(0);
}
