// What the DOS filters that come with the interpreter (FIND, MORE, SORT)
// share: standard output and error, and text read a line at a time from
// standard input or a DOS file, up to the first Ctrl-Z.
#pragma once
#include <termios.h>

#include <cstddef>

// Longest line kept whole; a longer one is taken as several lines.
constexpr size_t kFilterLine = 4096;

void filter_out(const char* data, size_t n);
void filter_out_text(const char* text);
// A message of the program on standard error (with CR LF).
void filter_say(const char* text);

struct LineSource {
  int fd;          // a host descriptor (standard input), or -1
  int dos_handle;  // a DOS file handle, or -1
  char buf[8192];
  size_t have, at;
  bool ended;      // end of the input or a Ctrl-Z
};

void line_source_fd(LineSource* s, int fd);
void line_source_dos(LineSource* s, int handle);
// The next line without its CR LF into line (at most kFilterLine bytes
// and a NUL); *len gets its length. False at the end of the input.
bool next_text_line(LineSource* s, char* line, size_t* len);

// A filter's state: the input it reads and the line at hand; for MORE the
// console whose modes it changed while a key is awaited (-1: none), so
// that a signal that ends it then (Ctrl-C at the prompt, say) gives the
// terminal back as it was.
struct FilterState {
  LineSource src;
  char line[kFilterLine + 1];
  int waiting_tty = -1;
  struct termios waiting_modes;
};
extern FilterState filter;
