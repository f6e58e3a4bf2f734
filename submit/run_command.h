// Running a command line through the command interpreter named by COMSPEC:
// coming back to the list (Enter), pausing first (F4), or ending the
// program with the command's exit code (F3).
#pragma once
#include <cstdint>

#include "submit/submit_state.h"

// DOS takes a command tail of 127 characters: "/c" and 125 of the command.
constexpr int kTailMax = 127;
constexpr int kCommandMax = kTailMax - 2;

// Result word of a command that did not start.
constexpr uint16_t kNotStarted = 0xFFFF;

// Looks the interpreter up (first call only); 1 when there is a path to run.
int find_interpreter();

// What a run leaves to its caller: nothing, or the directories on the
// screen to be read again quietly (F8's re-read; nothing was tagged).
enum class RunEnd { done, reread };

// Runs the command (nullptr: the submit line) with the key: Enter runs it
// and comes back, F4 pauses before coming back, F3 ends the program with
// its exit code (does not return). Any other key runs nothing and gives 0.
// The result is DOS's word for the finished command (exit code in the low
// byte, kind of ending in the high byte), or kNotStarted; *end (when given)
// says what is left to do.
uint16_t run_command(uint8_t key, const char* command, RunEnd* end = nullptr);
