// The line input editor: edits a blank-padded field of a caller's buffer in
// place, straight on the display, and hands back the key that ended the
// edit. It serves the submit line, the Jump number field and every popup
// input; on the submit line it also passes the first word on as the
// command part.
#include "ui/edit_line.h"

#include <cstring>

#include "screen/program_end.h"
#include "screen/screen.h"
#include "ui/popup_box.h"
#include "screen/screen_state.h"
#include "ui/ui_state.h"

namespace {

constexpr int kMostPlaces = 75;
constexpr int kIndicatorPos = 56;  // column of "INS" on row 0
constexpr int kTidyLimit = 79;

// The field of the edit in progress.
struct EditField {
  char* text;
  int places;
  int row;
  int col;
  uint8_t attr;
  bool insert;
};

void draw_field(const EditField& f) {
  if (f.places == 0) return;
  hide_cursor();
  set_cursor(f.row, f.col);
  write_at_cursor(f.text, f.attr);
  show_cursor();
}

void draw_indicator(bool insert) {
  set_cursor(0, kIndicatorPos);
  write_at_cursor(insert ? "INS" : "   ", insert ? screen.attr_alert : screen.attr_list);
}

int last_place(const EditField& f) { return f.places > 0 ? f.places - 1 : 0; }

// Directly after the last non-blank character, on the last place when that
// one is not blank, on place 1 of a blank field.
int end_place(const EditField& f) {
  int cur = last_place(f);
  if (f.places == 0 || f.text[cur] != ' ') return cur;
  while (cur > 1 && f.text[cur - 1] == ' ') --cur;
  return cur;
}

void ask_terminate() {
  uint8_t answer = popup_choice("Terminate program?\n   Yes\n   No", "YN");
  if (answer != 'N') end_program();
}

}  // namespace

uint8_t edit_line(char* buffer, int length, int pos, uint8_t attr) {
  EditField f{buffer, length - 1, row_of_pos(pos), col_of_pos(pos), attr, false};
  if (f.places > kMostPlaces) f.places = kMostPlaces;
  if (f.places < 0 || pos < 0 || f.row >= kScreenRows) f.places = 0;
  if (f.places > kScreenCols - f.col) f.places = kScreenCols - f.col;  // the field stays on its row
  for (int i = 0; i < f.places; ++i) {
    if (buffer[i] == '\0') buffer[i] = ' ';
  }
  if (length > 0) buffer[f.places] = '\0';
  if (ui.edit_cursor < 0) ui.edit_cursor = 0;
  if (ui.edit_cursor > last_place(f)) ui.edit_cursor = static_cast<int16_t>(last_place(f));

  hide_cursor();
  set_cursor(f.row, f.col);
  if (f.places > 0) write_at_cursor(f.text, f.attr);

  bool first = true;
  bool ended = false;
  uint8_t key;
  for (;;) {
    draw_indicator(f.insert);
    set_cursor(f.row, f.col + ui.edit_cursor);
    show_cursor();
    key = read_key();
    if (first && key == KEY_ENTER && ui.search_entry_mode) {
      ui.edit_cursor = static_cast<int16_t>(f.places);
      return KEY_ENTER;
    }
    first = false;

    int cur = ui.edit_cursor;
    if (key >= 0x20 && key <= 0x7E) {
      if (f.places == 0) continue;
      if (f.insert) std::memmove(f.text + cur + 1, f.text + cur, f.places - cur - 1);
      f.text[cur] = static_cast<char>(key);
      ui.edit_cursor = static_cast<int16_t>(cur + 1);
      draw_field(f);
      if (ui.edit_cursor >= f.places) break;
      continue;
    }
    if (key == KEY_F10 || key == KEY_CTRL_C) {
      ask_terminate();
      draw_field(f);  // the question's box may have covered part of the field
      continue;
    }
    if (key >= KEY_F1 && key <= KEY_F9) return key;

    switch (key) {
      case KEY_ESC:
        return KEY_NONE;
      case KEY_INS:
        f.insert = !f.insert;
        break;
      case KEY_LEFT:
        if (cur > 0) --cur;
        break;
      case KEY_RIGHT:
        if (cur < last_place(f)) ++cur;
        break;
      case KEY_HOME:
        cur = 0;
        break;
      case KEY_END:
        cur = end_place(f);
        break;
      case KEY_CTRL_RIGHT:
        while (cur < last_place(f) && f.text[cur] != ' ') ++cur;
        while (cur < last_place(f) && f.text[cur] == ' ') ++cur;
        break;
      case KEY_CTRL_LEFT:
        while (cur > 0 && f.text[cur] != ' ') --cur;
        while (cur > 0 && f.text[cur] == ' ') --cur;
        break;
      case KEY_DEL:
        if (f.places > 0) {
          std::memmove(f.text + cur, f.text + cur + 1, f.places - cur - 1);
          f.text[f.places - 1] = ' ';
          draw_field(f);
        }
        break;
      case KEY_BACKSPACE:
        if (cur > 0) {
          std::memmove(f.text + cur - 1, f.text + cur, f.places - cur);
          f.text[f.places - 1] = ' ';
          draw_field(f);
          --cur;
        }
        break;
      case KEY_ENTER:
      case KEY_UP:
      case KEY_DOWN:
      case KEY_PGUP:
      case KEY_PGDN:
        ended = true;
        break;
      default:
        break;
    }
    ui.edit_cursor = static_cast<int16_t>(cur);
    if (ended) break;
  }
  if (ui.edit_cursor > last_place(f)) ui.edit_cursor = static_cast<int16_t>(last_place(f));
  return key;
}

void tidy_edited_text(char* buffer) {
  size_t len = std::strlen(buffer);
  if (ui.search_entry_mode) {
    if (ui.edit_cursor >= 0 && static_cast<size_t>(ui.edit_cursor) < len) buffer[ui.edit_cursor] = '\0';
    return;
  }
  if (len > kTidyLimit) {
    len = kTidyLimit;
    buffer[len] = '\0';
  }
  size_t first = 0;
  while (first < len && buffer[first] == ' ') ++first;
  if (first == len) return;  // nothing but blanks: left as it is
  size_t end = len;
  while (end > first && buffer[end - 1] == ' ') --end;
  std::memmove(buffer, buffer + first, end - first);
  buffer[end - first] = '\0';
}
