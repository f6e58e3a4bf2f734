// Standard output and input of the internal commands: the terminal, or a
// file or pipe that a redirection or a pipe gave them. Text lines end in
// CR LF, as DOS writes them.
#pragma once
#include <cstddef>
#include <cstdint>

#include "command/command_state.h"

// Raw bytes to standard output.
void out_bytes(const char* data, size_t n);
// Text with each "\n" written as CR LF.
void out_text(const char* text);
void out_line(const char* text);  // text and CR LF
void out_printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Messages of the interpreter itself (errors and prompts) go to the
// console, not into a redirection, as DOS writes them there.
void say(const char* text);
void say_line(const char* text);
// The message for a drive letter that names no drive.
void say_invalid_drive();
// The message for a printer or serial port, which are not there.
void say_device_missing(int device);

// One line from standard input (without its CR LF), at most cap-1 bytes;
// false at the end of the input.
bool in_line(char* buf, size_t cap);
// One key from standard input (a terminal is read without waiting for
// Enter); kEndOfInput at the end of the input.
constexpr int kEndOfInput = -1;
int in_key();
// The answer to a Y/N question asked on the console and read from `from`
// ('Y' or 'N'); at the end of the input the answer is at_end, so that
// nothing waits for ever.
char ask_yes_no(const char* question, const CmdStream& from, char at_end);

// The same question answered by a line (Y or N, then Enter), as DEL's
// question is read.
char ask_yes_no_line(const char* question, const CmdStream& from, char at_end);

// True once Ctrl-C was pressed (the flag stays until cleared).
bool break_pressed();
void clear_break();
