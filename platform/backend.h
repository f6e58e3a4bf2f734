// The narrow interface between the emulated PC and what shows it: the
// ncursesw terminal for users, or the headless backend for tests.
#pragma once
#include <cstdint>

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
};

// The backend in use. platform_start_terminal() or platform_start_headless()
// choose it; the headless one is the default so that unit tests need no setup.
const Backend* platform_backend();
