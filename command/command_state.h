// The command interpreter's global state: its environment block, the
// settings the internal commands show and change, the last exit code and
// the batch files in progress.
#pragma once
#include <limits.h>
#include <signal.h>

#include <cstddef>
#include <cstdint>
#include <string>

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

// Where standard output goes: a DOS file handle (a redirection), else the
// host descriptor (the terminal or a pipe).
struct CmdStream {
  int dos_handle;  // -1: none
  int fd;
};

// out_error of a command that never ran (no DOS error is negative).
constexpr int kOutNeverRan = -1;

// New files not yet put in place, at most this many at once.
constexpr int kTempSlots = 8;

struct CmdState {
  char env[kEnvSize];  // "NAME=value" strings, each ended by NUL, then an empty one
  bool echo_on = true;
  bool break_on;
  int errorlevel;      // exit code of the last program that ended (IF ERRORLEVEL)
  int last_code;       // exit code of the last command line (the run's own exit code)
  int signal_end;      // the signal that ended the last program, 0 when none
  bool exit_requested;
  int batch_depth;     // frames in use
  BatchFrame batch[kBatchDepth];

  // Standard output and input of the internal commands.
  CmdStream out = {-1, 1};
  CmdStream in = {-1, 0};
  // The DOS error of the first write into out's file that failed or was
  // short (a full disk), 0 while none has; once set, nothing more is written
  // there, so that the file is known to be incomplete and is not put in place.
  // kOutNeverRan: the command never ran; its file is dropped without a
  // word more.
  int out_error;
  // Ctrl-C while the interpreter itself works: set by the signal handler.
  volatile sig_atomic_t break_flag;

  // The host's PATH, the DOS PATH the run started with, and the
  // interpreter's own host folder, for finding host programs.
  std::string host_path;
  std::string start_dos_path;
  std::string own_dir;

  // The blocks a COPY moves.
  char copy_buf[32768];

  // Host paths of the new files not yet in place, for a signal handler.
  char temp_pending[kTempSlots][PATH_MAX];
  volatile sig_atomic_t temp_used[kTempSlots];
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
