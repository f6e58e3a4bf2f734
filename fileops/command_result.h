// The result every command gives its caller. The commands (file
// operations, viewer, tree, submit) and their callers all stand on the DOS
// path services, so the results are named here, beside them; the header
// includes nothing.
#pragma once
#include <cstdint>

// The values are the program's result codes, so that a result passes
// through an int16_t unchanged.
enum CommandResult : int16_t {
  CMD_DONE = 0,        // the command did its work
  CMD_FAILED = -1,     // failed or refused; the command has told the user why
  CMD_CANCELLED = -2,  // the user cancelled it (a Group action stops on it)
};
