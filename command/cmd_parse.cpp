// Command lines taken apart: pipe stages, redirections, words.
#include "command/cmd_parse.h"

#include <cstring>

#include "platform/dos.h"

namespace {

// Command text is cut into pieces held in fixed buffers the caller owns. parse_pipeline breaks a
// line at each "|" and lifts the redirection names out of every stage; split_command then finds
// the command word in a stage's text and hands back a pointer to the rest, which split_params or
// split_args turns into words. Those two share one scanner, split, whose dos_style flag chooses
// the separators and the treatment of quotes and slashes.
bool blank(char c) { return c == ' ' || c == '\t'; }

bool param_separator(char c) { return blank(c) || c == ',' || c == ';' || c == '='; }

// A redirection's file name: blanks skipped, then the word up to a blank
// or another redirection or pipe sign (a quote is a character like any).
const char* take_target(const char* p, char* out, bool* ok) {
  while (blank(*p)) ++p;
  size_t n = 0;
  while (*p && !blank(*p) && *p != '<' && *p != '>' && *p != '|') {
    // A name too long for the buffer is cut, but p still runs to its end, so the excess cannot
    // spill into the command text.
    if (n < kLineMax) out[n++] = *p;
    ++p;
  }
  out[n] = 0;
  *ok = n > 0;
  return p;
}

bool only_blanks(const char* s) {
  while (blank(*s)) ++s;
  return *s == 0;
}

}  // namespace

ParseResult parse_pipeline(const char* line, Pipeline* out) {
  out->count = 0;
  const char* p = line;
  for (;;) {
    if (out->count == kMaxStages) return PARSE_TOO_MANY;
    Stage& s = out->stages[out->count++];
    s.text[0] = s.in[0] = s.out[0] = 0;
    s.append = false;
    size_t n = 0;
    while (*p && *p != '|') {
      if (*p == '<' || *p == '>') {
        bool ok = false;
        if (*p == '<') {
          p = take_target(p + 1, s.in, &ok);
        } else {
          s.append = p[1] == '>';
          p = take_target(p + (s.append ? 2 : 1), s.out, &ok);
        }
        if (!ok) return PARSE_REDIRECT;
        // take_target left p just behind the name, perhaps on another sign, so nothing is skipped
        // here. "SORT <A >B" gives in "A", out "B" and the text "SORT" with two blanks.
        continue;
      }
      if (n < kLineMax) s.text[n++] = *p;
      ++p;
    }
    s.text[n] = 0;
    if (*p != '|') break;
    ++p;
    if (only_blanks(s.text) || only_blanks(p)) return PARSE_EMPTY;
  }
  if (out->count > 1 && only_blanks(out->stages[0].text)) return PARSE_EMPTY;
  return PARSE_OK;
}

void split_command(const char* text, char* name, size_t name_size, const char** rest,
                   bool (*internal_name)(const char*)) {
  const char* p = text;
  while (blank(*p)) ++p;
  // A drive change: a letter and a colon, alone.
  if (((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z')) && p[1] == ':' &&
      (p[2] == 0 || blank(p[2])) && name_size > 2) {
    name[0] = dos_upper(*p);
    name[1] = ':';
    name[2] = 0;
    *rest = p + 2;
    return;
  }
  size_t n = 0;
  const char* q = p;
  // A run of letters too long for name stops at a letter, which makes ends false and leaves the
  // word to the general scan below.
  while (((*q >= 'A' && *q <= 'Z') || (*q >= 'a' && *q <= 'z')) && n + 1 < name_size)
    name[n++] = dos_upper(*q++);
  name[n] = 0;
  const char c = *q;
  // "COPY2" stops at the "2", which ends no internal name, so the whole word is looked up as a
  // program instead.
  const bool ends = c == 0 || param_separator(c) || c == '.' || c == '/' || c == '\\' ||
                    c == '+' || c == '"' || c == '[' || c == ']';
  if (n && ends && internal_name(name)) {
    *rest = q;
    return;
  }
  // Any other command word: up to a blank or a separator.
  n = 0;
  q = p;
  while (*q && !param_separator(*q) && *q != '/' && *q != '"' && *q != '+') {
    if (n + 1 < name_size) name[n++] = dos_upper(*q);
    ++q;
  }
  name[n] = 0;
  *rest = q;
}

namespace {

int split(const char* text, Word* words, int max, bool dos_style) {
  int count = 0;
  const char* p = text;
  for (;;) {
    while (*p && (dos_style ? param_separator(*p) : blank(*p))) ++p;
    if (!*p || count == max) break;
    Word& w = words[count++];
    w.quoted = false;
    size_t n = 0;
    bool quoted = false;
    bool first = true;
    while (*p) {
      // Quotes only toggle grouping: a"b c"d is the single word ab cd, and "" alone still counts
      // as an empty word.
      if (*p == '"' && !dos_style) {
        quoted = !quoted;
        w.quoted = true;
        ++p;
        first = false;
        continue;
      }
      if (!quoted && (dos_style ? param_separator(*p) : blank(*p))) break;
      // "/W/P" becomes "/W" and "/P". Without the first test the opening slash would end its own
      // word, and the scan would yield empty words without moving on.
      if (!quoted && dos_style && *p == '/' && !first) break;  // a switch starts a word
      if (n < kLineMax) w.text[n++] = *p;
      ++p;
      first = false;
    }
    w.text[n] = 0;
  }
  return count;
}

}  // namespace

int split_params(const char* text, Word* words, int max) { return split(text, words, max, true); }

int split_args(const char* text, Word* words, int max) { return split(text, words, max, false); }

bool is_switch(const Word& w, char letter) {
  return w.text[0] == '/' && dos_upper(w.text[1]) == letter && w.text[2] == 0;
}

void trim_copy(const char* text, char* out, size_t out_size) {
  while (blank(*text)) ++text;
  size_t n = strlen(text);
  while (n && blank(text[n - 1])) --n;
  // out_size must be at least 1, since the subtraction would wrap at 0.
  if (n >= out_size) n = out_size - 1;
  memcpy(out, text, n);
  out[n] = 0;
}
