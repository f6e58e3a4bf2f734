// Batch files and their statements: GOTO, SHIFT, IF, FOR and CALL.
#include <signal.h>

#include <cstdio>
#include <cstring>

#include "command/cmd_host.h"
#include "command/cmd_internal.h"
#include "command/cmd_io.h"
#include "command/cmd_parse.h"
#include "command/cmd_paths.h"
#include "command/cmd_run.h"
#include "command/command_state.h"
#include "platform/dos.h"

namespace {

// Bytes of a batch line read before it is cut (DOS's buffer).
constexpr size_t kRawLine = 512;

BatchFrame& top() { return cmd.batch[cmd.batch_depth - 1]; }

// The next line of the top batch file; false at its end (a Ctrl-Z ends it
// too). *too_long when it did not fit in the command line.
bool next_line(char* out, size_t out_size, bool* too_long) {
  BatchFrame& f = top();
  *too_long = false;
  int h;
  if (dos_open(f.path, 0, &h) != DOS_OK) {
    say_line("Batch file missing");
    return false;
  }
  int64_t pos = 0;
  char raw[kRawLine];
  uint32_t got = 0;
  const bool ok = dos_seek(h, f.offset, 0, &pos) == DOS_OK &&
                  dos_read(h, raw, sizeof raw, &got) == DOS_OK && got > 0;
  dos_close(h);
  if (!ok) return false;
  size_t n = 0;
  while (n < got && raw[n] != '\n' && raw[n] != 0x1A) ++n;
  if (n < got && raw[n] == 0x1A && n == 0) return false;
  size_t advance = n < got && raw[n] == '\n' ? n + 1 : n;
  if (n == got && got == sizeof raw) {
    // A line longer than the buffer: the rest of it is skipped.
    *too_long = true;
    int64_t at = f.offset + static_cast<int64_t>(got);
    for (;;) {
      if (dos_open(f.path, 0, &h) != DOS_OK) return false;
      const bool more = dos_seek(h, at, 0, &pos) == DOS_OK &&
                        dos_read(h, raw, sizeof raw, &got) == DOS_OK && got > 0;
      dos_close(h);
      if (!more) {
        f.offset = at;
        return true;
      }
      const char* nl = static_cast<const char*>(memchr(raw, '\n', got));
      if (nl) {
        f.offset = at + (nl - raw) + 1;
        return true;
      }
      at += got;
    }
  }
  f.offset += static_cast<int64_t>(advance);
  if (n && raw[n - 1] == '\r') --n;
  if (n + 1 > out_size || n > kLineMax) {
    *too_long = true;
    return true;
  }
  memcpy(out, raw, n);
  out[n] = 0;
  for (size_t i = 0; i < n; ++i)
    if (out[i] == 0) out[i] = ' ';  // binary bytes do not end the line early
  return true;
}

// %0-%9, %% and %NAME% put into a batch line.
void expand(const char* line, char* out, size_t out_size) {
  const BatchFrame& f = top();
  size_t n = 0;
  auto put = [&](const char* s, size_t len) {
    for (size_t i = 0; i < len && n + 1 < out_size; ++i) out[n++] = s[i];
  };
  for (const char* p = line; *p; ++p) {
    if (*p != '%') {
      put(p, 1);
      continue;
    }
    if (p[1] == '%') {
      put("%", 1);
      ++p;
    } else if (p[1] >= '0' && p[1] <= '9') {
      const int i = f.shift + (p[1] - '0');
      if (i < f.argc) put(f.args[i], strlen(f.args[i]));
      ++p;
    } else if (const char* end = strchr(p + 1, '%')) {
      char name[kLineMax + 1];
      const size_t len = static_cast<size_t>(end - p - 1);
      if (len > 0 && len < sizeof name) {
        memcpy(name, p + 1, len);
        name[len] = 0;
        const char* v = env_get(name);
        if (v) put(v, strlen(v));
      }
      p = end;
    }
  }
  out[n] = 0;
}

// The label a line holds (":NAME", first 8 characters), "" when none.
void label_of(const char* line, char out[9]) {
  while (*line == ' ' || *line == '\t') ++line;
  size_t n = 0;
  if (*line == ':') {
    for (++line; *line && *line != ' ' && *line != '\t' && n < 8; ++line) out[n++] = dos_upper(*line);
  }
  out[n] = 0;
}

// A command of a batch line or of a FOR, without its leading blanks and
// "@"; with ECHO on it is shown after the prompt before it runs, unless
// the "@" asked for quiet.
const char* echoed_command(const char* line) {
  const char* text = line;
  while (*text == ' ' || *text == '\t') ++text;
  const bool quiet = *text == '@';
  if (quiet) ++text;
  if (cmd.echo_on && !quiet && *text) {
    char prompt[160];
    prompt_text(prompt, sizeof prompt);
    out_printf("\n%s%s\n", prompt, text);
  }
  return text;
}

bool stop_asked() {
  if (!break_pressed() && cmd.signal_end != SIGINT) return false;
  say("^C\n");
  if (ask_yes_no("Terminate batch job (Y/N)? ", CmdStream{-1, 0}, 'Y') == 'Y') return true;
  clear_break();
  cmd.signal_end = 0;
  return false;
}

void fill_frame(BatchFrame& f, const char* dos_path, const char* typed, const char* params) {
  // The full path: a CD in the batch file does not lose it.
  if (!full_path(dos_path, f.path, sizeof f.path)) snprintf(f.path, sizeof f.path, "%s", dos_path);
  f.offset = 0;
  f.shift = 0;
  snprintf(f.args[0], sizeof f.args[0], "%s", typed);
  Word words[kMaxWords];
  const int n = split_params(params, words, kMaxWords);
  f.argc = 1;
  for (int i = 0; i < n && f.argc < kBatchArgs; ++i)
    snprintf(f.args[f.argc++], sizeof f.args[0], "%s", words[i].text);
}

// Runs lines until the frames above `floor` are done.
int run_frames(int floor) {
  int code = cmd.last_code;
  while (cmd.batch_depth > floor && !cmd.exit_requested) {
    char line[kLineMax + 1], expanded[kLineMax * 4];
    bool too_long = false;
    if (!next_line(line, sizeof line, &too_long)) {
      --cmd.batch_depth;
      continue;
    }
    if (too_long) {
      say_line("Line too long");
      continue;
    }
    char label[9];
    label_of(line, label);
    if (label[0] || line[0] == ':') continue;
    expand(line, expanded, sizeof expanded);
    const char* text = echoed_command(expanded);
    if (*text) code = run_line(text);
    if (stop_asked()) {
      cmd.batch_depth = 0;
      cmd.signal_end = SIGINT;
      return code;
    }
  }
  return code;
}

}  // namespace

int run_batch(const char* dos_path, const char* typed, const char* params, bool call) {
  if (cmd.batch_depth > 0 && !call) {
    // Chained: the new file takes the place of the one that named it.
    fill_frame(top(), dos_path, typed, params);
    return 0;
  }
  if (cmd.batch_depth == kBatchDepth) {
    say_line("Batch files nested too deeply");
    return 1;
  }
  const int floor = cmd.batch_depth;
  // A batch run from the prompt gives the echo state back when it ends.
  const bool echo_before = cmd.echo_on;
  fill_frame(cmd.batch[cmd.batch_depth++], dos_path, typed, params);
  const int code = run_frames(floor);
  if (floor == 0) cmd.echo_on = echo_before;
  return code;
}

int cmd_goto(const char* rest) {
  if (!cmd.batch_depth) return 0;
  char want[9];
  char t[kLineMax + 2] = ":";
  trim_copy(rest, t + 1, sizeof t - 1);
  // "GOTO :NAME" names the label NAME.
  if (t[1] == ':') memmove(t + 1, t + 2, strlen(t + 2) + 1);
  label_of(t, want);
  BatchFrame& f = top();
  f.offset = 0;
  char line[kLineMax + 1];
  bool too_long;
  while (next_line(line, sizeof line, &too_long)) {
    char label[9];
    if (too_long) continue;
    label_of(line, label);
    if (label[0] && !strcmp(label, want)) return 0;
  }
  say_line("Label not found");
  --cmd.batch_depth;
  return 1;
}

int cmd_shift(const char*) {
  if (cmd.batch_depth && top().shift + 1 < kBatchArgs) ++top().shift;
  return 0;
}

namespace {

// The next word of a statement and the text behind it.
const char* take_word(const char* p, char* out, size_t out_size) {
  while (*p == ' ' || *p == '\t') ++p;
  size_t n = 0;
  while (*p && *p != ' ' && *p != '\t') {
    if (n + 1 < out_size) out[n++] = *p;
    ++p;
  }
  out[n] = 0;
  return p;
}

bool same_word(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (dos_upper(*a) != dos_upper(*b)) return false;
  return !*a && !*b;
}

// IF EXIST: a file matching the name, or a device in an existing
// directory ("IF EXIST SUB\NUL" is how a batch file asks whether SUB is a
// directory).
bool exists_for_if(const char* word) {
  if (!word[0]) return false;
  DosFindData f;
  if (dos_find_first(&f, word, 0) == DOS_OK) return true;
  char dir[kPathMax + 8], name[kPathMax + 8];
  split_path(word, dir, sizeof dir, name, sizeof name);
  if (dos_device_of(name) == DOS_DEV_NONE) return false;
  size_t n = strlen(dir);
  if (n > 1 && dir[n - 1] == '\\' && !(n == 3 && dir[1] == ':')) dir[--n] = 0;
  return !dir[0] || is_directory(dir);
}

}  // namespace

int cmd_if(const char* rest) {
  char word[kLineMax + 1];
  const char* p = take_word(rest, word, sizeof word);
  bool negate = false;
  if (same_word(word, "NOT")) {
    negate = true;
    p = take_word(p, word, sizeof word);
  }
  bool holds = false;
  if (same_word(word, "EXIST")) {
    p = take_word(p, word, sizeof word);
    holds = exists_for_if(word);
  } else if (same_word(word, "ERRORLEVEL")) {
    p = take_word(p, word, sizeof word);
    char* end = nullptr;
    const long n = strtol(word, &end, 10);
    if (!word[0] || *end) {
      say_line("Syntax error");
      return 1;
    }
    holds = (cmd.errorlevel & 0xFF) >= n;
  } else {
    // string1==string2, with or without blanks around "==".
    const char* start = rest;
    while (*start == ' ' || *start == '\t') ++start;
    if (negate) start = take_word(start, word, sizeof word);
    while (*start == ' ' || *start == '\t') ++start;
    const char* eq = strstr(start, "==");
    if (!eq) {
      say_line("Syntax error");
      return 1;
    }
    char left[kLineMax + 1], right[kLineMax + 1];
    snprintf(left, sizeof left, "%.*s", static_cast<int>(eq - start), start);
    trim_copy(left, left, sizeof left);
    p = take_word(eq + 2, right, sizeof right);
    // An empty side (often a parameter that was not given) is an error.
    if (!left[0] || !right[0]) {
      say_line("Syntax error");
      return 1;
    }
    holds = !strcmp(left, right);
  }
  while (*p == ' ' || *p == '\t') ++p;
  if (!*p) {
    say_line("Syntax error");
    return 1;
  }
  if (holds != negate) return run_line(p);
  return 0;
}

int cmd_for(const char* rest) {
  char var[kLineMax + 1], word[kLineMax + 1];
  const char* p = take_word(rest, var, sizeof var);
  p = take_word(p, word, sizeof word);
  while (*p == ' ' || *p == '\t') ++p;
  const char* close = *p == '(' ? strchr(p, ')') : nullptr;
  if (var[0] != '%' || !var[1] || var[2] || !same_word(word, "IN") || !close) {
    say_line("Syntax error");
    return 1;
  }
  char set[kLineMax + 1];
  snprintf(set, sizeof set, "%.*s", static_cast<int>(close - p - 1), p + 1);
  p = take_word(close + 1, word, sizeof word);
  while (*p == ' ' || *p == '\t') ++p;
  if (!same_word(word, "DO") || !*p) {
    say_line("Syntax error");
    return 1;
  }
  char command[kLineMax + 1];
  snprintf(command, sizeof command, "%s", p);
  {
    const char* c = command;
    while (*c == '@' || *c == ' ' || *c == '\t') ++c;
    char inner[8];
    const char* after = "";
    split_command(c, inner, sizeof inner, &after, is_internal_name);
    if (!strcmp(inner, "FOR")) {
      say_line("FOR cannot be nested");
      return 1;
    }
  }
  Word items[kMaxWords];
  const int n = split_params(set, items, kMaxWords);
  int code = 0;
  auto run_with = [&](const char* item) {
    char line[kLineMax * 2 + 1];
    size_t k = 0;
    // The variable is told apart by case: %%a is not %%A.
    for (const char* c = command; *c && k + 1 < sizeof line; ++c) {
      if (c[0] == '%' && c[1] == var[1]) {
        for (const char* s = item; *s && k + 1 < sizeof line; ++s) line[k++] = *s;
        ++c;
      } else {
        line[k++] = *c;
      }
    }
    line[k] = 0;
    code = run_line(echoed_command(line));
  };
  for (int i = 0; i < n && !break_pressed() && cmd.signal_end != SIGINT; ++i) {
    if (!has_wildcards(items[i].text)) {
      run_with(items[i].text);
      continue;
    }
    char dir[kPathMax + 8], name[kPathMax + 8];
    split_path(items[i].text, dir, sizeof dir, name, sizeof name);
    DosFindData f;
    for (int rc = dos_find_first(&f, items[i].text, 0); rc == DOS_OK && !break_pressed();
         rc = dos_find_next(&f)) {
      char item[kPathMax + 16];
      if (!path_join(item, sizeof item, dir, f.name)) continue;
      run_with(item);
    }
  }
  return code;
}

int cmd_call(const char* rest) {
  char name[kLineMax + 1];
  const char* params = "";
  split_command(rest, name, sizeof name, &params, is_internal_name);
  const char* start = rest;
  while (*start == ' ' || *start == '\t') ++start;
  char typed[kLineMax + 1];
  snprintf(typed, sizeof typed, "%.*s", static_cast<int>(params - start), start);
  char dos_path[kPathMax + 16];
  std::string host;
  if (name[0] && !find_internal(name) &&
      find_program(name, dos_path, sizeof dos_path, &host) == ProgramKind::batch)
    return run_batch(dos_path, typed, params, true);
  return run_line(rest);
}
