// Running command lines: redirections, pipes, internal commands, batch
// files and host programs.
#pragma once
#include "command/cmd_parse.h"

// Runs one command line and returns its exit code (kept in cmd.last_code;
// a program that ran also leaves it as the ERRORLEVEL); cmd.signal_end
// tells whether a signal ended it.
int run_line(const char* line);

// The prompt text for PROMPT's codes ($P path, $G >, $N drive, ...).
void prompt_text(char* out, size_t out_size);
