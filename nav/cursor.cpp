// The highlight cursor over the slot table: drawing and removing the
// highlight, the movements over the items on the screen, and the scrolling
// operations that choose where the next paint starts.
#include "nav/cursor.h"

#include "screen/layout.h"
#include "screen/screen.h"
#include "screen/topline.h"
#include "submit/submit_line.h"
#include "tables/tables.h"
#include "nav/nav_state.h"
#include "screen/screen_state.h"
#include "submit/submit_state.h"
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
// The step of Up and Down: wider than any column, narrower than a row.
constexpr int kRowStep = 70;
// Down stops on a slot of a kind above this: one that spans more cells than
// any entry, the submit line.
constexpr int16_t kWideSlotKind = 5;
// A header row's cells (column 0 to 78), and the blanks after its path that
// its highlight covers.
constexpr int kHeaderRowCells = 79;
constexpr int kHeaderBlanks = 4;
constexpr uint8_t kNoItemAttr = 0x87;

int row_of(const ScreenSlot* s) { return row_of_pos(s->pos); }
int col_of(const ScreenSlot* s) { return col_of_pos(s->pos); }
bool is_header(const ScreenSlot* s) { return (s->flags & SLOT_HEADER) != 0; }

// The first slot after the fixed rows, or slot_last.
ScreenSlot* first_movable() {
  ScreenSlot* s = screen.slot_first;
  while (s < screen.slot_last && s->kind == SLOT_FIXED_KIND) ++s;
  return s;
}

// The slot whose pos is exactly pos among the slots after the fixed rows,
// or nullptr.
ScreenSlot* slot_at(int pos) {
  if (screen.slot_first == nullptr) return nullptr;
  ScreenSlot* s = first_movable();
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

void go_to(ScreenSlot* s) {
  screen.slot_cur = s;
  move_highlight(s->pos);
}

bool slots_ready() { return screen.slot_first != nullptr && screen.slot_cur != nullptr && screen.slot_first < screen.slot_last; }

// The directory of the first header on the screen; failing that, the
// directory of the first entry painted.
DirEntry* first_dir_on_screen() {
  for (ScreenSlot* s = first_movable(); s < screen.slot_last; ++s) {
    if (s->kind == SLOT_ENTRY_KIND && is_header(s)) return find_dir(s->own_dir_no);
  }
  if (screen.first_shown_file != nullptr) return find_dir(screen.first_shown_file->dir_no);
  return nullptr;
}

bool skipped_on_tab(const DirEntry* d) { return (d->flags & DIR_UNREAD) && d->files_found < 1; }

}  // namespace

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
    nav.list_pos = static_cast<int16_t>(pos);
  } else {
    nav.top_pos = static_cast<int16_t>(pos);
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

void move_up() {
  if (!slots_ready()) return;
  ScreenSlot* s = screen.slot_cur;
  int limit = screen.slot_cur->pos - kRowStep;
  while (s->pos > limit && s > screen.slot_first && (s - 1)->kind != SLOT_FIXED_KIND) --s;
  go_to(s);
}

void move_down() {
  if (!slots_ready()) return;
  ScreenSlot* s = screen.slot_cur;
  int limit = screen.slot_cur->pos + kRowStep;
  while (s->pos < limit && s + 1 < screen.slot_last) {
    ++s;
    if (s->kind > kWideSlotKind) break;
  }
  go_to(s);
}

int move_by(int step) {
  if (!slots_ready()) return 0;
  ScreenSlot* s = screen.slot_cur + step;
  if (s < screen.slot_first || s >= screen.slot_last || s->kind == SLOT_FIXED_KIND) return 0;
  go_to(s);
  return 1;
}

void next_in_column() {
  if (!slots_ready() || screen.slot_cur->kind != SLOT_ENTRY_KIND) return;
  ScreenSlot* cur = screen.slot_cur;
  int c;
  if (is_header(cur)) {
    if (cur + 1 >= screen.slot_last) return;
    c = col_of(cur + 1);
  } else {
    c = col_of(cur);
  }
  // Further down the same column, within this directory's block.
  ScreenSlot* s = cur + 1;
  for (; s < screen.slot_last && !is_header(s); ++s) {
    if (col_of(s) == c) {
      go_to(s);
      return;
    }
  }
  ScreenSlot* stop = s;
  ScreenSlot* b = cur;
  while (b > screen.slot_first && !is_header(b) && (b->flags & (SLOT_HEADER | SLOT_FILE | SLOT_DIR))) --b;
  ScreenSlot* block_first = b + 1;
  // The top of the next column.
  for (s = block_first; s < stop; ++s) {
    if (col_of(s) >= c + screen.col_width) {
      go_to(s);
      return;
    }
  }
  if (block_first < screen.slot_last) go_to(block_first);
}

void row_start() {
  if (!slots_ready()) return;
  ScreenSlot* s = screen.slot_cur;
  while (s > screen.slot_first && row_of(s - 1) == row_of(s) && (s - 1)->kind > SLOT_FIXED_KIND) --s;
  if (s == screen.slot_cur && s > screen.slot_first) {
    --s;
    while (s > screen.slot_first && !is_header(s)) --s;
  }
  if (s->kind == SLOT_FIXED_KIND) return;
  go_to(s);
}

void row_end() {
  if (!slots_ready()) return;
  ScreenSlot* s = screen.slot_cur + 1;
  if (s < screen.slot_last) {
    if (row_of(s) != row_of(screen.slot_cur)) {
      if (screen.by_dir != 0) {
        while (s < screen.slot_last - 1 && !is_header(s)) ++s;
      }
    } else {
      while (s < screen.slot_last && row_of(s) == row_of(screen.slot_cur)) ++s;
      --s;
    }
    screen.slot_cur = s;
  }
  move_highlight(screen.slot_cur->pos);
}

void toggle_area() {
  if (screen.cursor_pos == nav.top_pos) {
    move_highlight(nav.list_pos);
  } else {
    move_highlight(nav.top_pos);
  }
  if (screen.slot_first == nullptr) return;
  ScreenSlot* found = nullptr;
  for (ScreenSlot* s = first_movable(); s < screen.slot_last && s->pos <= screen.cursor_pos; ++s) found = s;
  if (found == nullptr) return;
  screen.slot_cur = found;
  show_prompt_line();
}

void scroll_here() {
  // Only an item of the list can become the first on the screen.
  if (!slots_ready() || screen.slot_cur->kind != SLOT_ENTRY_KIND) return;
  nav.list_pos = 0;
  if (screen.by_dir == 0) {
    tables.file_cur = find_file(screen.slot_cur->file_no);
  } else if (is_header(screen.slot_cur)) {
    tables.dir_cur = find_dir(screen.slot_cur->own_dir_no);
    screen.cur_on_header = 1;
    tables.file_cur = tables.file_first;
    screen.cur_item_no = tables.dir_cur->dir_no;
  } else {
    tables.dir_cur = find_dir(screen.slot_cur->dir_no);
    screen.cur_on_header = 0;
    tables.file_cur = find_file(screen.slot_cur->file_no);
    screen.cur_item_no = screen.slot_cur->file_no;
  }
  repaint(1);
}

void page_down() {
  if (screen.last_shown_no == 0) return;  // no entry on the screen
  tables.file_cur = find_file(screen.last_shown_no);
  tables.dir_cur = find_dir(tables.file_cur->dir_no);
  screen.cur_item_no = screen.last_shown_no;
  screen.cur_on_header = 0;
  repaint(1);
}

void page_up() {
  if (screen.first_shown_no == 0 || tables.file_first == nullptr) return;
  int16_t kept_list_pos = nav.list_pos;
  nav.list_pos = 0;
  tables.file_cur = find_file(screen.first_shown_no);
  tables.dir_cur = find_dir(tables.file_cur->dir_no);
  long budget = 14L * screen.files_per_row;
  FileEntry* first = nullptr;
  if (screen.by_dir == 0) {
    long back = 15L * screen.files_per_row;
    first = (tables.file_cur - tables.file_first >= back) ? tables.file_cur - back : tables.file_first;
  } else {
    // Walk back over the entries of this directory, then of the
    // directories before it, until about a screen's worth is counted.
    DirEntry* d = tables.dir_cur;
    FileEntry* from = tables.file_cur;
    for (;;) {
      bool counted = false;
      for (FileEntry* f = from; f > tables.file_first && budget > 0;) {
        --f;
        if (f->dir_no == d->dir_no && !f->erased) {
          --budget;
          first = f;
          counted = true;
        }
      }
      if (counted) budget -= 3L * screen.files_per_row;
      if (budget <= 0 || d <= tables.dir_first) break;
      --d;
      from = tables.file_end;
    }
    if (first == nullptr) {
      nav.list_pos = kept_list_pos;
      return;
    }
  }
  screen.first_shown_no = first->file_no;
  tables.file_cur = first;
  tables.dir_cur = find_dir(first->dir_no);
  repaint(1);
}

void next_dir_to_top() {
  if (screen.by_dir == 0 || screen.slot_first == nullptr) return;
  DirEntry* d = first_dir_on_screen();
  if (d == nullptr) return;
  ++d;
  while (d < tables.dir_end && skipped_on_tab(d)) ++d;
  if (d >= tables.dir_end) return;
  tables.dir_cur = d;
  tables.file_cur = tables.file_first;
  repaint(1);
}

void prev_dir_to_top() {
  if (screen.by_dir == 0 || screen.slot_first == nullptr) return;
  DirEntry* d = first_dir_on_screen();
  if (d == nullptr) return;
  // A screen that begins inside a directory first goes back to its start.
  bool inside = false;
  if (screen.first_shown_file != nullptr && screen.first_shown_file->dir_no == d->dir_no) {
    for (FileEntry* f = tables.file_first; f < screen.first_shown_file; ++f) {
      if (f->dir_no == d->dir_no && !f->erased) {
        inside = true;
        break;
      }
    }
  }
  if (!inside) {
    if (d <= tables.dir_first) return;
    --d;
  }
  while (d > tables.dir_first && skipped_on_tab(d)) --d;
  tables.dir_cur = d;
  tables.file_cur = tables.file_first;
  repaint(1);
}

void highlight_first_entry() {
  nav.list_pos = 0;
  if (screen.slot_first == nullptr) return;
  for (ScreenSlot* s = screen.slot_first; s < screen.slot_last; ++s) {
    if (s->kind == SLOT_FIXED_KIND) continue;
    if (nav.top_pos == 0) nav.top_pos = s->pos;
    if (s->pos > pos_of(kHeadingRow, 0)) {
      nav.list_pos = s->pos;
      screen.slot_cur = s;
      break;
    }
  }
  screen.cursor_pos = nav.list_pos;
  move_highlight(nav.list_pos);
}

void cursor_to_submit_line() {
  if (screen.slot_first == nullptr) return;
  for (ScreenSlot* s = screen.slot_first; s < screen.slot_last; ++s) {
    if (s->pos == submit.submit_pos) {
      screen.slot_cur = s;
      break;
    }
  }
  move_highlight(submit.submit_pos);
  show_prompt_line();
}
