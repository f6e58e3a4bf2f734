// Entry texts of the file list and the date, time and size fields in them.
#include "screen/entry_format.h"

#include <cstring>

#include "platform/dos.h"
#include "tables/tables.h"
#include "dos/sprnt.h"
#include "screen/screen_state.h"
#include "tables/tables_state.h"

namespace {

// Turns file records into the fixed-column texts of the list, one format for each layout. An entry
// is first written as a whole line, with helpers supplying its date, size and directory number,
// and then patched in place: the dot, directory marks and attribute letters go to columns counted
// from that layout's format string. A format and its patch columns must therefore change together.
// Today's packed date is kept in the screen state and handed in by the caller, while directory
// numbers come from the order of the directory table.
struct LayoutText {
  const char* heading_format;
  const char* heading_piece;
  int16_t per_row;
  int16_t col_width;
};

// Indexed by the layout number, so the rows must stay in the order of the LAYOUT_ constants. Each
// heading piece is exactly col_width characters long, and its format has per_row places for it.
const LayoutText kLayouts[LAYOUT_COUNT] = {
    {"  %s%s", "  Filename Ext   Date   Time    Size  ", 2, 38},
    {" %s%s%s", "   Filename  Ext Time Sz-K", 3, 26},
    {"  %s%s%s%s", "Filename Ext  Sz-K ", 4, 19},
    {"  %s%s%s%s%s%s", " Filename Ext", 6, 13},
    {"  %s%s", " Dir    Filename Ext    Date    Size  ", 2, 38},
    {"  %s%s%s", "  Dir    Filename Ext Sz-K", 3, 26},
    {"   %s%s%s%s", "Dir  Filename Ext  ", 4, 19},
};

// Slot 0 stands in for month numbers outside 1 to 12, which the four-bit field can hold.
const char* const kMonthNames[13] = {"???", "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};


// A packed date has the day in bits 0-4, the month in bits 5-8 and the year from bit 9 up: 0x586F
// is 44, 3, 15, or 15 March 2024.
unsigned date_day(uint16_t date) { return date & 0x1F; }
unsigned date_month(uint16_t date) { return (date >> 5) & 0x0F; }
// The year's last two digits (the field counts years from 1980).
unsigned date_year2(uint16_t date) { return (1980u + (date >> 9)) % 100u; }
unsigned time_minute(uint16_t time) { return (time >> 5) & 0x3F; }
unsigned time_hour(uint16_t time) { return time >> 11; }

// Name and extension as NUL-terminated copies (the stored fields are not
// terminated when full).
void copy_field(char* out, const char* field, size_t n) {
  // out needs n + 1 bytes, since a full field is followed by the terminator.
  size_t i = 0;
  for (; i < n && field[i] != '\0'; i++) out[i] = field[i];
  out[i] = '\0';
}

bool is_dir(const FileEntry* f) { return (f->attr & DOS_ATTR_DIR) != 0; }
bool no_extension(const FileEntry* f) { return f->ext[0] == ' ' || f->ext[0] == '\0'; }

// Attribute letters: each bit set puts its letter at its position; the
// order of the list decides which letter wins a shared position.
struct AttrMark {
  uint8_t bit;
  char letter;
  int pos;
};

void mark_attrs(const FileEntry* f, char* line, const AttrMark* marks, int n) {
  for (int i = 0; i < n; i++)
    if (f->attr & marks[i].bit) line[marks[i].pos] = marks[i].letter;
}

// Later marks overwrite earlier ones in column 2: a file both system and read-only shows 'r' here
// but 's' with the next table, and hidden wins in both.
const AttrMark kGrouped3Marks[] = {{DOS_ATTR_SYSTEM, 's', 2},
                                   {DOS_ATTR_READONLY, 'r', 2},
                                   {DOS_ATTR_HIDDEN, 'h', 2},
                                   {DOS_ATTR_ARCHIVE, 'a', 1}};
const AttrMark kGrouped2Marks[] = {{DOS_ATTR_READONLY, 'r', 2},
                                   {DOS_ATTR_SYSTEM, 's', 2},
                                   {DOS_ATTR_HIDDEN, 'h', 2},
                                   {DOS_ATTR_ARCHIVE, 'a', 1}};
// Each letter has its own column here, in the blanks between the five-character directory number
// and the name.
const AttrMark kMergedMarks[] = {{DOS_ATTR_READONLY, 'r', 8},
                                 {DOS_ATTR_HIDDEN, 'h', 7},
                                 {DOS_ATTR_SYSTEM, 's', 6},
                                 {DOS_ATTR_ARCHIVE, 'a', 5}};

}  // namespace

int16_t layout_col_width(int layout) {
  if (layout < 0 || layout >= LAYOUT_COUNT) layout = LAYOUT_GROUPED_4;
  return kLayouts[layout].col_width;
}

void layout_heading(int layout, char* out, size_t cap) {
  if (layout < 0 || layout >= LAYOUT_COUNT) layout = LAYOUT_GROUPED_4;
  const LayoutText& t = kLayouts[layout];
  const char* p = t.heading_piece;
  // The format takes the piece once for each entry of a row, up to six.
  sprnt(out, cap, sprnt_runtime(t.heading_format), p, p, p, p, p, p);
}

void list_date_text(uint16_t date, char out[9]) {
  sprnt(out, 9, "%2u-%02u-%02u", date_month(date), date_day(date), date_year2(date));
}

void list_time_text(uint16_t time, char out[6]) {
  sprnt(out, 6, "%2u:%02u", time_hour(time), time_minute(time));
}

// The year bits choose between the two dated forms. With today 15 March 2024, a file of 2 March
// 2024 gives " 3/02", one of November 2023 gives "Nov23", and one of today its time.
void short_stamp(uint16_t date, uint16_t time, uint16_t today, char out[6]) {
  if (date == today) {
    sprnt(out, 6, "%2d:%02d", time_hour(time), time_minute(time));
  } else if ((date >> 9) != (today >> 9)) {
    unsigned m = date_month(date);
    sprnt(out, 6, "%3s%02d", kMonthNames[m <= 12 ? m : 0], date_year2(date));
  } else {
    sprnt(out, 6, "%2d/%02d", date_month(date), date_day(date));
  }
}

void read_today() {
  uint16_t year = 1980;
  uint8_t month = 1, day = 1, weekday = 0;
  dos_get_date(&year, &month, &day, &weekday);
  // The year field has seven bits, so years are held to 1980 through 2107; a larger offset would
  // lose its top bits in the cast.
  unsigned y = year < 1980 ? 0 : year - 1980u;
  if (y > 127) y = 127;
  screen.today_packed = static_cast<uint16_t>((y << 9) | ((month & 0x0Fu) << 5) | (day & 0x1Fu));
  screen.today_known = true;
}

uint16_t today_date() {
  // The clock is read once and the result kept; a later call of read_today replaces it.
  if (!screen.today_known) read_today();
  return screen.today_packed;
}

namespace {
// Decimal digits of a 64-bit value.
void u64_text(uint64_t value, char out[24]) {
  char rev[24];
  int n = 0;
  // The digits come out lowest first and are reversed below. Testing at the end lets zero give
  // "0".
  do {
    rev[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0 && n < 23);
  for (int i = 0; i < n; i++) out[i] = rev[n - 1 - i];
  out[n] = '\0';
}
}  // namespace

// The first letter of units must be one step of 1024 above the unit of value: "K" for bytes, "M"
// for kilobytes. A value too wide for a width below 2, or without units, keeps all its digits, and
// only cap cuts it.
void fit_count(uint64_t value, int width, const char* units, char* out, size_t cap) {
  if (cap == 0) return;
  char digits[24];
  u64_text(value, digits);
  // The first division rounds up: 12345678 in width 7 has eight digits and becomes 12057 before
  // scaling goes on. One column is kept back for the unit letter.
  if (static_cast<int>(strlen(digits)) > width && width >= 2 && units[0] != '\0') {
    // Scale until the figure and its unit letter fit.
    value = value / 1024 + (value % 1024 != 0 ? 1 : 0);
    const char unit = scale_to_unit(&value, width - 1, units);
    u64_text(value, digits);
    size_t n = strlen(digits);
    digits[n] = unit;
    digits[n + 1] = '\0';
  }
  // Right-justify in the field.
  size_t n = strlen(digits);
  size_t w = width > 0 ? static_cast<size_t>(width) : 0;
  size_t pad = n < w ? w - n : 0;
  size_t i = 0;
  for (; i < pad && i + 1 < cap; i++) out[i] = ' ';
  for (size_t k = 0; k < n && i + 1 < cap; k++, i++) out[i] = digits[k];
  out[i] = '\0';
}

// The number shown is the record's place in the table, counted from 1, not dir_no itself; the
// third record gives " 003>".
void dir_number_text(int32_t dir_no, char out[6]) {
  int place = 0;
  const DirEntry* found = nullptr;
  for (const DirEntry* d = tables.dir_first; d != nullptr && d < tables.dir_end; d++) {
    place++;
    if (d->dir_no == dir_no) {
      found = d;
      break;
    }
  }
  if (found == nullptr) {
    sprnt(out, 6, " \?\?\?>");
    return;
  }
  sprnt(out, 6, " %3.3d>", place);
  // With several drives in use the leading blank gives way to the drive letter, as in "c003>".
  if (tables.drives_in_use > 1 && found->path != nullptr) {
    out[0] = dos_lower(found->path[0]);
  }
}

void format_entry(int layout, const FileEntry* f, uint16_t today, char line[kScreenCols]) {
  memset(line, 0, kScreenCols);
  char name[9], ext[4];
  copy_field(name, f->name, 8);
  copy_field(ext, f->ext, 3);
  char size_k[8], size_b[8], stamp[6], date[9], clock[6], dirno[6];
  // The column of the '.' in the chosen format, needed to blank it when there is no extension.
  int dot = 0;
  switch (layout) {
    case LAYOUT_GROUPED_2:
      list_date_text(f->date, date);
      list_time_text(f->time, clock);
      fit_count(exact_size(f), 7, "KMGTPE", size_b, sizeof size_b);
      sprnt(line, kScreenCols, "   %-8.8s.%-3.3s %8s %5s%7s", name, ext, date, clock, size_b);
      dot = 11;
      break;
    case LAYOUT_GROUPED_3:
      short_stamp(f->date, f->time, today, stamp);
      fit_count(f->size_kb, 3, "MGTPE", size_k, sizeof size_k);
      sprnt(line, kScreenCols, "   %-8.8s.%-3.3s %5s %3s", name, ext, stamp, size_k);
      dot = 11;
      break;
    case LAYOUT_GROUPED_6:
      sprnt(line, kScreenCols, " %-8.8s.%-3.3s", name, ext);
      dot = 9;
      break;
    case LAYOUT_MERGED_2:
      dir_number_text(f->dir_no, dirno);
      short_stamp(f->date, f->time, today, stamp);
      fit_count(exact_size(f), 7, "KMGTPE", size_b, sizeof size_b);
      sprnt(line, kScreenCols, "%5s    %-8.8s.%-3.3s %8s%7s", dirno, name, ext, stamp, size_b);
      dot = 17;
      break;
    case LAYOUT_MERGED_3:
      dir_number_text(f->dir_no, dirno);
      fit_count(f->size_kb, 3, "MGTPE", size_k, sizeof size_k);
      sprnt(line, kScreenCols, "%5s     %-8.8s.%-3.3s%3s", dirno, name, ext, size_k);
      dot = 18;
      break;
    case LAYOUT_MERGED_4:
      dir_number_text(f->dir_no, dirno);
      sprnt(line, kScreenCols, "%5s %-8.8s.%-3.3s", dirno, name, ext);
      dot = 14;
      break;
    default:  // LAYOUT_GROUPED_4 and anything unknown
      // Resetting layout makes the second switch patch an unknown layout as this one.
      layout = LAYOUT_GROUPED_4;
      fit_count(f->size_kb, 4, "MGTPE", size_k, sizeof size_k);
      sprnt(line, kScreenCols, "  %-8.8s.%-3.3s%4s", name, ext, size_k);
      dot = 10;
      break;
  }
  if (no_extension(f)) line[dot] = ' ';

  switch (layout) {
    case LAYOUT_GROUPED_6:
      if (is_dir(f)) {
        // There is no size column to hold the mark, so "<D>" takes the empty extension's columns;
        // with an extension, a backslash replaces the dot instead.
        if (no_extension(f))
          memcpy(line + 10, "<D>", 3);
        else
          line[9] = '\\';
      }
      break;
    case LAYOUT_GROUPED_4:
      if (is_dir(f)) {
        line[1] = '\\';
        memcpy(line + 14, " <D>", 4);
      }
      break;
    case LAYOUT_GROUPED_3:
      if (is_dir(f)) {
        line[2] = '\\';
        // Nine characters cover columns 16 to 24, the stamp and the size.
        memcpy(line + 16, "<D>      ", 9);
      }
      // The marks come after the backslash because they share column 2: a hidden directory shows
      // 'h' there.
      mark_attrs(f, line, kGrouped3Marks, 4);
      break;
    case LAYOUT_GROUPED_2:
      if (is_dir(f)) {
        line[2] = '\\';
        // The blanks wipe date, time and size, columns 16 to 36.
        memcpy(line + 16, "<D>                  ", 21);
      }
      mark_attrs(f, line, kGrouped2Marks, 4);
      break;
    case LAYOUT_MERGED_2:
    case LAYOUT_MERGED_3:
      mark_attrs(f, line, kMergedMarks, 4);
      break;
    default:
      break;
  }
}
