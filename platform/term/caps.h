// What a terminal offers, read from its terminfo description once into a
// plain record: the strings the output sends, its flags and sizes, and the
// strings its keys send. Only caps.cpp asks terminfo; the output and the key
// decoder take this record.
#pragma once
#include "platform/term/keys.h"

struct TermCaps {
  // Strings (terminfo short names), nullptr where the terminal has none.
  // Cursor moves.
  const char* cup = nullptr;   // cursor to row, column
  const char* hpa = nullptr;   // cursor to column
  const char* cuf1 = nullptr;  // one right
  const char* cuf = nullptr;   // n right
  const char* cr = nullptr;    // carriage return
  const char* cud1 = nullptr;  // one down
  const char* cuu1 = nullptr;  // one up
  const char* cnorm = nullptr;  // cursor shown
  const char* civis = nullptr;  // cursor hidden
  const char* clear = nullptr;  // clear the screen, cursor home
  // Attributes and colours.
  const char* sgr0 = nullptr;
  const char* bold = nullptr;
  const char* smul = nullptr;
  const char* blink = nullptr;
  const char* rev = nullptr;
  const char* setaf = nullptr;  // ANSI colour numbers
  const char* setab = nullptr;
  const char* setf = nullptr;  // colours in the PC's order
  const char* setb = nullptr;
  // The line-drawing set and the automatic margin.
  const char* smacs = nullptr;
  const char* rmacs = nullptr;
  const char* enacs = nullptr;
  const char* acsc = nullptr;  // pairs of (line-drawing letter, terminal character)
  const char* smam = nullptr;
  const char* rmam = nullptr;
  bool am = false;    // writing the last column wraps
  bool xenl = false;  // ... only when the next character comes
  int colors = -1, pairs = -1;
  // The size the description gives, -1 when it gives none.
  int init_lines = -1, init_cols = -1;
  // The strings of the keys, keys[i] for kKeyCapNames[i].
  const char* keys[kKeyCapCount] = {};
};

// Reads the description of terminal type `name` for the terminal on fd.
// Returns false when the type is unknown.
bool term_caps_load(const char* name, int fd, TermCaps* caps);
// Lets go of the description read last (when the terminal cannot be used).
void term_caps_release();

// A parameterised string with its parameters filled in (valid until the
// next call); nullptr when cap is.
const char* term_param(const char* cap, int p1, int p2 = 0);
