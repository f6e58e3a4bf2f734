// The highlight cursor over the slot table: the movements over the items
// on the screen, and the scrolling operations that choose where the next
// paint starts.
#include "nav/cursor.h"

#include "screen/highlight.h"
#include "screen/layout.h"
#include "screen/screen.h"
#include "screen/topline.h"
#include "tables/tables.h"
#include "screen/screen_state.h"
#include "tables/tables_state.h"

namespace {

// The step of Up and Down: wider than any column, narrower than a row.
constexpr int kRowStep = 70;
// Down stops on the submit line while it spans more cells than this, more
// than any entry.
constexpr int16_t kWideSlotCells = 5;
int row_of(const ScreenSlot* s) { return row_of_pos(s->pos); }
int col_of(const ScreenSlot* s) { return col_of_pos(s->pos); }
bool is_header(const ScreenSlot* s) { return (s->flags & SLOT_HEADER) != 0; }

// Keeps slot_cur and the highlight in step; the movements that pick a slot directly end here.
void go_to(ScreenSlot* s) {
  screen.slot_cur = s;
  move_highlight(s->pos);
}

// False for an empty table too, since slot_last lies one past the last slot.
bool slots_ready() { return screen.slot_first != nullptr && screen.slot_cur != nullptr && screen.slot_first < screen.slot_last; }

// The directory of the first header on the screen; failing that, the
// directory of the first entry painted.
DirEntry* first_dir_on_screen() {
  for (ScreenSlot* s = first_movable_slot(); s < screen.slot_last; ++s) {
    if (s->kind == SLOT_ENTRY_KIND && is_header(s)) return find_dir(s->own_dir_no);
  }
  // With no header in view the screen shows the middle of one directory, so its first painted
  // entry tells which.
  if (screen.first_shown_file != nullptr) return find_dir(screen.first_shown_file->dir_no);
  return nullptr;
}

// Both conditions count: an unread directory that already has files is still stopped at.
bool skipped_on_tab(const DirEntry* d) { return (d->flags & DIR_UNREAD) && d->files_found < 1; }

}  // namespace

// Walks back slot by slot until the position has dropped by at least 70. With items 20 cells
// apart, from 820 the limit is 750, so 800, 780 and 760 are passed and 740 is taken, one row of 80
// up. A fixed slot or the table's start ends the walk early, and the last slot reached is taken.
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
    // The submit line can lie less than a full step away, so without this stop Down would run past
    // it.
    if (s->kind == SLOT_SUBMIT_KIND && s->width > kWideSlotCells) break;
  }
  go_to(s);
}

// Returns 1 after a move, 0 when the target is outside the table or fixed; the cursor then stays
// put.
int move_by(int step) {
  if (!slots_ready()) return 0;
  ScreenSlot* s = screen.slot_cur + step;
  if (s < screen.slot_first || s >= screen.slot_last || s->kind == SLOT_FIXED_KIND) return 0;
  go_to(s);
  return 1;
}

// Tries three targets in turn: the next item below in this column, the top of the next column,
// then the block's first item, so repeated presses cycle through one directory.
void next_in_column() {
  if (!slots_ready() || screen.slot_cur->kind != SLOT_ENTRY_KIND) return;
  ScreenSlot* cur = screen.slot_cur;
  int c;
  if (is_header(cur)) {
    if (cur + 1 >= screen.slot_last) return;
    // A header has no column of its own in the list, so the slot after it sets the column. If that
    // slot is another header, the search below ends at once and the cursor lands on it.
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
    // Slots run row by row, so the first one far enough right is the top of its column: with c 20
    // and width 20, the first at column 40 or beyond.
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
  // Already at the row's start: go back to the nearest header before it, or to the first slot if
  // there is none.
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
      // Already at the row's end: grouped by directory, go on to the next header or the last slot;
      // otherwise just to the next slot.
      if (screen.by_dir != 0) {
        while (s < screen.slot_last - 1 && !is_header(s)) ++s;
      }
    } else {
      while (s < screen.slot_last && row_of(s) == row_of(screen.slot_cur)) ++s;
      // The loop stops one past the row.
      --s;
    }
    screen.slot_cur = s;
  }
  move_highlight(screen.slot_cur->pos);
}

void toggle_area() {
  if (screen.cursor_pos == screen.top_pos) {
    move_highlight(screen.list_pos);
  } else {
    move_highlight(screen.top_pos);
  }
  if (screen.slot_first == nullptr) return;
  ScreenSlot* found = nullptr;
  // Slots are in position order, so the last one not beyond the cursor is the item under it.
  for (ScreenSlot* s = first_movable_slot(); s < screen.slot_last && s->pos <= screen.cursor_pos; ++s) found = s;
  if (found == nullptr) return;
  screen.slot_cur = found;
  show_prompt_line();
}

void scroll_here() {
  // Only an item of the list can become the first on the screen.
  if (!slots_ready() || screen.slot_cur->kind != SLOT_ENTRY_KIND) return;
  screen.list_pos = 0;
  if (screen.by_dir == 0) {
    tables.file_cur = find_file(screen.slot_cur->file_no);
  } else if (is_header(screen.slot_cur)) {
    // cur_item_no holds a directory number here and a file number in the branch below;
    // cur_on_header tells which, so the two must be set together.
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
  // The last entry shown, not the one after it, starts the next page, so one entry carries over.
  tables.file_cur = find_file(screen.last_shown_no);
  tables.dir_cur = find_dir(tables.file_cur->dir_no);
  screen.cur_item_no = screen.last_shown_no;
  screen.cur_on_header = 0;
  repaint(1);
}

void page_up() {
  if (screen.first_shown_no == 0 || tables.file_first == nullptr) return;
  int16_t kept_list_pos = screen.list_pos;
  screen.list_pos = 0;
  tables.file_cur = find_file(screen.first_shown_no);
  tables.dir_cur = find_dir(tables.file_cur->dir_no);
  // Counted in entries, 14 rows' worth: 56 at four per row.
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
      // A directory that contributed entries costs three more rows. At four per row, 10 entries
      // here leave 56 - 10 - 12 = 34 for the directories before it.
      if (counted) budget -= 3L * screen.files_per_row;
      if (budget <= 0 || d <= tables.dir_first) break;
      --d;
      // Entries are matched by dir_no, so each earlier directory is searched from the table's end.
      from = tables.file_end;
    }
    // Nothing precedes the page: list_pos is put back, and the screen is not repainted.
    if (first == nullptr) {
      screen.list_pos = kept_list_pos;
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
  // An unerased entry of this directory ahead of the first one shown means its beginning is off
  // the screen.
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
  screen.list_pos = 0;
  if (screen.slot_first == nullptr) return;
  for (ScreenSlot* s = screen.slot_first; s < screen.slot_last; ++s) {
    if (s->kind == SLOT_FIXED_KIND) continue;
    // Set only while still zero, so a top position chosen earlier survives.
    if (screen.top_pos == 0) screen.top_pos = s->pos;
    // The first movable slot past the heading row's start opens the list; if there is none,
    // list_pos stays 0 and slot_cur is unchanged.
    if (s->pos > pos_of(kHeadingRow, 0)) {
      screen.list_pos = s->pos;
      screen.slot_cur = s;
      break;
    }
  }
  screen.cursor_pos = screen.list_pos;
  move_highlight(screen.list_pos);
}

