// Macro calls: the first word names a macro of VELK.MAC, whose text is
// copied with its ^ codes replaced by parts of the submit line's file-name
// part (drive, directory, name, extension).
#include "submit/macro_expand.h"

#include <cstring>

#include "platform/dos.h"
#include "screen/screen.h"
#include "submit/macro_file.h"
#include "submit/run_command.h"
#include "submit/submit_line.h"
#include "ui/edit_line.h"
#include "ui/popup.h"
#include "dos/sprnt.h"
#include "submit/submit_state.h"
#include "ui/ui_state.h"
#include "screen/screen_state.h"

namespace {

const char kEditPopup[] = "Edit the Submit line if needed,\n   Press F3, F4, or Enter to Execute";
const char kTooLongForLine[] = "Macro gives a command too long\n  for the Submit line";
const char kTooLong[] = "Macro gives a command too long\n  for DOS: nothing run";

constexpr size_t kLineChars = sizeof screen.submit_text - 1;

bool is_white(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

bool same_name(const char* a, const char* b, bool any_case) {
  if (!any_case) return strcmp(a, b) == 0;
  for (; *a && *b; ++a, ++b)
    if (dos_upper(*a) != dos_upper(*b)) return false;
  return *a == *b;
}

// The parts of a full path: drive letter, directory between the colon and
// the last backslash, name up to the first dot after it, extension.
struct PathParts {
  const char* drive;  // nullptr when the path is empty
  const char* dir;
  size_t dir_len;
  const char* name;
  size_t name_len;
  const char* ext;  // nullptr when the name has no dot
};

PathParts split_path(const char* path) {
  PathParts p{nullptr, "", 0, "", 0, nullptr};
  if (!*path) return p;
  p.drive = path;
  const char* colon = strchr(path, ':');
  const char* dir = colon ? colon + 1 : path;
  const char* last = strrchr(dir, '\\');
  const char* leaf = dir;
  if (last) {
    p.dir = dir;
    p.dir_len = static_cast<size_t>(last - dir);
    leaf = last + 1;
  }
  p.name = leaf;
  const char* dot = strchr(leaf, '.');
  p.name_len = dot ? static_cast<size_t>(dot - leaf) : strlen(leaf);
  if (dot) p.ext = dot + 1;
  return p;
}

// Drops the backslash a directory part starts with: the code puts its own.
void add_directory(Expansion* out, const PathParts& p) {
  const char* dir = p.dir;
  size_t n = p.dir_len;
  if (n && *dir == '\\') {
    ++dir;
    --n;
  }
  expansion_add(out, "\\", 1);
  if (n) {
    expansion_add(out, dir, n);
    expansion_add(out, "\\", 1);
  }
}

}  // namespace

char* next_token(char* text) {
  char* p = text ? text : submit.token_next;
  if (!p) return nullptr;
  while (is_white(*p)) ++p;
  if (!*p) {
    submit.token_next = nullptr;
    return nullptr;
  }
  char* word = p;
  while (*p && !is_white(*p)) ++p;
  if (*p) *p++ = '\0';
  submit.token_next = p;
  return word;
}

Expansion expansion_of(char* buffer, size_t cap) {
  if (cap) buffer[0] = '\0';
  return Expansion{buffer, cap, 0, cap == 0};
}

void expansion_add(Expansion* out, const char* text, size_t n) {
  for (size_t i = 0; i < n && text[i]; ++i) {
    if (out->len + 1 >= out->cap) {
      out->overflow = true;
      return;
    }
    out->text[out->len++] = text[i];
    out->text[out->len] = '\0';
  }
}

const char* expand_code(const char* code, Expansion* out) {
  if (*code == ' ' || *code == '\0') {
    // The whole file-name part; the blank stays in the text.
    expansion_add(out, submit.submit_name, sizeof submit.submit_name);
    return code;
  }
  const PathParts p = split_path(submit.submit_name);
  const char* c = code;
  if (*c == 'D') {
    if (p.drive) {
      expansion_add(out, p.drive, 1);
      expansion_add(out, ":", 1);
    }
    ++c;
  }
  if (*c == 'P') {
    if (p.drive) add_directory(out, p);
    ++c;
  }
  if (*c == 'N') {
    expansion_add(out, p.name, p.name_len);
    ++c;
    if (*c == 'E') {
      if (p.drive) expansion_add(out, ".", 1);
      if (p.ext) expansion_add(out, p.ext, strlen(p.ext));
      ++c;
    }
  } else if (*c == 'E') {
    if (p.ext) expansion_add(out, p.ext, strlen(p.ext));
    ++c;
  }
  return c;
}

const MacroRecord* find_macro(const char* name, bool any_case) {
  for (const MacroRecord& m : submit.macro_table) {
    if (!m.name[0]) break;
    if (same_name(m.name, name, any_case)) return &m;
  }
  return nullptr;
}

uint8_t expand_macro(const char* alt_name, char* out, size_t cap) {
  const bool alt = alt_name != nullptr;
  char call[sizeof submit.submit_name + 16];
  if (alt) {
    sprnt(call, sizeof call, "%s %s", alt_name, submit.submit_name);
  } else {
    memcpy(call, screen.submit_text, sizeof screen.submit_text);
    call[sizeof screen.submit_text - 1] = '\0';
  }
  // A name, and at most one more word.
  char* name = next_token(call);
  if (!name || strlen(name) > kMacroNameMax) return kNoMacroCall;
  if (next_token(nullptr) && next_token(nullptr)) return kNoMacroCall;
  const MacroRecord* m = find_macro(name, alt);
  if (!m) return kNoMacroCall;

  char built[kCommandMax * 2 + 1];
  Expansion e = expansion_of(built, sizeof built);
  uint8_t key = KEY_ENTER;
  const char* p = m->text ? m->text : "";
  for (;;) {
    const char* hat = strchr(p, '^');
    if (!hat) {
      expansion_add(&e, p, strlen(p));
      break;
    }
    expansion_add(&e, p, static_cast<size_t>(hat - p));
    if (alt && (hat[1] == '3' || hat[1] == '4') && hat[2] == '\0') {
      key = hat[1] == '3' ? KEY_F3 : KEY_F4;
      break;
    }
    p = expand_code(hat + 1, &e);
  }

  size_t first = 0;
  while (first < e.len && built[first] == ' ') ++first;
  if (first == e.len && !e.overflow) {
    char said[64];
    popup_message(sprnt(said, sizeof said, "Macro %s gives\n  no command to run", name));
    return KEY_NONE;
  }
  if (alt) {
    if (e.overflow || e.len > kCommandMax || e.len >= cap) {
      popup_message(kTooLong);
      return KEY_NONE;
    }
    memcpy(out, built, e.len + 1);
    return key;
  }
  // From the submit line the expansion is offered for editing; a text the
  // line cannot hold whole is refused rather than cut.
  if (e.overflow || e.len > kLineChars) {
    popup_message(kTooLongForLine);
    return KEY_NONE;
  }
  char macro_name[sizeof submit.submit_macro];
  strcpy(macro_name, name);
  memcpy(submit.submit_cmd, built, e.len + 1);
  submit.submit_name[0] = '\0';
  build_submit_line();
  ui.edit_cursor = static_cast<int16_t>(e.len < kLineChars ? e.len : kLineChars - 1);
  key = popup_message(kEditPopup);
  if (key == KEY_ENTER || key == KEY_F3 || key == KEY_F4) {
    strcpy(submit.submit_macro, macro_name);
  } else {
    submit.submit_macro[0] = '\0';
  }
  return key;
}
