// The terminal backend (being written): until it is complete the program
// reports that it cannot take the terminal.
#include <cstdio>

#include "platform/pc_state.h"

namespace {
void present(const uint8_t*, int, int, bool) {}
int get_key(int, uint16_t*) { return 0; }
void restore() {}
void resume() {}
const Backend kTerm = {present, get_key, restore, resume};
}  // namespace

const Backend* term_backend() { return &kTerm; }
int term_start(char* msg, int msg_size) {
  snprintf(msg, static_cast<size_t>(msg_size), "velk: the terminal screen is not available yet");
  return 1;
}
bool term_owns_screen() { return false; }
bool term_is_screen_fd(int) { return false; }
uint8_t term_video_mode() { return 3; }
long term_last_key_latency_us() { return 0; }
long term_bytes_written() { return 0; }
void term_beep() {}
