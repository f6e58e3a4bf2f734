// Tag marks and the tagged-count line, written straight to the display and
// into the screen image.
#include "screen/tag_marks.h"

#include <cstring>

#include "screen/slots.h"
#include "screen/screen.h"
#include "tables/tables.h"
#include "dos/sprnt.h"
#include "screen/screen_state.h"
#include "tables/tables_state.h"

namespace {

// The thin vertical line that separates the columns of the 6-per-row
// layout; an untagged entry there shows it in place of the mark.
constexpr uint8_t kSeparator = 0xB3;
// Columns left of the line that a longer line (a count of four or five
// digits) may have taken; given back to the image when the line is shorter.
constexpr int kTagLineSpare = 6;
// Five places for the total's figure.
constexpr int kFigurePlaces = 5;

}  // namespace

char* tag_line_text(int32_t count, uint64_t kb, char* out, size_t cap) {
  static const char kUnits[] = "KMGTPE";
  uint64_t figure = kb;
  const char unit = scale_to_unit(&figure, kFigurePlaces, kUnits);
  sprnt(out, cap, " %3D tagged,%5D%c bytes ", count, figure, unit);
  return out;
}

void show_tag_line() {
  char text[48];
  tag_line_text(tables.tagged_count, tables.tagged_kb, text, sizeof text);
  int len = static_cast<int>(strlen(text));
  int col = kTagLineCol;
  if (col + len > kScreenCols) col = kScreenCols - len;
  if (col < 0) col = 0;
  // What a longer line left of the usual start goes back to the heading.
  int spare_from = kTagLineCol - kTagLineSpare;
  if (col > spare_from) show_cells(pos_of(kHeadingRow, spare_from), col - spare_from);
  set_cursor(kHeadingRow, col);
  write_at_cursor(text, screen.attr_alert);
  set_cursor(row_of_pos(screen.cursor_pos), col_of_pos(screen.cursor_pos));
}

void show_tag_mark(int32_t file_no, int on) {
  ScreenSlot* s = nullptr;
  for (ScreenSlot* t = screen.slot_first; t != nullptr && t < screen.slot_last; ++t) {
    if (t->flags & (SLOT_HEADER | SLOT_HEADING)) continue;
    if (t->kind == SLOT_ENTRY_KIND && t->file_no == file_no) {
      s = t;
      break;
    }
  }
  if (s == nullptr) return;
  uint8_t mark = ' ';
  if (on)
    mark = kTagMark;
  else if (col_of_pos(s->pos) > 10 && screen.files_per_row == 6)
    mark = kSeparator;
  set_cursor(row_of_pos(s->pos), col_of_pos(s->pos));
  tty_char(static_cast<char>(mark));
  if (on)
    s->flags |= SLOT_TAG_SHOWN;
  else
    s->flags = static_cast<uint8_t>(s->flags & ~SLOT_TAG_SHOWN);
  const char cell[2] = {static_cast<char>(mark), '\0'};
  put_text(cell, s->pos, screen.attr_list, 1);
}
