// The terminal's output: the screen it was last sent (the shadow), what it
// is known to be in (the pen), and the bytes that bring it to show video
// memory, by the cheapest cursor moves and one attribute sequence per run of
// cells. The bytes are buffered and go to a byte sink on a flush, so that
// the output can run without a terminal.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/bios.h"
#include "platform/term/caps.h"

// Where the bytes go.
struct ByteSink {
  void (*write)(void* ctx, const char* data, size_t n) = nullptr;
  void* ctx = nullptr;
};

// Attributes of a cell as the terminal shows them.
constexpr uint8_t kBold = 1, kUnderline = 2, kBlink = 4, kReverse = 8;

struct Rendition {
  int8_t fg = -1, bg = -1;  // terminal colour numbers; -1 is the terminal's own
  uint8_t flags = 0;
};

// What the terminal is known to be in: its attributes, its character set
// and where its cursor stands, with the bytes buffered for it so far.
struct Pen {
  Rendition sgr;
  bool sgr_known = false;
  int8_t line_set = -1;  // the line-drawing set is on (1), off (0), unknown (-1)
  int row = -1, col = -1;  // -1: unknown
  // The last column was just written: the next character would go to the
  // next line, so only absolute moves are safe.
  bool wrap = false;
  size_t len = 0;
};

struct TermOutput {
  const TermCaps* caps = nullptr;
  ByteSink sink;
  // Characters go out as UTF-8; else as ASCII and the line-drawing set.
  bool utf8 = false;
  bool colour = false;
  bool colours16 = false;
  // The attributes are plain ECMA-48 SGR numbers that combine into one
  // sequence; otherwise the terminal's own strings are sent one by one.
  bool sgr_numbers = false;
  uint8_t usable_flags = 0;  // the attributes the terminal can show
  char line_chars[128] = {};  // line-drawing letter -> the terminal's character, 0 for none
  uint8_t mode = 7;           // the BIOS video mode shown: 3 colour, 7 monochrome
  int rows = 0, cols = 0;
  bool too_small = false;
  bool notice_shown = false;
  // What the terminal shows, cell by cell; invalid after a full clear.
  uint8_t shadow[kVideoBytes] = {};
  bool shadow_valid = false;
  int cursor_visibility = -1;  // last visibility sent, -1 unknown
  Pen pen;
  char out[16384];
};

// A capability is there and not empty.
bool usable(const char* cap);

// Sets the output up for a terminal with these capabilities: colour unless
// it has none or no_color; what goes to sink.
void output_setup(TermOutput* o, const TermCaps* caps, bool utf8, bool no_color, ByteSink sink);
// The terminal's size (a smaller one than the display gets a notice).
void output_set_size(TermOutput* o, int rows, int cols);
// Nothing about the terminal is known any more (a resize, a command ran).
void output_forget(TermOutput* o);
// Brings the terminal to show video memory with the cursor at row, col
// (shown when cursor_on), then flushes.
void output_draw(TermOutput* o, const uint8_t* video, int row, int col, bool cursor_on);
// Turns the line-drawing set on where the terminal needs that once (when
// the terminal is taken).
void output_enable_line_set(TermOutput* o);
// Plain attributes and character set, the cursor shown and put at the
// start of row `below` (rows beyond the terminal's last scroll it), then
// flushes: the terminal as the shell wants it.
void output_give_back(TermOutput* o, int below);
// Sends what is buffered.
void output_flush(TermOutput* o);
// What a signal handler writes to give the terminal back: plain attributes,
// the cursor shown and put on the line below the display. Returns its length.
size_t output_reset_sequence(const TermOutput& o, char* out, size_t size);
