// The highlight: drawing the item under the cursor highlighted, removing
// the highlight from the item it leaves, and the cursor identity that goes
// with it.
#include "screen/highlight.h"

#include "screen/screen.h"
#include "screen/topline.h"
#include "tables/tables.h"
#include "screen/screen_state.h"
#include "tables/tables_state.h"

namespace {

// Positions outside this range are never given the cursor.
constexpr int kLowestPos = pos_of(kTitleRow, 30);
constexpr int kHighestPos = kScreenCells;
// Positions 81 to 199 are the top area (the submit line on row 1).
constexpr int kTopAreaFirst = pos_of(kSubmitRow, 1);
constexpr int kTopAreaLast = pos_of(kHeadingRow, 39);
constexpr int kListFrom = pos_of(kHeadingRow, 40);
// Only items beyond this position are list items that get a highlight.
constexpr int kHighlightFrom = pos_of(kHeadingRow, 78);
// A header row's cells (column 0 to 78), and the blanks after its path that
// its highlight covers.
constexpr int kHeaderRowCells = 79;
constexpr int kHeaderBlanks = 4;
constexpr uint8_t kNoItemAttr = 0x87;

bool is_header(const ScreenSlot* s) { return (s->flags & SLOT_HEADER) != 0; }

// The slot whose pos is exactly pos among the slots after the fixed rows,
// or nullptr.
ScreenSlot* slot_at(int pos) {
  if (screen.slot_first == nullptr) return nullptr;
  ScreenSlot* s = first_movable_slot();
  while (s < screen.slot_last && s->pos < pos) ++s;
  if (s >= screen.slot_last || s->pos != pos) return nullptr;
  return s;
}

// Write the item at pos, highlighted or normal, into the screen image and
// onto the display (the tag-mark cell at pos stays as it is).
void draw_item(int pos, int on) {
  char text[80 + 1];  // one row at most
  uint8_t attr = entry_look(pos, on, text, sizeof text);
  int at = pos + 1;
  put_text(text, at, attr, 0);
  set_cursor(row_of_pos(at), col_of_pos(at));
  write_at_cursor(text, attr);
}

}  // namespace

// The first slot after the fixed rows, or slot_last.
ScreenSlot* first_movable_slot() {
  ScreenSlot* s = screen.slot_first;
  while (s < screen.slot_last && s->kind == SLOT_FIXED_KIND) ++s;
  return s;
}

uint8_t entry_look(int pos, int on, char* text, size_t cap) {
  if (cap == 0) return kNoItemAttr;
  ScreenSlot* s = slot_at(pos);
  if (s == nullptr || s->kind != SLOT_ENTRY_KIND) {
    text[0] = '\0';
    if (cap > 1) {
      text[0] = '?';
      text[1] = '\0';
    }
    return kNoItemAttr;
  }
  bool header = is_header(s);
  size_t n = 0;
  if (header) {
    // The path as the header row shows it, however long, then the blanks
    // after it (one more with 6 per row), all copied from the row: the
    // highlight never changes the text it covers.
    int end = pos_of(row_of_pos(pos), kHeaderRowCells);
    int cell = pos + 1;
    while (cell < end && n + 1 < cap && screen.screen_image[cell * 2] != ' ')
      text[n++] = static_cast<char>(screen.screen_image[cell++ * 2]);
    int blanks = kHeaderBlanks + (screen.files_per_row == 6 ? 1 : 0);
    for (; blanks > 0 && cell < end && n + 1 < cap; --blanks)
      text[n++] = static_cast<char>(screen.screen_image[cell++ * 2]);
  } else {
    int width = screen.col_width < 39 ? screen.col_width : 39;
    for (int i = 0; i < width - 1 && n + 1 < cap; ++i) {
      int cell = pos + 1 + i;
      if (cell >= kScreenCells) break;
      text[n++] = static_cast<char>(screen.screen_image[cell * 2]);
    }
    // The last cell copied is the column separator; with 6 per row there
    // is none at the end.
    if (screen.files_per_row != 6 && n > 0) --n;
  }
  text[n] = '\0';
  if (header) {
    if (on) return screen.attr_dir_cursor;
    return screen.video_mode == 7 ? screen.attr_underline : screen.attr_bar;
  }
  return on ? screen.attr_cursor : screen.attr_list;
}

void move_highlight(int pos) {
  if (pos > kHighestPos || pos < kLowestPos) return;
  if (pos != screen.cursor_pos && screen.cursor_pos > kHighlightFrom) draw_item(screen.cursor_pos, 0);
  bool top_area = pos >= kTopAreaFirst && pos <= kTopAreaLast;
  if (!top_area) {
    if (screen.slot_cur == nullptr || screen.slot_cur->pos != pos) {
      ScreenSlot* s = slot_at(pos);
      if (s == nullptr || s->kind != SLOT_ENTRY_KIND) return;
      screen.slot_cur = s;
    }
    pos = screen.slot_cur->pos;
    if (screen.by_dir == 0) show_message(find_dir(screen.slot_cur->dir_no)->path);
  }
  set_cursor(row_of_pos(pos), col_of_pos(pos));
  if (pos > kListFrom) {
    screen.list_pos = static_cast<int16_t>(pos);
  } else {
    screen.top_pos = static_cast<int16_t>(pos);
  }
  screen.cursor_pos = static_cast<int16_t>(pos);
  if (pos > kHighlightFrom) draw_item(pos, 1);
  set_cursor(row_of_pos(pos), col_of_pos(pos));
  if (screen.slot_cur != nullptr) show_prompt_line();
  if (pos < kHighlightFrom) {
    show_cursor();
    return;
  }
  screen.cur_item_no = screen.slot_cur->file_no;
  if (is_header(screen.slot_cur)) {
    screen.cur_item_no = screen.slot_cur->own_dir_no;
    screen.cur_on_header = 1;
  } else {
    screen.cur_on_header = 0;
    tables.file_cur = find_file(screen.slot_cur->file_no);
  }
}

void cursor_to_submit_line() {
  if (screen.slot_first == nullptr) return;
  for (ScreenSlot* s = screen.slot_first; s < screen.slot_last; ++s) {
    if (s->pos == screen.submit_pos) {
      screen.slot_cur = s;
      break;
    }
  }
  move_highlight(screen.submit_pos);
  show_prompt_line();
}

bool cursor_on_submit_line() {
  return screen.slot_cur != nullptr && screen.slot_cur->pos >= pos_of(kSubmitRow, 1) &&
         screen.slot_cur->pos < pos_of(kSubmitRow + 1, 0);
}
