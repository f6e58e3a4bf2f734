// The submit line's keys in the main loop.
#include "submit/submit_keys.h"

#include <cstring>

#include "screen/cursor_entry.h"
#include "screen/highlight.h"
#include "screen/layout.h"
#include "screen/screen.h"
#include "submit/macro_expand.h"
#include "submit/run_command.h"
#include "submit/submit_line.h"
#include "tables/tables.h"
#include "screen/screen_state.h"
#include "submit/submit_state.h"
#include "tables/tables_state.h"
#include "dos/sprnt.h"

const char alt_macro_keys[kAltMacroCount][4] = {
    "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "q", "w",
    "e",  "r",  "t",  "y",  "u",  "i",  "o",  "p",  "a",  "s",   "d", "f",
    "g",  "h",  "j",  "k",  "l",  "z",  "x",  "c",  "v",  "b",   "n", "m",
};

namespace {

bool is_run_key(uint8_t key) { return key == KEY_ENTER || key == KEY_F3 || key == KEY_F4; }

// The list entry the keys act on: the one under the cursor, or from the
// submit line the one the cursor came from. nullptr when there is none.
ScreenSlot* entry_slot() {
  ScreenSlot* s = screen.slot_cur;
  if (cursor_on_submit_line() && screen.slot_first) {
    s = nullptr;
    for (ScreenSlot* t = screen.slot_first; t < screen.slot_last; ++t)
      if (t->pos == screen.list_pos) s = t;
  }
  if (!s || s->kind != SLOT_ENTRY_KIND || !(s->flags & (SLOT_FILE | SLOT_DIR | SLOT_HEADER))) return nullptr;
  return s;
}

// The entry's full path into path (kMaxPathLen + 1 bytes) with file_cur on
// its record; the directory number it belongs to.
int32_t path_of(ScreenSlot* s, char* path) {
  ScreenSlot* const kept = screen.slot_cur;
  screen.slot_cur = s;
  tables.file_cur = find_file(s->file_no);
  entry_path(path);
  screen.slot_cur = kept;
  if (s->flags & SLOT_FILE) return tables.file_cur->dir_no;
  return s->own_dir_no ? s->own_dir_no : s->dir_no;
}

// Under DOS 2 a command is found by its name only: the name, and a dot and
// the extension when the extension starts with a letter or a digit.
void dos2_name(ScreenSlot* s, const char* path, char* out) {
  if (!(s->flags & SLOT_HEADER) && tables.file_cur && tables.file_cur->file_no == s->file_no) {
    size_t n = strnlen(tables.file_cur->name, sizeof tables.file_cur->name);
    memcpy(out, tables.file_cur->name, n);
    const char e = tables.file_cur->ext[0];
    if ((e >= 'A' && e <= 'Z') || (e >= 'a' && e <= 'z') || (e >= '0' && e <= '9')) {
      out[n++] = '.';
      const size_t k = strnlen(tables.file_cur->ext, sizeof tables.file_cur->ext);
      memcpy(out + n, tables.file_cur->ext, k);
      n += k;
      while (n && out[n - 1] == ' ') --n;
    }
    out[n] = '\0';
    return;
  }
  // A directory header: the last element of its path.
  const char* leaf = strrchr(path, '\\');
  strcpy(out, leaf && leaf[1] ? leaf + 1 : path);
}

}  // namespace

char* alt_macro_name(uint8_t key, char* out, size_t cap) {
  if (cap == 0) return out;
  out[0] = '\0';
  if (key >= KEY_ALT_F1 && key < KEY_ALT_F1 + kAltMacroCount) sprnt(out, cap, "alt-%s", alt_macro_keys[key - KEY_ALT_F1]);
  return out;
}

void fill_submit_part(uint8_t key) {
  ScreenSlot* s = entry_slot();
  if (!s) return;
  FileEntry* const kept = tables.file_cur;
  char path[kMaxPathLen + 1];
  const int32_t dir_no = path_of(s, path);
  if (key == KEY_F5) {
    if (submit.os_major < 3) {
      dos2_name(s, path, submit.submit_cmd);
    } else {
      strcpy(submit.submit_cmd, path);
    }
  } else {
    strcpy(submit.submit_name, path);
    submit.submit_name_dir_no = dir_no;
  }
  tables.file_cur = kept;
  cursor_to_submit_line();
  build_submit_line();
}

SubmitKeyOutcome submit_line_key(uint8_t key) {
  if (key == KEY_F1 || !cursor_on_submit_line()) return SubmitKeyOutcome::not_taken;
  RunEnd end = RunEnd::done;
  const uint8_t got = expand_macro(nullptr, nullptr, 0);
  if (is_run_key(got)) {
    run_command(got, nullptr, &end);
  } else if (got == kNoMacroCall) {
    if (!is_run_key(key)) return SubmitKeyOutcome::not_taken;
    submit.submit_macro[0] = '\0';
    run_command(key, nullptr, &end);
  }
  return end == RunEnd::reread ? SubmitKeyOutcome::reread : SubmitKeyOutcome::taken;
}

RunEnd run_alt_macro(uint8_t key) {
  char name[16];
  alt_macro_name(key, name, sizeof name);
  if (!name[0]) return RunEnd::done;
  FileEntry* const kept = tables.file_cur;
  submit.submit_name[0] = '\0';
  submit.submit_name_dir_no = 0;
  if (ScreenSlot* s = cursor_on_submit_line() ? nullptr : entry_slot()) {
    char path[kMaxPathLen + 1];
    path_of(s, path);
    strcpy(submit.submit_name, path);
    // The entry's own record names its directory; a header has none.
    if (!(s->flags & SLOT_HEADER)) submit.submit_name_dir_no = find_file(s->file_no)->dir_no;
  }
  char command[kCommandMax + 1];
  const uint8_t got = expand_macro(name, command, sizeof command);
  if (is_run_key(got)) {
    submit.submit_macro[0] = '\0';
    RunEnd end = RunEnd::done;
    run_command(got, command, &end);
    return end;  // a re-read that follows sets file_cur anew
  }
  tables.file_cur = kept;
  return RunEnd::done;
}
