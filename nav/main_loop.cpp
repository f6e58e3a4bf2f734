// The main key loop: reads one key at a time (through the line editor
// while the cursor stands on the submit line), handles the keys that mean
// the same everywhere, moves the cursor, and hands every other key to the
// command handler of the item under the cursor.
#include "nav/main_loop.h"
#include "screen/list_place.h"

#include "fileops/group.h"
#include "fileops/reading.h"
#include "nav/cursor.h"
#include "nav/form.h"
#include "nav/host_file.h"
#include "platform/dos.h"
#include "screen/layout.h"
#include "screen/screen.h"
#include "screen/topline.h"
#include "screen/program_end.h"
#include "submit/macro_file.h"
#include "submit/submit_keys.h"
#include "submit/submit_line.h"
#include "tables/add_drop.h"
#include "tables/scan.h"
#include "tables/tables.h"
#include "tree/tree.h"
#include "ui/edit_line.h"
#include "ui/popup.h"
#include "dos/sprnt.h"
#include "viewer/viewer.h"
#include "nav/nav_state.h"
#include "screen/screen_state.h"
#include "submit/submit_state.h"
#include "tables/tables_state.h"
#include "screen/highlight.h"

namespace {

const char kNoMacroFile[] =
    "Capabilities of Quillbrook reduced\n   as Macro file  - VELK.MAC\n   not found on current Path\n";

// Enter above this position (the submit line, the top rows) is the
// function key's; on the list it moves down the column.
constexpr int kEnterMovesFrom = pos_of(kHeadingRow, 60);

bool is_alt_key(uint8_t key) { return key >= KEY_ALT_F1 && key < KEY_ALT_F1 + kAltMacroCount; }

// The submit line is edited in a field that ends at column 79 of row 1,
// never longer than the line itself.
int submit_field_length() {
  int length = static_cast<int>(sizeof screen.submit_text);
  int room = pos_of(kSubmitRow + 1, 0) - screen.submit_pos + 1;  // its cells and the NUL
  if (room < length) length = room;
  return length < 2 ? 2 : length;
}

uint8_t next_key() {
  if (cursor_on_submit_line()) {
    uint8_t key = edit_line(screen.submit_text, submit_field_length(), screen.submit_pos, screen.attr_bar);
    // The first word becomes the command part, unless the line starts too
    // far right to hold one or the key was handed back at once.
    if (screen.submit_pos < pos_of(kSubmitRow, 40) && (key < KEY_F1 || key > KEY_F9))
      take_command_part(screen.submit_text);
    if (key != KEY_NONE) return key;
    // Esc: the highlight goes back to the list.
    move_highlight(screen.list_pos);
  }
  return read_key();
}

void group_key(uint8_t key) {
  nav.group_active = 1;
  if (tables.tagged_count > 0)
    group_menu(key);
  else
    show_message(" Nothing tagged ");
  nav.group_active = 0;
}

void dispatch(uint8_t key) {
  switch (key) {
    case 'S':
      scroll_here();
      break;
    case 'F':
      format_dialog();
      break;
    case 'J':
      jump(reread_asked);
      break;
    case KEY_INS:
      break;
    case KEY_PGDN:
      page_down();
      break;
    case KEY_PGUP:
      page_up();
      break;
    case KEY_CTRL_C:
    case KEY_F10:
      end_program();
    case KEY_LEFT:
    case KEY_CTRL_LEFT:
      move_by(-1);
      break;
    case KEY_RIGHT:
    case KEY_CTRL_RIGHT:
      move_by(1);
      break;
    case KEY_UP:
      move_up();
      break;
    case KEY_DOWN:
      move_down();
      break;
    case KEY_ENTER:
      if (screen.cursor_pos < kEnterMovesFrom) {
        function_key(KEY_ENTER);
      } else {
        next_in_column();
      }
      break;
    case KEY_TAB:
      if (screen.by_dir != 0) next_dir_to_top();
      break;
    case KEY_SHIFT_TAB:
      if (screen.by_dir != 0) prev_dir_to_top();
      break;
    case KEY_ESC:
      toggle_area();
      break;
    case KEY_HOME:
      row_start();
      break;
    case KEY_END:
      row_end();
      break;
    default:
      // The item's own commands; the submit line and the fixed rows have
      // no handler.
      if (screen.slot_cur != nullptr && screen.slot_cur->kind == SLOT_ENTRY_KIND && screen.slot_cur->handler != nullptr) {
        if (screen.slot_cur->handler(key) == SlotOutcome::next) next_in_column();
      }
      break;
  }
}

}  // namespace

void main_loop_pass() {
  uint8_t key = next_key();
  if (screen.message_shown) {
    show_message(nullptr);
    screen.message_shown = 0;
  }
  key = dos_upper(key);
  if (is_alt_key(key)) {
    if (run_alt_macro(key) == RunEnd::reread) refresh_on_screen(true);
    return;
  }
  if (key == 0) return;
  if (key == 'G') {
    group_key(key);
    return;
  }
  if (key == KEY_F2) {
    if (submit.macro_status == 0) {
      popup_message(kNoMacroFile);
    } else {
      view_file(submit.macro_path);
      repaint(0);
    }
    return;
  }
  if (key >= KEY_F1 && key <= KEY_F8) {
    function_key(key);
    return;
  }
  if (screen.slot_cur != nullptr && (screen.slot_cur->flags & SLOT_FILE)) tables.file_cur = find_file(screen.slot_cur->file_no);
  if (key == KEY_F9) {
    if (screen.slot_cur != nullptr && (screen.slot_cur->flags & (SLOT_FILE | SLOT_HEADER | SLOT_DIR)))
      show_host_file();
    return;
  }
  dispatch(key);
}

void main_loop() {
  for (;;) main_loop_pass();
}

void function_key(uint8_t key) {
  // On the submit line a macro named by its first word comes first;
  // Enter, F3 and F4 act only there, where they submit it.
  const SubmitKeyOutcome submitted = submit_line_key(key);
  if (submitted == SubmitKeyOutcome::reread) refresh_on_screen(true);
  if (submitted != SubmitKeyOutcome::not_taken) return;
  if (key == KEY_ENTER || key == KEY_F3 || key == KEY_F4) return;
  switch (key) {
    case KEY_F1: {
      const char* const* lines = screen.help_table_next;
      if (screen.slot_cur != nullptr && screen.slot_cur->help_table != nullptr) lines = screen.slot_cur->help_table + 1;
      if (lines != nullptr) popup_lines(lines);
      break;
    }
    case KEY_F7:
      screen.show_index = static_cast<int16_t>(1 - screen.show_index);
      repaint(0);
      break;
    case KEY_F5:
    case KEY_F6:
      fill_submit_part(key);
      break;
    case KEY_F8:
      refresh_on_screen();
      submit.submit_name_dir_no = 0;
      break;
    default:
      break;
  }
}

void refresh_on_screen(bool quiet) {
  if (screen.by_dir == 0) {
    repaint(0);
    return;
  }
  remember_positions();
  // The directories whose headers are on the screen, in screen order.
  constexpr int kMaxHeaders = 12;
  int32_t shown[kMaxHeaders];
  int count = 0;
  for (ScreenSlot* s = screen.slot_first; s && s < screen.slot_last && count < kMaxHeaders; ++s)
    if ((s->flags & SLOT_HEADER) && s->own_dir_no != 0) shown[count++] = s->own_dir_no;
  for (int i = 0; i < count; ++i) {
    DirEntry* d = dir_numbered(shown[i]);
    if (!d) continue;
    // While a command line runs, floppies are left alone.
    if (d->drive <= nav.floppy_count && quiet) continue;
    ReadRequest request;
    request.dir = d;
    request.this_dir_only = true;
    request.quiet = quiet;
    // A full table refuses every re-read alike: told once is enough.
    if (add_files(request) == CMD_REFUSED) break;
  }
  screen.cur_item_no = 0;
  screen.first_shown_no = 0;
  tables.file_cur = restore_positions();
  tables.dir_cur = find_dir(tables.file_cur->dir_no);
  repaint(1);
}
