// ECHO, SET, PATH, PROMPT, VER, VOL's neighbours CLS, DATE and TIME, VERIFY,
// BREAK, REM, PAUSE and EXIT.
#include <cstdio>
#include <cstring>

#include "command/cmd_internal.h"
#include "command/cmd_io.h"
#include "command/cmd_parse.h"
#include "command/command_state.h"
#include "platform/dos.h"

namespace {

// Runs the small commands that show or change the interpreter's settings. Each handler gets the
// text behind its command word and returns 0, or 1 after an error message. Most trim that text
// into a local buffer and, when nothing is left, show the present state instead of changing it.
// The state lives in the shared cmd, in its environment or in DOS itself, so a change lasts beyond
// the command. Results go to standard output, where a redirection can catch them, and refusals go
// to the console.
bool word_is(const char* text, const char* word) {
  char t[kLineMax + 1];
  trim_copy(text, t, sizeof t);
  // With equal lengths the loop can index word safely. Only text is upper-cased, so word must be
  // given in capitals.
  if (strlen(t) != strlen(word)) return false;
  for (size_t i = 0; t[i]; ++i)
    if (dos_upper(t[i]) != word[i]) return false;
  return true;
}

// ON / OFF settings: shown without a parameter, set by ON or OFF.
int on_off(const char* rest, const char* name, bool* value, void (*apply)(bool)) {
  char t[kLineMax + 1];
  trim_copy(rest, t, sizeof t);
  if (!t[0]) {
    out_printf("%s is %s\n", name, *value ? "on" : "off");
    return 0;
  }
  if (word_is(t, "ON") || word_is(t, "OFF")) {
    *value = word_is(t, "ON");
    // Called after the value is stored, for settings that are kept elsewhere; BREAK passes null
    // because its value is the setting itself.
    if (apply) apply(*value);
    return 0;
  }
  say_line("Must specify ON or OFF");
  return 1;
}

const char* const kDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// DATE and TIME show the clock; the host clock is never set from here.
void refuse_setting(const char* what) {
  char msg[64];
  snprintf(msg, sizeof msg, "System %s not changed", what);
  say_line(msg);
}

}  // namespace

int cmd_echo(const char* rest) {
  // The separator after ECHO is not part of the text; "ECHO." is an empty line.
  const char sep = *rest;
  // Only one separator is dropped, so further blanks are printed. The trimmed copy below serves
  // just for the tests.
  const char* text = sep ? rest + 1 : rest;
  char t[kLineMax + 1];
  trim_copy(rest, t, sizeof t);
  if (!t[0]) {
    out_printf("ECHO is %s\n", cmd.echo_on ? "on" : "off");
    return 0;
  }
  if (sep != '.' && (word_is(t, "ON") || word_is(t, "OFF"))) {
    cmd.echo_on = word_is(t, "ON");
    return 0;
  }
  out_line(text);
  return 0;
}

int cmd_set(const char* rest) {
  char t[kLineMax + 1];
  trim_copy(rest, t, sizeof t);
  if (!t[0]) {
    // The environment is a run of zero-terminated strings closed by an empty one, so each step
    // goes past a string and its zero.
    for (const char* e = cmd.env; *e; e += strlen(e) + 1) out_line(e);
    return 0;
  }
  // NAME=value with exactly one "="; a name that is empty sets nothing.
  char* eq = strchr(t, '=');
  // "A=B=C" is refused here, before anything is stored.
  if (!eq || strchr(eq + 1, '=')) {
    say_line("Syntax error");
    return 1;
  }
  if (eq == t) return 0;
  *eq = 0;
  if (env_set(t, eq + 1) != 0) {
    say_line("Out of environment space");
    return 1;
  }
  return 0;
}

int cmd_path(const char* rest) {
  char t[kLineMax + 1];
  trim_copy(rest, t, sizeof t);
  if (!t[0]) {
    const char* path = env_get("PATH");
    if (path && *path) out_printf("PATH=%s\n", path);
    else out_line("No Path");
    return 0;
  }
  // "PATH ;" clears the search path.
  const char* value = !strcmp(t, ";") ? "" : (t[0] == '=' ? t + 1 : t);
  // "PATH=c:\dos" arrives as "=c:\dos", because the command word ends at the "="; it is stored as
  // "C:\DOS".
  char upper[kLineMax + 1];
  size_t n = 0;
  for (; value[n] && n < kLineMax; ++n) upper[n] = dos_upper(value[n]);
  upper[n] = 0;
  if (env_set("PATH", upper) != 0) {
    say_line("Out of environment space");
    return 1;
  }
  return 0;
}

int cmd_prompt(const char* rest) {
  char t[kLineMax + 1];
  trim_copy(rest, t, sizeof t);
  // Empty text is passed on as well: prompt_text uses "$n$g" when PROMPT is unset or empty.
  if (env_set("PROMPT", t) != 0) {
    say_line("Out of environment space");
    return 1;
  }
  return 0;
}

int cmd_ver(const char*) {
  const uint16_t v = dos_version();
  // The low byte is the major number and the high byte the minor one, so 0x0A03 prints as 3.10.
  out_printf("\nVELK DOS Version %d.%02d\n\n", v & 0xFF, v >> 8);
  return 0;
}

int cmd_cls(const char*) {
  // Moves the cursor home, then erases the screen. The 7 counts the bytes of both sequences, 3 and
  // 4.
  out_bytes("\x1b[H\x1b[2J", 7);
  return 0;
}

int cmd_date(const char* rest) {
  uint16_t year;
  uint8_t month, day, weekday;
  dos_get_date(&year, &month, &day, &weekday);
  char t[kLineMax + 1];
  trim_copy(rest, t, sizeof t);
  if (!t[0]) {
    out_printf("Current date is %s %2d-%02d-%04d\n", kDays[weekday % 7], month, day, year);
    out_text("Enter new date (mm-dd-yy): ");
    // At the end of the input nobody typed Enter, so the line is ended here and the command still
    // succeeds.
    if (!in_line(t, sizeof t)) {
      out_text("\n");
      return 0;
    }
    trim_copy(t, t, sizeof t);
  }
  // An empty answer just keeps the date, without a message.
  if (t[0]) refuse_setting("date");
  return 0;
}

int cmd_time(const char* rest) {
  uint8_t hour, minute, second, hundredths;
  dos_get_time(&hour, &minute, &second, &hundredths);
  char t[kLineMax + 1];
  trim_copy(rest, t, sizeof t);
  if (!t[0]) {
    out_printf("Current time is %2d:%02d:%02d.%02d\n", hour, minute, second, hundredths);
    out_text("Enter new time: ");
    if (!in_line(t, sizeof t)) {
      out_text("\n");
      return 0;
    }
    trim_copy(t, t, sizeof t);
  }
  if (t[0]) refuse_setting("time");
  return 0;
}

int cmd_verify(const char* rest) {
  // on_off needs a bool to work on, so it gets a copy and the lambda carries a change back to DOS.
  bool on = dos_get_verify() != 0;
  return on_off(rest, "VERIFY", &on, [](bool v) { dos_set_verify(v ? 1 : 0); });
}

int cmd_break(const char* rest) { return on_off(rest, "BREAK", &cmd.break_on, nullptr); }

// Redirections are handled by run_stage around this call, so "REM >X" still creates X.
int cmd_rem(const char*) { return 0; }

int cmd_pause(const char*) {
  say("Strike a key when ready . . . ");
  // Which key it was does not matter, and the end of the input also lets the command go on.
  in_key();
  say("\n");
  return 0;
}

int cmd_exit(const char*) {
  // Only raises the flag; the interpreter has to look at it once the command has returned.
  cmd.exit_requested = true;
  return 0;
}
