// The command interpreter's global state: its environment block, the
// settings the internal commands show and change, the last exit code and
// the batch files in progress.
#pragma once
#include <cstddef>
#include <cstdint>

// Longest command line taken, as DOS's line buffer holds it.
constexpr size_t kLineMax = 127;
// The environment block's size in bytes ("Out of environment space" beyond).
constexpr size_t kEnvSize = 32768;
// Batch files open at once through CALL.
constexpr int kBatchDepth = 16;
// Arguments a batch file sees (%0 and every word after it; SHIFT walks them).
constexpr int kBatchArgs = 64;
constexpr size_t kBatchArgLen = 128;

struct BatchFrame {
  char path[80];   // DOS path of the batch file
  int64_t offset;  // where the next line starts
  int argc;
  int shift;       // SHIFTs done
  char args[kBatchArgs][kBatchArgLen];
};

struct CmdState {
  char env[kEnvSize];  // "NAME=value" strings, each ended by NUL, then an empty one
  bool echo_on;
  bool break_on;
  int errorlevel;      // exit code of the last program that ended (IF ERRORLEVEL)
  int last_code;       // exit code of the last command line (the run's own exit code)
  int signal_end;      // the signal that ended the last program, 0 when none
  bool exit_requested;
  int batch_depth;     // frames in use
  BatchFrame batch[kBatchDepth];
};

extern CmdState cmd;

void reset_command_state();

// The environment block: the value of NAME (compared without case, as
// the names are kept upper case), nullptr when it is not set.
const char* env_get(const char* name);
// Sets NAME (upper-cased) to value; an empty value removes it. Returns 0,
// or -1 when the block has no room left (nothing changed then).
int env_set(const char* name, const char* value);
// Fills the block from the layer's environment (PATH in DOS form).
void env_load(const char* block);
