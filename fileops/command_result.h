// The result a file command gives its caller (a Group action, nav's main
// loop); the header includes nothing.
#pragma once
#include <cstdint>

// The values are the program's result codes, so that a result passes
// through an int16_t unchanged.
enum CommandResult : int16_t {
  CMD_DONE = 0,        // the command did its work
  CMD_FAILED = -1,     // failed or refused; the command has told the user why
  CMD_CANCELLED = -2,  // the user cancelled it (a Group action stops on it)
  CMD_REFUSED = 1,     // refused before it began: a table is full (told in a popup)
};
