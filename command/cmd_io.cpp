// Standard output and input of the internal commands.
#include "command/cmd_io.h"

#include <errno.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

#include "platform/dos.h"
#include "platform/host.h"

namespace {

// A write may take only part of the data: if 4 of 10 bytes go out, the next round starts at the
// fifth with 6 left.
void write_fd(int fd, const char* data, size_t n) {
  while (n > 0) {
    ssize_t done = host_write(fd, data, n);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return;  // a closed pipe: the output has nowhere to go
    data += done;
    n -= static_cast<size_t>(done);
  }
}

// Each "\n" goes out as CR LF, and the text between is handed on in whole runs: "A\nB" makes three
// calls, with "A", the line end and "B". Empty runs make no call.
void text_to(void (*sink)(const char*, size_t), const char* text) {
  const char* start = text;
  for (const char* p = text; *p; ++p) {
    if (*p != '\n') continue;
    if (p > start) sink(start, static_cast<size_t>(p - start));
    sink("\r\n", 2);
    start = p + 1;
  }
  if (*start) sink(start, strlen(start));
}

void console_bytes(const char* data, size_t n) { write_fd(1, data, n); }

}  // namespace

void out_bytes(const char* data, size_t n) {
  if (cmd.out.dos_handle >= 0) {
    // The first error sticks. Later output is dropped without a write, and the cause stays in
    // cmd.out_error for whoever checks it after the command.
    if (cmd.out_error || n == 0) return;
    uint32_t done = 0;
    const int err = dos_write(cmd.out.dos_handle, data, static_cast<uint32_t>(n), &done);
    // DOS reports a full disk as a short count without an error code, so the shortfall is turned
    // into one here.
    if (err) cmd.out_error = err;
    else if (done < n) cmd.out_error = DOS_EDISKFULL;
    return;
  }
  write_fd(cmd.out.fd, data, n);
}

void out_text(const char* text) { text_to(out_bytes, text); }

void out_line(const char* text) {
  out_text(text);
  out_bytes("\r\n", 2);
}

// Text beyond 1023 characters is cut off; longer output has to go through out_text or out_bytes.
void out_printf(const char* fmt, ...) {
  char buf[1024];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  out_text(buf);
}

void say(const char* text) { text_to(console_bytes, text); }

void say_line(const char* text) {
  say(text);
  console_bytes("\r\n", 2);
}

void say_invalid_drive() { say_line("Invalid drive"); }

void say_device_missing(int device) {
  char text[48];
  snprintf(text, sizeof text, "%s %s", dos_device_is_printer(device) ? "No printer on" : "No serial port on",
           dos_device_name(device));
  say_line(text);
}

namespace {

// Input is taken one byte at a time with nothing read ahead, so whatever follows is still there
// for the next command or program that reads the same input.
int read_byte(const CmdStream& s) {
  unsigned char c;
  if (s.dos_handle >= 0) {
    uint32_t done = 0;
    if (dos_read(s.dos_handle, &c, 1, &done) != DOS_OK || done != 1) return kEndOfInput;
    return c;
  }
  for (;;) {
    ssize_t n = host_read(s.fd, &c, 1);
    if (n == 1) return c;
    // An interrupted read is repeated only while no break is pending. After Ctrl-C it counts as
    // end of input, which gets the caller out of the wait.
    if (n < 0 && errno == EINTR && !cmd.break_flag) continue;
    return kEndOfInput;
  }
}

// A key from a terminal without waiting for Enter and without echo; the
// modes are given back at once.
int raw_key(int fd) {
  struct termios old;
  if (tcgetattr(fd, &old) != 0) return read_byte(CmdStream{-1, fd});
  struct termios raw = old;
  // Signal keys are left on, so Ctrl-C still interrupts the wait. With VMIN 1 and VTIME 0 the read
  // blocks until one byte is there.
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(fd, TCSANOW, &raw);
  const int c = read_byte(CmdStream{-1, fd});
  tcsetattr(fd, TCSANOW, &old);
  return c;
}

}  // namespace

// False means that nothing was left to read. A last line without a line end still returns true,
// and the next call returns false. What does not fit in cap is read and dropped, so it cannot turn
// up as the next line.
bool in_line(char* buf, size_t cap) {
  size_t n = 0;
  int c = read_byte(cmd.in);
  if (c == kEndOfInput) return false;
  while (c != kEndOfInput && c != '\n') {
    if (c != '\r' && n + 1 < cap) buf[n++] = static_cast<char>(c);
    c = read_byte(cmd.in);
  }
  buf[n] = 0;
  return true;
}

int in_key() {
  if (cmd.in.dos_handle < 0 && isatty(cmd.in.fd)) return raw_key(cmd.in.fd);
  return read_byte(cmd.in);
}

char ask_yes_no(const char* question, const CmdStream& from, char at_end) {
  const bool tty = from.dos_handle < 0 && isatty(from.fd);
  for (;;) {
    say(question);
    int c = tty ? raw_key(from.fd) : read_byte(from);
    // A line of input: the rest of it is not another answer.
    if (!tty && c != kEndOfInput && c != '\n') {
      int rest = c;
      while (rest != kEndOfInput && rest != '\n') rest = read_byte(from);
    }
    // at_end has to be Y or N in either case: with another value the question would repeat forever
    // once the input has ended.
    if (c == kEndOfInput) c = at_end;
    c = dos_upper(static_cast<char>(c));
    if (c == 'Y' || c == 'N') {
      char echo[3] = {static_cast<char>(c), '\n', 0};
      say(echo);
      return static_cast<char>(c);
    }
    say("\n");
  }
}

char ask_yes_no_line(const char* question, const CmdStream& from, char at_end) {
  const bool tty = from.dos_handle < 0 && isatty(from.fd);
  for (;;) {
    say(question);
    // A whole line: its first character other than a blank is the answer.
    int c = read_byte(from);
    // Only an end before the first character counts, so a final "y" without a line end is still
    // taken as the answer.
    const bool at_eof = c == kEndOfInput;
    int answer = -1;
    while (c != kEndOfInput && c != '\n') {
      if (answer < 0 && c != ' ' && c != '\t' && c != '\r') answer = c;
      c = read_byte(from);
    }
    if (at_eof) answer = at_end;
    // Comes after the at_end default so that Ctrl-C means N even where the end of input would mean
    // Y.
    if (break_pressed()) answer = 'N';
    answer = dos_upper(static_cast<char>(answer < 0 ? 0 : answer));
    if (answer == 'Y' || answer == 'N') {
      // A terminal has shown the line already.
      if (!tty || at_eof) {
        char echo[3] = {static_cast<char>(answer), '\n', 0};
        say(echo);
      }
      return static_cast<char>(answer);
    }
    if (!tty) say("\n");
  }
}

// Asking does not clear the flag, so nested loops all see the same key press until clear_break is
// called.
bool break_pressed() { return cmd.break_flag != 0; }
void clear_break() { cmd.break_flag = 0; }
