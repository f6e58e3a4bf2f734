// The file list: choosing the layout, painting the screen image (directory
// index, directory headers, entry blocks), filling the slot table and
// putting the highlight back on the item under the cursor.
#include "screen/layout.h"

#include <cstring>

#include "dos/dos_services.h"
#include "platform/dos.h"
#include "screen/entry_format.h"
#include "screen/highlight.h"
#include "screen/screen.h"
#include "screen/tag_marks.h"
#include "screen/topline.h"
#include "tables/sort.h"
#include "tables/tables.h"
#include "tables/drives.h"
#include "dos/sprnt.h"
#include "screen/screen_state.h"
#include "tables/tables_state.h"

namespace {

// The column where a header's "<cont>" goes.
constexpr int kContColumn = 70;

// The grouped list starts a directory's header only up to this row, so that
// the header and at least one row of its entries fit above the prompt line.
constexpr int kLastHeaderRow = 21;

const uint8_t kSeparator = 0xB3;

bool is_subdir(const FileEntry* f) { return (f->attr & DOS_ATTR_DIR) != 0; }

// The result is 0 when the path is not in the directory table, so a subdirectory without a record
// there still gets a slot.
int32_t dir_no_of_path(const char* path) {
  const DirEntry* d = dir_of_path(path);
  return d != nullptr ? d->dir_no : 0;
}

// Sorts the file table when the sort key changed, keeping the place the
// screen starts at on the same entry.
void sort_if_needed() {
  // Nothing is done when the table already has this order or there is no table; top_file then
  // stays untouched too.
  if (screen.sort_key == tables.sorted_by || tables.file_first == nullptr) return;
  int32_t start_no = 0;
  // Only a start beyond the first entry is remembered, by number, because sorting can put another
  // entry where file_cur points. With the list at its first entry, start_no stays 0, no search
  // follows, and the newly ordered list shows from its top.
  if (tables.file_cur != nullptr && tables.file_cur != tables.file_first && tables.file_cur < tables.file_end)
    start_no = tables.file_cur->file_no;
  if (!sort_files(screen.sort_key)) return;
  clear_free_records();
  if (start_no != 0) {
    for (FileEntry* f = tables.file_first; f < tables.file_end; f++)
      if (f->file_no == start_no) {
        tables.file_cur = f;
        break;
      }
  }
  // repaint(0) copies top_file back into file_cur, so it has to follow the entry to its new place
  // or the next such repaint would start elsewhere.
  screen.top_file = tables.file_cur;
}

void choose_layout() {
  sort_if_needed();
  // The merged list has no layout with six columns. The setting itself is changed, so it stays at
  // 4 when the display goes back to the grouped list.
  if (screen.by_dir == 0 && screen.files_per_row == 6) screen.files_per_row = 4;
  // The layout fields depend only on by_dir and files_per_row, so they are kept while both match
  // the last choice. The sort above must come before this return, because the sort key can change
  // while the layout does not.
  if (screen.layout_kind != kNoLayout && screen.by_dir == screen.layout_by_dir && screen.files_per_row == screen.layout_per_row) return;
  screen.layout_by_dir = screen.by_dir;
  screen.layout_per_row = screen.files_per_row;
  int16_t kind = LAYOUT_GROUPED_4;
  int16_t columns = 4;
  if (screen.by_dir == 1) {
    switch (screen.files_per_row) {
      case 2: kind = LAYOUT_GROUPED_2; columns = 2; break;
      case 3: kind = LAYOUT_GROUPED_3; columns = 3; break;
      case 6: kind = LAYOUT_GROUPED_6; columns = 6; break;
      default: break;
    }
  } else {
    switch (screen.files_per_row) {
      case 2: kind = LAYOUT_MERGED_2; columns = 2; break;
      case 3: kind = LAYOUT_MERGED_3; columns = 3; break;
      case 4: kind = LAYOUT_MERGED_4; columns = 4; break;
      default: break;
    }
  }
  screen.layout_kind = kind;
  screen.entry_columns = columns;
  screen.col_width = layout_col_width(kind);
  layout_heading(kind, screen.heading_text, sizeof screen.heading_text);
}

// Paints the entries of one directory (grouped) or of the whole list
// (merged, dir null) from file_cur on, column by column.
void paint_entry_block(int32_t count, const DirEntry* dir) {
  int32_t per = screen.entry_columns;
  // Rows are rounded up: 10 entries in 4 columns give 10 / 4 = 2 plus 1, so 3 rows, filled as 3,
  // 3, 3 and 1. The cap below keeps the block above the prompt row; entries beyond it are left for
  // file_cur to continue with.
  int32_t rows = count / per + (count % per != 0 ? 1 : 0);
  if (rows >= kPromptRow - screen.next_row) rows = kPromptRow - screen.next_row;
  if (rows <= 0) return;
  char line[kScreenCols];
  for (int32_t c = 0; c < per; c++) {
    // The row advances only when an entry is painted, while a skipped entry moves file_cur alone.
    // Skipped entries therefore leave no gaps, and file_cur runs on from one column into the next.
    for (int32_t r = 0; r < rows && tables.file_cur < tables.file_end;) {
      FileEntry* f = tables.file_cur;
      // Erased entries are passed over in both lists. The grouped list also passes over entries of
      // other directories, which may lie between those of this one, and the merged list passes
      // over subdirectories. The callers count by the same tests, so the rows match what is
      // painted here.
      bool skip = f->erased != 0 ||
                  (dir != nullptr ? f->dir_no != dir->dir_no : is_subdir(f));
      if (skip) {
        tables.file_cur++;
        continue;
      }
      format_entry(screen.layout_kind, f, screen.paint_today, line);
      // With six per row the separator takes the first cell of each column but the first;
      // otherwise it goes behind the text of each column but the last. entry_look in the highlight
      // code relies on this when it drops the last copied cell for the other layouts.
      if (per == 6) {
        if (c > 0) line[0] = static_cast<char>(kSeparator);
      } else if (c < per - 1) {
        size_t n = strlen(line);
        if (n < sizeof line - 1) line[n] = static_cast<char>(kSeparator);
      }
      // This must follow the separator step: with six per row both use the first cell, and the tag
      // mark has to win.
      if (f->tagged) line[0] = static_cast<char>(kTagMark);
      // The first cell of the item is at column 1, plus one column width for each column: with a
      // width of 19 the four items of a row start at columns 1, 20, 39 and 58. The highlight
      // covers the text from the cell after pos, so the tag mark stays visible.
      int pos = pos_of(screen.next_row + r, c * screen.col_width + 1);
      put_text(line, pos, screen.attr_list, 0);
      // With the slot table full the entry is still painted but has no slot, so the highlight
      // cannot be moved onto it.
      if (ScreenSlot* s = next_slot()) {
        s->pos = static_cast<int16_t>(pos);
        s->kind = SLOT_ENTRY_KIND;
        s->file_no = f->file_no;
        s->dir_no = f->dir_no;
        if (is_subdir(f)) {
          s->handler = screen.dir_command_handler;
          s->help_table = help_subdir;
          s->flags = SLOT_ENTRY | SLOT_DIR;
          // An entry record holds only the number of the directory it lies in, so the
          // subdirectory's own number is looked up through its full path.
          const DirEntry* parent = dir != nullptr ? dir : dir_numbered(f->dir_no);
          if (parent != nullptr)
            s->own_dir_no = dir_no_of_path(join_path(parent->path, f->name, f->ext));
        } else {
          s->handler = screen.file_command_handler;
          s->help_table = help_file;
          s->flags = SLOT_ENTRY | SLOT_FILE;
        }
      }
      // Set once per paint, by the first entry painted, since paint_screen clears it beforehand.
      // remember_positions later uses first_shown_no to find the top of the list again.
      if (screen.first_shown_file == nullptr) {
        screen.first_shown_file = f;
        screen.first_shown_no = f->file_no;
      }
      screen.last_shown_no = f->file_no;
      tables.file_cur++;
      r++;
    }
  }
  screen.next_row = static_cast<int16_t>(screen.next_row + rows);
}

// Header line of a directory in the grouped list; returns the number of its
// entries to show from file_cur on.
int32_t paint_dir_header(DirEntry* d) {
  // A path of fewer than four characters is a drive root such as C:\. Unless it is the start
  // directory, its header is shown even when it has no entries, because it also carries the label
  // and free space.
  if (d->path_len < 4 && d->dir_no != screen.start_dir_no) screen.force_header = 1;
  // A dropped directory returns with force_header still set, so the request passes on to the next
  // directory that is not dropped.
  if (d->flags & DIR_DROPPED) return 0;
  int32_t count = 0;
  // Counting starts at file_cur, not at the table's start, so a directory continued from an
  // earlier screen counts only what is still to be shown.
  for (const FileEntry* f = tables.file_cur; f < tables.file_end; f++)
    if (f->dir_no == d->dir_no && !f->erased) count++;
  if (screen.force_header == 0 && count == 0) return 0;
  screen.force_header = 0;
  uint8_t marks = d->flags & DIR_VISIT_MARKS;
  // The marks become 1 at the first header painted for a directory and 3 at later ones; the other
  // flag bits are kept.
  d->flags = static_cast<uint8_t>((d->flags & ~DIR_VISIT_MARKS) | (marks == 0 ? 1 : 3));

  char text[kHeaderTextBytes];
  dir_header_text(d, text);
  // This leaves one blank row above the header, and the second increment below puts the entries
  // right under it. From next_row 21, the last one paint_screen accepts, the header lands on row
  // 22 and the entries start on row 23.
  screen.next_row++;
  int row_pos = pos_of(screen.next_row, 0);
  // Mode 7 is the monochrome text mode, where the middle of the row is underlined instead of
  // coloured. The three pieces, 3 + 65 + 12 cells, make up the 80 columns.
  if (screen.video_mode == 7) {
    put_text(text, row_pos, screen.attr_bar, 3);
    put_text(text + 3, row_pos + 3, screen.attr_underline, 65);
    put_text(text + 68, row_pos + 68, screen.attr_bar, 12);
  } else {
    put_text(text, row_pos, screen.attr_bar, kScreenCols - 1);
  }
  if (ScreenSlot* s = next_slot()) {
    s->pos = static_cast<int16_t>(row_pos);
    s->kind = SLOT_ENTRY_KIND;
    s->own_dir_no = d->dir_no;
    s->help_table = help_dir;
    s->handler = screen.dir_command_handler;
    s->flags = SLOT_ENTRY | SLOT_DIR | SLOT_HEADER;
  }
  // An entry of this directory that is not erased and lies before file_cur is not on this screen,
  // so the header is marked as a continuation.
  for (const FileEntry* f = tables.file_first; f < tables.file_cur; f++)
    if (f->dir_no == d->dir_no && !f->erased) {
      put_text("<cont>", row_pos + kContColumn, screen.attr_alert, 0);
      break;
    }
  screen.next_row++;
  return count;
}

// The directory index: every directory with its number, in a grid when it
// takes fewer than 10 lines, else packed into lines of pieces.
void paint_dir_index() {
  int32_t n = static_cast<int32_t>(tables.dir_end - tables.dir_first);
  int longest = 0;
  for (const DirEntry* d = tables.dir_first; d < tables.dir_end; d++)
    if (d->path_len > longest) longest = d->path_len;
  // Each grid cell holds the longest path, the number in brackets and some blanks. With a longest
  // path of 20, cw is 26, so 79 / 26 = 3 cells fit in a row and 7 directories take 3 lines. A path
  // longer than 73 would make k zero, hence the lower limit of 1 before the division.
  int w = longest + 2;
  int cw = w + 4;
  int k = (kScreenCols - 1) / cw;
  if (k < 1) k = 1;
  int lines = (n + k - 1) / k;
  char text[kMaxPathLen + 96];
  if (lines < 10) {
    for (int32_t i = 0; i < n; i++) {
      const DirEntry* d = tables.dir_first + i;
      sprnt(text, sizeof text, " <%d> %s", i + 1, d->path ? d->path : "");
      put_text(text, pos_of(kFirstListRow + i / k, (i % k) * cw), screen.attr_alert,
               cw > kScreenCols ? kScreenCols : cw);
    }
    screen.next_row = static_cast<int16_t>(kFirstListRow + lines);
    return;
  }
  char line[200];
  size_t len = 0;
  int written = 0;
  auto write_line = [&]() {
    line[len > kScreenCols ? kScreenCols : len] = '\0';
    put_text(line, pos_of(kFirstListRow + written, 0), screen.attr_submit, kScreenCols);
    written++;
    len = 0;
  };
  for (int32_t i = 0; i < n && written < 20; i++) {
    const DirEntry* d = tables.dir_first + i;
    sprnt(text, sizeof text, "<%d> %s,  ", i + 1, d->path ? d->path : "");
    size_t piece = strlen(text);
    // A piece ends in a comma and two blanks, so a line may grow to 81 characters: cutting it to
    // 80 in write_line loses only a blank. A piece that would bring it to 82 or more starts a new
    // line.
    if (len + piece >= kScreenCols + 2 && len > 0) write_line();
    memcpy(line + len, text, piece);
    len += piece;
    line[len] = '\0';
    if (len >= kScreenCols) write_line();
  }
  if (len > 0) write_line();
  screen.next_row = static_cast<int16_t>(kFirstListRow + written);
}

// The title row, row 1 (the prompt and the submit line) and the heading row
// of a paint, with their slots.
void paint_top_rows() {
  put_text("Quillbrook 1.4", pos_of(kTitleRow, 0), screen.attr_list, kScreenCols);
  put_text("SORT:", pos_of(kTitleRow, 45), screen.attr_list, 0);
  put_text(screen.dos_prompt, pos_of(kSubmitRow, 0), screen.attr_bar, kScreenCols);
  if (ScreenSlot* s = next_slot()) {
    s->pos = static_cast<int16_t>(pos_of(kTitleRow, 0));
    // The fixed kind keeps this row out of the cursor's reach: compare_slot puts such slots in
    // front and the highlight's search starts behind them.
    s->kind = SLOT_FIXED_KIND;
  }

  uint16_t year = 1980;
  uint8_t month = 1, day = 1, weekday = 0;
  dos_get_date(&year, &month, &day, &weekday);
  uint8_t hour = 0, minute = 0, second = 0, hundredths = 0;
  dos_get_time(&hour, &minute, &second, &hundredths);
  char text[16];
  title_date_text(year, month, day, text);
  put_text(text, pos_of(kTitleRow, 60), screen.attr_list, 0);
  title_time_text(hour, minute, second, text);
  put_text(text, pos_of(kTitleRow, 70), screen.attr_list, 0);

  if (ScreenSlot* s = next_slot()) {
    s->pos = screen.submit_pos;
    s->kind = SLOT_SUBMIT_KIND;
    s->width = submit_slot_width(screen.submit_pos);
    s->help_table = help_submit;
  }

  put_text(screen.heading_text, pos_of(kHeadingRow, 0), screen.attr_bar, kScreenCols);
  if (ScreenSlot* s = next_slot()) {
    s->pos = static_cast<int16_t>(pos_of(kHeadingRow, 0));
    s->kind = SLOT_FIXED_KIND;
    s->flags = SLOT_HEADING;
  }
  screen.next_row = kFirstListRow;
}

// Entries are painted column by column, so their slots are filled out of screen order. The
// highlight's search by position stops at the first slot not before the wanted one and so needs
// them in ascending order.
void sort_slots() {
  size_t n = static_cast<size_t>(screen.slot_last - screen.slot_first);
  sort_table(screen.slot_first, n, sizeof(ScreenSlot), compare_slot);
}

void paint_screen() {
  // During a paint slot_cur is the place next_slot fills next, not the item under the cursor. It
  // starts at the front of the table, so the slots of the last paint are overwritten, and repaint
  // gives it back its cursor meaning afterwards.
  screen.slot_cur = screen.slot_first;
  clear_rows(0);
  // This has to come before the top rows, which print heading_text, and before painting reads
  // file_cur, which a new sort order may move.
  choose_layout();
  screen.force_header = 1;
  screen.first_shown_no = 0;
  read_today();
  screen.paint_today = today_date();
  paint_top_rows();
  screen.first_shown_file = nullptr;
  if (screen.by_dir == 1) {
    if (screen.show_index) paint_dir_index();
    while (screen.next_row <= kLastHeaderRow && tables.dir_cur < tables.dir_end) {
      int32_t count = paint_dir_header(tables.dir_cur);
      if (count > 0) paint_entry_block(count, tables.dir_cur);
      tables.dir_cur++;
      // Only the first directory painted can start in its middle. The entries of the next one may
      // lie anywhere in the table, so its search begins at the front again.
      tables.file_cur = tables.file_first;
    }
  } else {
    if (screen.show_index) paint_dir_index();
    for (const FileEntry* f = tables.file_first; f < tables.file_cur; f++)
      if (!is_subdir(f) && !f->erased) {
        put_text(" <cont> ", pos_of(kHeadingRow, 70), screen.attr_alert, 0);
        break;
      }
    int32_t count = 0;
    for (const FileEntry* f = tables.file_cur; f < tables.file_end; f++)
      if (!is_subdir(f) && !f->erased) count++;
    if (count > 0) paint_entry_block(count, nullptr);
  }
  // The fill position is now one past the last slot used. sort_slots takes its count from
  // slot_last, so this must be set first.
  screen.slot_last = screen.slot_cur;
  sort_slots();
  static const char* const kSortNames[5] = {"    ", "File", "Ext ", "Size", "Date"};
  put_text(kSortNames[(screen.sort_key >= 1 && screen.sort_key <= 4) ? screen.sort_key : 0], pos_of(kTitleRow, 51),
           screen.attr_bar, 4);
  show_screen(0);
  screen.prompt_shown = nullptr;
}

// Picks the slot for the cursor after a paint. A cursor on a header goes to the same directory's
// header, else to the topmost header, else to the topmost entry; a cursor on a file is left to
// slot_of_file, which has its own fallback. With nothing listed it takes the submit line.
ScreenSlot* cursor_slot() {
  if (screen.cur_on_header == 1 && screen.by_dir == 1) {
    ScreenSlot* first_header = nullptr;
    ScreenSlot* first_entry = nullptr;
    for (ScreenSlot* s = screen.slot_first; s < screen.slot_last; s++) {
      if (s->kind != SLOT_ENTRY_KIND) continue;
      if (first_entry == nullptr) first_entry = s;
      if (s->flags & SLOT_HEADER) {
        if (s->own_dir_no == screen.cur_item_no) return s;
        if (first_header == nullptr) first_header = s;
      }
    }
    if (first_header != nullptr) return first_header;
    if (first_entry != nullptr) return first_entry;
  } else {
    ScreenSlot* s = slot_of_file(screen.cur_item_no);
    if (s != screen.slot_last) return s;
  }
  // Nothing listed: the cursor goes to the submit line.
  for (ScreenSlot* s = screen.slot_first; s < screen.slot_last; s++)
    if (s->kind == SLOT_SUBMIT_KIND) return s;
  return nullptr;
}

// Brings both start pointers back into their tables, since they may be null or point outside after
// the tables changed. file_cur may stay at file_end.
void clamp_paint_start() {
  if (tables.file_cur == nullptr || tables.file_cur < tables.file_first || tables.file_cur > tables.file_end) tables.file_cur = tables.file_first;
  if (tables.dir_cur == nullptr || tables.dir_cur < tables.dir_first || tables.dir_cur > tables.dir_end) tables.dir_cur = tables.dir_first;
  // A start at the end of the directory table would show an empty list
  // (a paint leaves dir_cur there); the list then starts at the beginning.
  if (tables.dir_cur == tables.dir_end) tables.dir_cur = tables.dir_first;
}

}  // namespace

// The kind outranks the position: the heading on row 2 sorts before the submit line on row 1. That
// makes the fixed rows one run at the front, which first_movable_slot steps over.
int compare_slot(const void* a, const void* b) {
  const ScreenSlot* sa = static_cast<const ScreenSlot*>(a);
  const ScreenSlot* sb = static_cast<const ScreenSlot*>(b);
  bool fa = sa->kind == SLOT_FIXED_KIND;
  bool fb = sb->kind == SLOT_FIXED_KIND;
  if (fa != fb) return fa ? -1 : 1;
  return sa->pos < sb->pos ? -1 : (sa->pos > sb->pos ? 1 : 0);
}

void allocate_slots() {
  std::memset(static_cast<void*>(screen.own_slots), 0, sizeof screen.own_slots);
  screen.slot_first = screen.slot_last = screen.slot_cur = screen.own_slots;
}

// The record is reset before it is handed out, because the table is reused by each paint and would
// otherwise keep flags, numbers or handlers of an older item. Callers must check for nullptr.
ScreenSlot* next_slot() {
  if (screen.slot_first == nullptr) screen.slot_first = screen.own_slots;
  if (screen.slot_cur == nullptr || screen.slot_cur < screen.slot_first || screen.slot_cur >= screen.slot_first + kSlotRecords)
    return nullptr;
  ScreenSlot* s = screen.slot_cur++;
  *s = ScreenSlot{};
  return s;
}

void dir_header_text(const DirEntry* d, char out[kHeaderTextBytes]) {
  const char* path = d->path != nullptr ? d->path : "";
  if (d->path_len < 4) {
    char label[13];
    uint64_t free_kb = 0;
    label[0] = '\0';
    // drive indexes drive_table directly from 1 up. Outside the table the label stays empty and
    // the free space 0.
    if (d->drive >= 1 && d->drive < kDriveRecords && tables.drive_table != nullptr) {
      const DriveEntry& drv = tables.drive_table[d->drive];
      size_t i = 0;
      for (; i < sizeof label - 1 && drv.label[i] != '\0'; i++) label[i] = drv.label[i];
      label[i] = '\0';
      // Rounded up to whole KB, so 1025 free bytes show as 2.
      free_kb = drv.free_bytes / 1024 + (drv.free_bytes % 1024 != 0 ? 1 : 0);
    }
    sprnt(out, kHeaderTextBytes, " %-6s %4D of %3D Files %8D Bytes,  Label: %s,  ", path,
          d->files_listed, d->files_found, d->total_bytes, label);
    // The free figure takes the places left before the column of <cont>;
    // a wider one is shown in M, G, ... instead, so that no word is cut.
    static const char kUnits[] = "KMGTPE";
    const int used = static_cast<int>(strlen(out));
    // Three places at least: a long label does not turn the figure into a
    // round 1 of a unit far too large.
    int room = kContColumn - used - static_cast<int>(sizeof "K  free" - 1);
    if (room < 3) room = 3;
    uint64_t figure = free_kb;
    const char unit = scale_to_unit(&figure, room, kUnits);
    sprnt(out + used, static_cast<size_t>(kHeaderTextBytes - used), "%D%c  free", figure, unit);
  } else {
    // The path field is as wide as the longest path in the tables plus 4;
    // the width kept in the shared summary format says how wide that is.
    int width = tables.max_path_len + 4;
    // Both characters must be digits to be taken as the width, '2' and '4' giving 24; otherwise
    // the width computed above stands.
    if (tables.dir_summary_format[3] >= '0' && tables.dir_summary_format[3] <= '9' &&
        tables.dir_summary_format[4] >= '0' && tables.dir_summary_format[4] <= '9')
      width = (tables.dir_summary_format[3] - '0') * 10 + (tables.dir_summary_format[4] - '0');
    char format[64];
    // The doubled percent signs come out single, so this first pass fills in only the width: 24
    // gives a path field of %-24s, and the second call prints the values.
    sprnt(format, sizeof format, " %%-%02ds  %%4D of %%3D  Files    %%7D Bytes", width);
    sprnt(out, kHeaderTextBytes, sprnt_runtime(format), path, d->files_listed, d->files_found,
          d->total_bytes);
  }
  if (d->files_found < 0) {
    const char* files = strstr(out, "Files");
    if (files != nullptr && files - out >= 4) memcpy(out + (files - out) - 4, "???", 3);
  }
  size_t n = strlen(out);
  // A shorter text is filled with blanks to 119 characters, and a longer one is cut there by the
  // NUL below.
  for (; n < kHeaderTextLen; n++) out[n] = ' ';
  out[kHeaderTextLen] = '\0';
}

// Headers are left out of the search because their slots carry a directory number and no file_no.
// For 0 or a file not on the screen the result is the first list item, and slot_last when there is
// none, so callers compare with slot_last and not with null.
ScreenSlot* slot_of_file(int32_t file_no) {
  if (file_no != 0)
    for (ScreenSlot* s = screen.slot_first; s < screen.slot_last; s++)
      if ((s->flags & SLOT_ENTRY) && !(s->flags & SLOT_HEADER) && s->file_no == file_no) return s;
  for (ScreenSlot* s = screen.slot_first; s < screen.slot_last; s++)
    if (s->flags & (SLOT_HEADER | SLOT_FILE | SLOT_DIR)) return s;
  return screen.slot_last;
}

void repaint(int keep_top) {
  if (screen.slot_first == nullptr) screen.slot_first = screen.own_slots;
  // With keep_top 1 the current table positions become the remembered start of the screen;
  // otherwise the remembered start is put back. Painting moves file_cur and dir_cur on, so only
  // top_file and top_dir still tell where the screen began.
  if (keep_top == 1) {
    screen.top_file = tables.file_cur;
    screen.top_dir = tables.dir_cur;
  } else {
    tables.file_cur = screen.top_file;
    tables.dir_cur = screen.top_dir;
  }
  clamp_paint_start();
  // The start is stored again because clamping may have changed it, and a later repaint(0) would
  // bring the old value back.
  if (keep_top == 1) {
    screen.top_file = tables.file_cur;
    screen.top_dir = tables.dir_cur;
  }
  paint_screen();

  ScreenSlot* s = cursor_slot();
  if (s != nullptr) {
    // Both fields are set before the call. With cursor_pos equal to the new position,
    // move_highlight does not redraw an item at the old position over the fresh screen, and for
    // the submit line it uses slot_cur without searching for it.
    screen.slot_cur = s;
    screen.cursor_pos = s->pos;
    move_highlight(s->pos);
  }
  draw_submit_line();
  if (tables.tagged_count > 0) show_tag_line();
  if (screen.by_dir == 0 && s != nullptr && s->kind == SLOT_ENTRY_KIND) {
    const DirEntry* d = dir_numbered(s->dir_no);
    if (d != nullptr && d->path != nullptr) show_message(d->path);
  }
}
