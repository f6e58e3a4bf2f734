// The narrow interface between the emulated PC and what runs it: the
// ncursesw terminal for users, or the headless backend of the tests. The
// platform calls the backend in use only through this record and never asks
// which one it is.
#pragma once
#include <cstdint>

// The emulated machine's clock: local date and the PIT count since local
// midnight (1,193,180 counts a second; a tick is 65,536 counts).
struct PcClock {
  int year, month, day;
  int64_t pit_counts;
};
constexpr int64_t kPitHz = 1193180;
constexpr int64_t kPitPerTick = 65536;
constexpr int64_t kPitPerDay = 86400LL * kPitHz;

struct Backend {
  // Show video memory (80x25 char/attr pairs) with the cursor at row, col
  // (visible when cursor_on). Only cells that changed since the last call
  // need to reach the output.
  void (*present)(const uint8_t* video, int row, int col, bool cursor_on);
  // Wait up to timeout_ms (-1 = forever) for a keystroke; returns 1 and the
  // BIOS pair (scan << 8 | char) when one arrived, 0 on timeout.
  int (*get_key)(int timeout_ms, uint16_t* key);
  // Give the terminal back as it was found (idempotent).
  void (*restore)();
  // Take the terminal again after restore (after a command was run).
  void (*resume)();
  // The local date and time now.
  void (*clock)(PcClock* clock);
  // Ring the bell.
  void (*beep)();
  // A byte of DOS standard output: true when the console device shows it
  // (through the BIOS teletype), false when it goes to the host's standard
  // output.
  bool (*standard_output)(char c);
  // Ends the program with an exit code once standard output is flushed.
  // It does not return.
  void (*exit)(int code);
  // Running a command (EXEC) will be one more operation here, so that the
  // tests can stand in for the host's programs.
};

// The backend in use. platform_start_terminal() chooses the terminal; until
// then a plain one stands in (no screen, no keys, the host's clock). The
// tests link a headless backend that makes itself the default.
const Backend* platform_backend();
