// The platform layer's state in one record, `pc`: the DOS side (drives,
// open files, searches, the short-name tables and their hand-over), the
// BIOS, DOS standard output and the backend in use, the host calls' fault
// plans and counts. Inside the platform layer only; the terminal backend
// keeps its own record (platform/term/term_state.h).
#pragma once
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstddef>
#include <atomic>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/backend.h"
#include "platform/dos_internal.h"
#include "platform/host_call.h"
#include "platform/name_table.h"
#include "platform/pc_sizes.h"

// What an armed plan does once its budget is spent: fail the call, slow
// every call down, or hold one call until a file appears.
enum class FaultKind { fail, delay, hold };

struct FaultPlan {
  bool armed;
  HostCall call;
  int err;
  long after;  // calls (or bytes, for write) still allowed
  FaultKind kind;
  long delay_ms;        // delay: the pause before every call
  char hold_path[256];  // hold: the call waits until this path exists
};
constexpr int kMaxFaults = 8;

// All BIOS state in one place.
struct BiosState {
  uint8_t video[kVideoBytes];
  uint8_t mode = 3;
  uint8_t cursor_row = 0, cursor_col = 0;
  uint8_t shape_start = 6, shape_end = 7;
  // The keyboard buffer: keys fetched from the backend, oldest first.
  uint16_t keys[64];
  int key_head = 0, key_count = 0;
  int16_t ports[65536];  // value + 1 of the last byte written, 0 when none (zero at start)
  long long last_flush_ns = 0;
  BiosState() {
    for (int i = 0; i < kScreenRows * kScreenCols; ++i) {
      video[2 * i] = ' ';
      video[2 * i + 1] = 0x07;
    }
  }
};

// Where DOS standard output goes.
enum class StdoutRoute { host_fd, screen };

// DOS standard output, DOS key input and the program's command tail.
struct ConsoleState {
  StdoutRoute route = StdoutRoute::host_fd;
  char tail[kCommandTailMax + 1];
  bool tail_cut = false;  // the tail ends inside a word that was cut
  // DOS function 07h hands an extended key over in two calls.
  int pending_scan = -1;
  // Bytes of standard output on their way to the host file or pipe.
  char out_buf[4096];
  size_t out_len = 0;
};

// While a copy holds them, the stats its lookups took of directories, by
// host path: a directory is looked at once, and again after each change
// made in it through DOS.
struct HeldStats {
  bool on = false;
  std::unordered_map<std::string, struct stat> by_path;
};

// The hand-over file of the short-name tables.
struct NameHandover {
  int fd = -1;             // the hand-over file, -1 until it is needed
  bool checked = false;    // the inherited tables have been looked for
  bool inherited = false;  // the file came from the program that started this one
};

// The last new file made beside a target, and what its making learnt of
// it and of its source, for the replace that puts it in place.
struct Beside {
  bool set = false;
  std::string temp_as, target_as, source_as;  // the DOS paths as given
  DosPath temp;
  DosPath source;
};

// One copy is written at a time; a few places leave room for a layer
// that writes more.
constexpr int kTempPlaces = 8;
// A temporary file's place: fixed arrays and flags only, so that a signal
// handler can walk them while the program is anywhere.
struct TempPlace {
  volatile sig_atomic_t used;
  char host[PATH_MAX];
};

// The arrays without an initialiser start as zeros, as the record is made
// with static storage (and made anew value-initialised by the reset): no
// start-up work writes them, and their pages are touched only when used.
struct PcState {
  // DOS: the drive table, the current drive (0 = A), the verify flag, the
  // critical-error hook and the version reported.
  DosDrive drives[kDriveCount];
  int cur_drive = 2;  // C:
  int verify_on = 0;
  CriticalHook critical_hook = nullptr;
  uint16_t version_word = 0x1E03;  // 3.30
  // Open files; handles 0-4 are the standard devices.
  OpenFile files[kHandleCount];
  // Directory searches in progress, and the counters that order the slots
  // (least recently used gives way) and tell a stale search area.
  DirSearch searches[kSearchSlots];
  uint64_t search_clock = 0;
  uint32_t search_generation = 0;
  // Every directory's short-name table by its host path, and the last
  // table id given.
  std::unordered_map<std::string, name_table::DirNames> name_tables;
  uint32_t table_ids = 0;
  HeldStats held_stats;
  NameHandover handover;
  Beside beside;
  // A line about the start directory when it could not be used, written by
  // the program with its other start-up notes; "" when it was used.
  char start_note[PATH_MAX + 200];
  // The environment block: "NAME=value" strings, each ended by NUL, then
  // an empty one.
  std::string env_block;
  TempPlace temp_places[kTempPlaces];
  int trash_state = -1;  // -1 not read yet, 0 off, 1 on

  BiosState bios;
  ConsoleState console;
  // The backend in use; nullptr until one is chosen, while a plain one
  // stands in (no screen, no keys, the host's clock).
  const Backend* backend = nullptr;

  // The host calls' fault plans, and how many calls of each wrapper were
  // made since the program started (counted from the read-ahead threads
  // too).
  FaultPlan faults[kMaxFaults];
  std::atomic<long> host_calls[static_cast<int>(HostCall::any)];
  // The kernel has no getxattrat (or a filter refuses it): attributes are
  // asked for by path. Asked from several threads.
  std::atomic<bool> getxattrat_refused{false};
};

extern PcState pc;

// Gives the platform back as a fresh program has it: no drive mapped, no
// file open (a host file a test left open is closed), no search, no short
// names, no fault plan, the BIOS at power-on. The backend in use stays.
void reset_platform_state();
