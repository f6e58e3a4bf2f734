// The terminal's capabilities from its terminfo description (ncursesw).
#include "platform/term/caps.h"

#include <cstdio>

// Last: term.h defines capability names as macros.
#include <curses.h>
#include <term.h>

namespace {

// A string capability, nullptr when absent or cancelled.
const char* string_cap(const char* value) {
  // Terminfo marks a cancelled string, and tigetstr a name that is no string capability, with the
  // pointer -1, which must never be read as text.
  return value && value != reinterpret_cast<const char*>(-1) ? value : nullptr;
}

}  // namespace

bool term_caps_load(const char* name, int fd, TermCaps* c) {
  int err = 0;
  // Given &err, setupterm returns ERR instead of printing a message and exiting; *c is then left
  // untouched.
  if (setupterm(name, fd, &err) != OK) return false;
  *c = TermCaps{};
  // These names are macros that read through cur_term, so setupterm must come first. Only pointers
  // are copied, into storage the description owns.
  c->cup = string_cap(cursor_address);
  c->hpa = string_cap(column_address);
  c->cuf1 = string_cap(cursor_right);
  c->cuf = string_cap(parm_right_cursor);
  c->cr = string_cap(carriage_return);
  c->cud1 = string_cap(cursor_down);
  c->cuu1 = string_cap(cursor_up);
  c->cnorm = string_cap(cursor_normal);
  c->civis = string_cap(cursor_invisible);
  c->clear = string_cap(clear_screen);
  c->sgr0 = string_cap(exit_attribute_mode);
  c->bold = string_cap(enter_bold_mode);
  c->smul = string_cap(enter_underline_mode);
  c->blink = string_cap(enter_blink_mode);
  c->rev = string_cap(enter_reverse_mode);
  c->setaf = string_cap(set_a_foreground);
  c->setab = string_cap(set_a_background);
  c->setf = string_cap(set_foreground);
  c->setb = string_cap(set_background);
  c->smacs = string_cap(enter_alt_charset_mode);
  c->rmacs = string_cap(exit_alt_charset_mode);
  c->enacs = string_cap(ena_acs);
  c->acsc = string_cap(acs_chars);
  c->smam = string_cap(enter_am_mode);
  c->rmam = string_cap(exit_am_mode);
  c->am = auto_right_margin;
  c->xenl = eat_newline_glitch;
  // A missing number is negative, which output_setup takes as no colour.
  c->colors = max_colors;
  c->pairs = max_pairs;
  c->init_lines = lines;
  c->init_cols = columns;
  for (int i = 0; i < kKeyCapCount; ++i) {
    char cap_name[8];
    // The copy gives tigetstr a writable name; the longest, such as "kcuu1", needs 6 of the 8
    // bytes.
    snprintf(cap_name, sizeof cap_name, "%s", kKeyCapNames[i]);
    c->keys[i] = string_cap(tigetstr(cap_name));
  }
  return true;
}

// Frees the strings a loaded TermCaps points to, so that record must not be used afterwards.
void term_caps_release() { del_curterm(cur_term); }

// A string using one parameter ignores p2. Positions count from 0: where cup contains %i, row 4,
// column 0 are sent as 5 and 1.
const char* term_param(const char* cap, int p1, int p2) { return cap ? tiparm(cap, p1, p2) : nullptr; }
