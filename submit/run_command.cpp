// Running a command: the interpreter is run with "/c" and the command as its
// command tail, in the current drive's current directory, with the
// terminal given to it. Names reach it only as DOS paths in that tail and
// no shell sees it, so no file name can change what a command does.
#include "submit/run_command.h"

#include <cstring>

#include "dos/dos_services.h"
#include "platform/bios.h"
#include "screen/layout.h"
#include "screen/screen.h"
#include "submit/environment.h"
#include "submit/submit_line.h"
#include "tables/add_drop.h"
#include "tables/tables.h"
#include "ui/edit_line.h"
#include "ui/popup.h"
#include "dos/sprnt.h"
#include "submit/submit_state.h"
#include "tables/tables_state.h"
#include "ui/ui_state.h"
#include "dos/dos_state.h"
#include "screen/screen_state.h"

namespace {

const char kCallFailed[] = "Call of program failed\n  see VELK.DOC";
const char kPressAnyKey[] = "\n\t\t....  press any key to return to VELK  ...";
const char kTooLong[] = "Command too long for DOS\n  (127 characters at most): nothing run";
const char kDefaultInterpreter[] = "\\command.com";

bool names_directory(const char* path) {
  const size_t n = strlen(path);
  if (n && path[n - 1] == '\\') return true;
  if (directory_exists(path)) return true;
  uint8_t attr = 0;
  return dos_get_attr(path, &attr) == DOS_OK && (attr & DOS_ATTR_DIR);
}

// When the current directory is gone, the popup that names it (nothing
// could run there); false when it is there.
bool tell_directory_gone() {
  char dir[64] = "";
  if (!current_directory(0, dir)) return false;
  char path[3 + 64];
  sprnt(path, sizeof path, "%s\\%s", dos.cur_drive_text, dir);
  if (directory_exists(path)) return false;
  char text[sizeof path + 64];
  popup_message(sprnt(text, sizeof text, " %s\n  is no longer a directory:\n  nothing was run", path));
  return true;
}

// Keys typed while the command ran are not meant for the list.
void drop_typed_keys() {
  uint16_t key;
  while (bios_key_waiting(&key)) bios_read_key();
}

// The command tail "/c" and the command; the command's first word goes to
// the command part when the submit line is run.
void build_tail(const char* command, char* tail) {
  strcpy(tail, "/c");
  if (command) {
    strcat(tail, command);
    return;
  }
  // The submit line without its trailing blanks; the first place stays.
  size_t n = strnlen(screen.submit_text, sizeof screen.submit_text - 1);
  while (n > 1 && screen.submit_text[n - 1] == ' ') --n;
  strncat(tail, screen.submit_text, n);
  const char* p = screen.submit_text;
  while (*p == ' ') ++p;
  size_t k = 0;
  while (p[k] && p[k] != ' ' && k + 1 < sizeof submit.submit_cmd) ++k;
  if (k == 0) {
    strcpy(submit.submit_cmd, " ");
  } else {
    memcpy(submit.submit_cmd, p, k);
    submit.submit_cmd[k] = '\0';
  }
}

// What is left after a command that came back: the line and the file-name
// part empty, the command part the command's first word or the macro's
// name, the prompt built again, and the list painted again when tags would
// be lost by reading the directories on the screen again, which is left to
// the caller otherwise.
RunEnd after_command() {
  memset(screen.submit_text, ' ', sizeof screen.submit_text - 1);
  screen.submit_text[sizeof screen.submit_text - 1] = '\0';
  submit.submit_name[0] = '\0';
  if (submit.submit_macro[0]) strcpy(submit.submit_cmd, submit.submit_macro);
  submit.submit_macro[0] = '\0';
  ui.edit_cursor = 0;
  submit.submit_name_dir_no = 0;
  update_dos_prompt();
  if (tables.tagged_count == 0) return RunEnd::reread;
  repaint(0);
  return RunEnd::done;
}

}  // namespace

int find_interpreter() {
  if (submit.interpreter_state != INTERPRETER_NOT_LOOKED) return submit.interpreter_state == INTERPRETER_FOUND;
  char value[256];
  submit.interpreter_state = INTERPRETER_FOUND;
  if (!find_env("COMSPEC", value, sizeof value)) {
    strcpy(submit.interpreter, kDefaultInterpreter);
    return 1;
  }
  if (strlen(value) > static_cast<size_t>(kComspecChars) || value[0] == '\0') {
    submit.interpreter_state = INTERPRETER_UNUSABLE;
    submit.interpreter[0] = '\0';
    return 0;
  }
  strcpy(submit.interpreter, value);
  // A directory gets the interpreter's file name.
  if (names_directory(value)) {
    if (submit.interpreter[strlen(submit.interpreter) - 1] != '\\') strcat(submit.interpreter, "\\");
    strcat(submit.interpreter, "command.com");
  }
  return 1;
}

uint16_t run_command(uint8_t key, const char* command, RunEnd* end) {
  if (end) *end = RunEnd::done;
  if (key != KEY_ENTER && key != KEY_F3 && key != KEY_F4) return 0;
  if (command && strlen(command) > static_cast<size_t>(kCommandMax)) {
    popup_message(kTooLong);
    return kNotStarted;
  }
  char tail[kTailMax + 2];
  build_tail(command, tail);

  clear_screen();
  dos_write_text("\n\n");
  const bool found = find_interpreter() == 1;
  if (key == KEY_F3) {
    if (found) dos_exec_replace(submit.interpreter, tail);
    dos_exit(255);
  }

  int exit_code = 0;
  uint16_t result = kNotStarted;
  if (found && run_program(submit.interpreter, tail, &exit_code) == 0) result = static_cast<uint16_t>(exit_code);
  drop_typed_keys();
  if (result == kNotStarted) {
    if (!tell_directory_gone()) popup_message(kCallFailed);
  } else if (result != 0) {
    char said[64];
    popup_message(sprnt(said, sizeof said, "Called program returned\n  an ERRORLEVEL of %d", result));
  }
  if (key == KEY_F4) {
    dos_write_text(kPressAnyKey);
    if (dos_read_key_raw() == 0) dos_read_key_raw();  // an extended key's second byte
  }
  const RunEnd left = after_command();
  if (end) *end = left;
  return result;
}
