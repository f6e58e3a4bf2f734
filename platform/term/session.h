// The terminal backend (ncursesw): taking the controlling terminal, giving
// it back, and what the rest of the platform asks of it. It also carries
// out platform_start_terminal, platform_try_terminal and
// platform_require_screen (platform/platform.h).
#pragma once
#include <cstdint>

#include "platform/backend.h"

const Backend* term_backend();
// Takes the controlling terminal; 0 when done, else 1 with a one-line
// message in msg.
int term_start(char* msg, int msg_size);
// True while DOS standard output on the terminal belongs to the screen (not
// while the terminal is given back, nor after a command until the program
// draws again).
bool term_owns_screen();
// True when fd refers to the terminal the screen is on.
bool term_is_screen_fd(int fd);
// Video mode the terminal supports (3 with colours, 7 without).
uint8_t term_video_mode();
// Microseconds between reading the first byte of the last key delivered and
// its delivery (for the probe and the benchmark).
long term_last_key_latency_us();
