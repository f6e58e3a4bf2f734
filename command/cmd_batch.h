// Batch files: their lines run one by one with %0-%9 and %NAME% put in,
// ECHO of each line, labels for GOTO, and Ctrl-C asking whether to stop.
#pragma once

// Runs the batch file at dos_path, called by `typed` with the parameter
// text `params`. With `call` it returns when the file is done (CALL);
// otherwise it takes the place of a batch file in progress, as DOS
// chains them. Returns the exit code of the last command.
int run_batch(const char* dos_path, const char* typed, const char* params, bool call);
