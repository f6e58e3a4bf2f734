// Bringing the emulated PC up and down.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/pc_sizes.h"

// Maps the drives (VELK_DRIVES or the default map) and makes the drive that
// holds the host's current directory current. On a malformed VELK_DRIVES it
// writes a one-line message naming the entry to stderr and returns 1.
int platform_init_drives();
// When the start directory could not be used (it cannot be read, it no
// longer exists, or no drive can hold it), one line saying what was made
// current instead and why, for DOS standard output; "" otherwise.
const char* platform_start_note();
// At the end of a program that was started by another one of this layer
// (the command interpreter run by velk): the short names it has handed out
// go back to the program that started it.
void platform_hand_back_names();

// Taking the controlling terminal is the terminal backend's work: these
// three live in platform/term/session.cpp.
// Takes the controlling terminal (ncursesw). Returns 1 after writing a
// one-line message when there is no terminal or its type is unknown.
int platform_start_terminal();
// Takes the controlling terminal when there is one; a refusal is kept
// until platform_require_screen, so that what needs no screen (the usage
// screen on standard output) still works without a terminal.
void platform_try_terminal();
// Returns when the screen is there; otherwise writes the refusal kept by
// platform_try_terminal in one line and ends the program with exit code 1.
void platform_require_screen();

// Gives the terminal back (idempotent); done on every way out.
void platform_restore_terminal();
// Takes it again after a command ran.
void platform_resume_terminal();

// Command tail of the program (the words after the program name, joined by
// blanks, as DOS hands them over in the PSP; at most kCommandTailMax
// characters). platform_command_tail_cut tells whether the cut went
// through a word, so that the tail's last word is not whole.
void platform_set_command_tail(int argc, char** argv);
const char* platform_command_tail();
bool platform_command_tail_cut();

// The DOS path of a host directory inside a mapped drive (for PATH and the
// command interpreter); false when no drive holds it or it does not fit.
bool platform_dos_path(const char* host_path, char* out, size_t out_size);

// The project's command interpreter (command.com beside the program, else
// ../libexec/velk/command.com from it): its host path, and the DOS path
// COMSPEC names it by (at most kComspecMax characters); false when it is
// not there or no drive holds its folder.
constexpr size_t kComspecMax = 72;
bool platform_interpreter_host_path(char* out, size_t out_size);
bool platform_interpreter_dos_path(char* out, size_t out_size);
