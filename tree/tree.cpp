// The directory tree and Jump.
#include "tree/tree.h"
#include "screen/list_place.h"

#include <cstring>

#include "screen/topline.h"
#include "screen/layout.h"
#include "screen/screen.h"
#include "tables/afn.h"
#include "tables/scan.h"
#include "tables/tables.h"
#include "tree/tree_state.h"
#include "ui/edit_line.h"
#include "ui/popup.h"
#include "dos/sprnt.h"
#include "screen/screen_state.h"
#include "tables/tables_state.h"
#include "ui/ui_state.h"

namespace {

// The cast makes comparisons with characters of a text work where plain char is signed: there the
// text holds a negative value, which the int 0xC4 would not equal.
constexpr char kLine = static_cast<char>(0xC4);
constexpr char kCorner = static_cast<char>(0xC0);
// Every line starts with the directory number ("%3d> ").
constexpr int kNumberCols = 5;
// Tree lines are cut here; a corner at or beyond kCornerLimit is not drawn.
constexpr int kTreeCols = 69;
// Counted in the connector text, before the number's five columns are added, so a corner lands at
// column 74 at most, inside the line buffer.
constexpr int kCornerLimit = 70;
constexpr int kMostCopied = 63;
// Where the counts line puts its parts, from the counts column on.
constexpr int kHaltedCol = 8;
// The counts text is 28 characters while its figures fit: 4 digits, " of ", 4 digits, a comma, 7
// blanks and 8 digits. The files label goes into those blanks and the bytes label directly after
// the text.
constexpr int kFilesLabelCol = 13;
constexpr int kBytesLabelCol = 28;
// Rows of a page after the first (which begins with the drive lines).
constexpr int kPageRows = 22;
// The directory number is typed at row 0, column 49.
constexpr int kNumberFieldCol = 49;
constexpr int kPromptCol = 30;

// Writes text from column col on at content row row.
void put_row(char* text, int row, int col) { put_text_below(text, pos_of(row, col)); }

// Copies src into line at col without its NUL, as far as the line reaches.
void place(char* line, int line_len, int col, const char* src) {
  // Leaving the NUL out keeps what stands to the right, so several pieces can be laid into one
  // blank line.
  for (int i = 0; src[i] && col + i < line_len; ++i) line[col + i] = src[i];
}

// 1500 bytes give 2 rounded up and 1 rounded down. Zero and negative sizes give 0 before the cast,
// which would turn a negative one into a huge figure.
uint64_t kb_of(int64_t bytes, bool round_up) {
  if (bytes <= 0) return 0;
  uint64_t b = static_cast<uint64_t>(bytes);
  return b / 1024 + (round_up && b % 1024 ? 1 : 0);
}

bool not_read(const DirEntry* d) { return d->flags & (DIR_INCOMPLETE | DIR_UNREAD); }

// The number of the typed text: leading blanks skipped, an optional sign,
// then digits; 0 when no digit follows.
long typed_number(const char* text) {
  while (*text == ' ') ++text;
  bool negative = false;
  // Either sign is stepped over, but only a minus sets negative.
  if (*text == '-' || *text == '+') negative = *text++ == '-';
  // The first character that is no digit ends the number, so the editor's padding does no harm:
  // "12 " gives 12. Overflow is not checked; the field in jump has three places, so 999 is the
  // most.
  long n = 0;
  for (; *text >= '0' && *text <= '9'; ++text) n = n * 10 + (*text - '0');
  return negative ? -n : n;
}

// Works only under sort key 1; otherwise the key does nothing. The first match in table order
// becomes the current file.
void jump_in_merged_list() {
  if (screen.sort_key != 1) return;
  char buffer[5] = "    ";
  if (popup_input("Jump: Enter file name\n  first letter(s)", buffer) == KEY_NONE) return;
  const size_t n = std::strlen(buffer);
  // File names are stored with their first letter in upper case only.
  for (size_t i = 1; i < n && i < 6; ++i) buffer[i] = dos_lower(buffer[i]);
  FileEntry* found = nullptr;
  if (n > 0) {
    for (FileEntry* f = tables.file_first; f < tables.file_end && !found; ++f) {
      if (f->erased || n > sizeof f->name) continue;
      // The comparison minds case, hence the lower-casing above. The length test before it keeps
      // the comparison inside the name field.
      if (std::strncmp(f->name, buffer, n) == 0 && strnlen(f->name, sizeof f->name) >= n) found = f;
    }
  }
  // An empty text or no match leaves the current file as it was.
  if (!found) {
    repaint(0);
    return;
  }
  // Number, header mark and pointer are set together, so that they name the same file when the
  // screen is repainted.
  screen.cur_item_no = found->file_no;
  screen.cur_on_header = 0;
  tables.file_cur = found;
  repaint(1);
}

// Opens a directory chosen from the tree, reading it first when it was
// never read (or read only in part).
void open_directory(DirEntry* d, DirectoryReader read) {
  // The number is kept because reading may change the table; afterwards the directory is looked up
  // by it and d is not used again.
  const int32_t dir_no = d->dir_no;
  d->flags |= DIR_VISIT_MARKS;
  // Files were found but none listed. Such a directory is read with ask set, as is any directory
  // while the reading is filtered; one that is merely unread is read without asking.
  const bool partly_read = d->files_found > 0 && d->files_listed == 0;
  if (not_read(d) || partly_read || reading_filtered()) read(d, partly_read || reading_filtered());
  tables.dir_cur = select_dir(find_dir(dir_no));
  repaint(1);
}

}  // namespace

char fit_kb(uint64_t* value, int width) {
  // Past 19 places every figure fits as it is.
  return scale_to_unit(value, width < 19 ? width : 19, "KMGT");
}

// "C:\A\B" becomes C:, two lines and a blank, A, two lines and a blank, B: 10 characters, with
// starts 0, 5, 9 and the end 10, and 3 is returned. "C:\" gives 1 level that ends at 5. A null
// path gives an empty text with one level.
int tree_connector(const char* path, char* out, int* starts) {
  int len = 0;
  int levels = 0;
  starts[levels++] = 0;
  // The limit leaves room for the three characters of a backslash and the closing NUL.
  for (const char* p = path; p && *p && len + 3 < kTreeTextBytes; ++p) {
    if (*p == '\\') {
      out[len++] = kLine;
      out[len++] = kLine;
      out[len++] = ' ';
      // Deeper levels still add to the text but get no start. At most kTreeLevels are counted, so
      // the end below fits in the extra entry.
      if (levels < kTreeLevels) starts[levels++] = len;
    } else {
      out[len++] = *p;
    }
  }
  out[len] = '\0';
  // A root's backslash ends the text: the level it opens is the end.
  if (levels > 1 && starts[levels - 1] == len) --levels;
  starts[levels] = len;
  return levels;
}

int show_drive_lines() {
  clear_rows(1);
  int lines = 0;
  for (int i = 1; i < kDriveRecords; ++i) {
    const DriveEntry& drv = tables.drive_table[i];
    if (drv.drive_no == 0) continue;
    uint64_t free_kb = drv.free_bytes / 1024;
    const char unit = fit_kb(&free_kb, 6);
    char text[kScreenCols + 40];
    // The unit is printed as K first and then overwritten with the letter fit_kb chose.
    sprnt(text, sizeof text, " CWD: %-20s    Free:%6D K bytes", drv.cwd ? drv.cwd : "", free_kb);
    char* k = std::strstr(text, " K bytes");
    if (k) k[1] = unit;
    put_row(text, 1 + lines, 0);
    ++lines;
  }
  return lines;
}

// Works in two passes, because the counts stand to the right of the page's longest tree line: the
// first pass draws the tree and finds right_edge, the second adds the counts. A first outside the
// table or a count below 2 only clears the rows and returns 0.
int draw_tree(DirEntry* first, int row, int count) {
  clear_rows(row);
  if (!first || first < tables.dir_first || first >= tables.dir_end || count < 2) return 0;
  const char* files_label = " files";
  const char* bytes_label = " K  bytes";
  char prev[kTreeTextBytes];
  // Blanks match no path's beginning, so the first row of each page shows its path in full.
  std::memset(prev, ' ', sizeof prev - 1);
  prev[sizeof prev - 1] = '\0';
  int right_edge = 0;

  // This line is not taken off count. With count 22 from row 0, directories fill rows 1 to 21 and
  // the closing line stands on row 22.
  if (first > tables.dir_first) {
    char more[64];
    sprnt(more, sizeof more, "     [  %D more  ]  Use Pg Up    ", first - tables.dir_first);
    put_row(more, row, 0);
    ++row;
  }
  const long remaining = tables.dir_end - first;
  // One row stays for the closing line or the totals.
  const int rows = remaining > count - 1 ? count - 1 : static_cast<int>(remaining);

  for (int r = 0; r < rows; ++r) {
    const DirEntry* d = first + r;
    char line[kScreenCols + 1];
    std::memset(line, ' ', kScreenCols);
    line[kScreenCols] = '\0';
    char number[16];
    // The position in the table counted from 1, which is what jump turns back into a directory.
    sprnt(number, sizeof number, "%3D> ", (d - tables.dir_first) + 1);
    place(line, kScreenCols, 0, number);

    char text[kTreeTextBytes];
    int starts[kTreeLevels + 1];
    const int levels = tree_connector(d->path, text, starts);
    const int len = starts[levels];

    // After the loops i is the first place where the path differs from the one above, moved past
    // line characters and blanks. After "C:\A", the path "C:\A\B" gives 9, where B begins.
    int i = 0;
    while (text[i] && prev[i] && text[i] == prev[i]) ++i;
    while (i < len && (text[i] == ' ' || text[i] == kLine)) ++i;
    if (i != 0) {
      // m becomes the level that holds the difference, so its name is drawn whole: after "ABC",
      // "ABD" is not cut down to D.
      int m = 1;
      for (int k = 1; k < levels; ++k)
        if (starts[k] <= i) m = k;
      // The corner goes under the first letter of the parent's name: for B below A, starts[1] is
      // 5, so 7 - 2 = 5. Directly below the drive it stays at 2, just past "C:".
      int corner = starts[m - 1] + 2;
      if (corner > 4) corner -= 2;
      if (corner < kCornerLimit) {
        line[kNumberCols + corner] = kCorner;
        const int end = kNumberCols + starts[m] - 2;
        for (int c = kNumberCols + corner + 1; c < end && c < kScreenCols; ++c) line[c] = kLine;
        // Copying resumes two places before the name, so the text's own last line character and
        // blank lead up to it.
        i = end - kNumberCols;
        if (i < 0) i = 0;
      } else {
        // A corner too far right is dropped and the path is written from its start.
        i = 0;
      }
    }
    for (int k = 0; k < kMostCopied && i + k < len && kNumberCols + i + k < kScreenCols; ++k)
      line[kNumberCols + i + k] = text[i + k];
    line[kTreeCols] = '\0';
    for (int c = kTreeCols - 1; c > right_edge; --c)
      if (line[c] != ' ') {
        right_edge = c;
        break;
      }
    put_row(line, row + r, 0);
    // The whole text is kept, not the shortened line, since the next row compares full paths.
    std::memcpy(prev, text, static_cast<size_t>(len) + 1);
  }

  // Two blank columns separate the longest tree line from the counts.
  const int c = right_edge + 3;
  for (int r = 0; r < rows; ++r) {
    const DirEntry* d = first + r;
    char line[kScreenCols + 48];
    std::memset(line, ' ', sizeof line - 1);
    line[sizeof line - 1] = '\0';
    int line_end = static_cast<int>(sizeof line - 1);
    // With nothing listed yet there are no figures to show, only a question mark.
    if (not_read(d) && d->files_listed == 0) {
      place(line, line_end, c, "   ?");
    } else {
      // Rounded up, so a directory with even one byte shows 1 K. Units other than K take one of
      // the figure's eight places for their letter.
      uint64_t kb = kb_of(d->total_bytes, true);
      const char unit = fit_kb(&kb, 8);
      char counts[64];
      if (unit == 'K')
        sprnt(counts, sizeof counts, "%4D of %4D,       %8D", d->files_listed, d->files_found, kb);
      else
        sprnt(counts, sizeof counts, "%4D of %4D,       %7D%c", d->files_listed, d->files_found,
              kb, unit);
      if (d->flags & DIR_UNREAD) std::memcpy(counts + 10, "  ??", 4);
      place(line, line_end, c, counts);
    }
    bool ended = false;
    // Here -1 is no count: question marks replace the found figure, and the line ends there
    // without size or labels.
    if (d->files_found == -1) {
      place(line, line_end, c + kHaltedCol, " ?? ");
      line_end = c + kHaltedCol + 4;
      ended = true;
    }
    if (!ended) {
      place(line, line_end, c + kFilesLabelCol, files_label);
      place(line, line_end, c + kBytesLabelCol, bytes_label);
    }
    // The labels show on the page's first row at most; blanks of the same length take their place
    // below.
    files_label = "      ";
    bytes_label = "         ";
    line[line_end] = '\0';
    if (c < kScreenCols) put_row(line + c, row + r, c);
  }

  const int after = row + rows;
  if (first + rows < tables.dir_end) {
    char more[64];
    sprnt(more, sizeof more, "     [  %D more  ]  Use Pg Dn", tables.dir_end - (first + rows));
    put_row(more, after, 0);
  } else {
    // The totals cover the whole table, not just this page, and leave out unread and dropped
    // directories. A files_found of -1 must not lower the sum.
    int64_t listed = 0, found = 0, bytes = 0;
    for (const DirEntry* d = tables.dir_first; d < tables.dir_end; ++d) {
      if (not_read(d) || (d->flags & DIR_DROPPED)) continue;
      listed += d->files_listed;
      if (d->files_found > 0) found += d->files_found;
      bytes += d->total_bytes;
    }
    uint64_t kb = kb_of(bytes, false);
    const char unit = fit_kb(&kb, 8);
    char line[kScreenCols + 48];
    std::memset(line, ' ', sizeof line - 1);
    line[sizeof line - 1] = '\0';
    char totals[64];
    sprnt(totals, sizeof totals, "%4D of %4D,       %8D", listed, found, kb);
    place(line, sizeof line - 1, c, totals);
    place(line, sizeof line - 1, c + kFilesLabelCol, " files");
    // An array rather than a pointer to the literal, because the unit letter is written into it.
    char bytes_text[] = " K bytes";
    bytes_text[1] = unit;
    place(line, sizeof line - 1, c + kBytesLabelCol, bytes_text);
    line[kScreenCols] = '\0';
    put_row(line, after, 0);
  }
  return rows;
}

// Each turn of the loop draws a page and edits the number; paging keys redraw, Esc leaves without
// a choice, and a number ends the loop. The directory is opened only after that.
void jump(DirectoryReader read) {
  if (screen.by_dir == 0) {
    jump_in_merged_list();
    return;
  }
  if (tables.dir_first >= tables.dir_end) return;
  clear_rows(1);
  tree.top = tables.dir_first;
  DirEntry* chosen = nullptr;
  for (;;) {
    if (tree.top <= tables.dir_first) {
      tree.top = tables.dir_first;
      // With 3 drive lines on rows 1 to 3 the tree starts at row 5 with count 18: 17 directories
      // to row 21 and the closing line on row 22, as on later pages.
      const int n = show_drive_lines();
      tree.first_row = n + 2;
      tree.count = kPageRows - 1 - n;
    } else {
      tree.first_row = 0;
      tree.count = kPageRows;
    }
    tree.rows_drawn = draw_tree(tree.top, tree.first_row, tree.count);
    show_screen(1);

    set_cursor(0, kPromptCol);
    write_at_cursor("Enter directory #:", screen.attr_alert);
    write_at_cursor("          ", screen.attr_list);
    // The editor starts at this shared position, so one left from an earlier edit must be cleared.
    ui.edit_cursor = 0;
    // Three places allow numbers up to 999. Typing in the last place ends the edit without Enter.
    char buffer[4] = "   ";
    const uint8_t key = edit_line(buffer, sizeof buffer, pos_of(0, kNumberFieldCol), 0x07);

    if (key == KEY_NONE) break;
    if (key == KEY_PGUP) {
      // From index 30 with count 22 the page goes back to index 8; from 22 or less it goes to the
      // first page, which shows the drive lines again.
      tree.top = (tree.top - tables.dir_first > tree.count) ? tree.top - tree.count : tables.dir_first;
      continue;
    }
    if (key == KEY_PGDN) {
      // On to the page that begins with this page's last directory; the
      // page that shows the table's last directory stays.
      if (tree.top + tree.rows_drawn < tables.dir_end && tree.rows_drawn > 1)
        tree.top += tree.rows_drawn - 1;
      continue;
    }
    const long n = typed_number(buffer);
    // A blank field or a zero names no directory, so the page is drawn and asked for again.
    if (n == 0) continue;
    const long size = tables.dir_end - tables.dir_first;
    // Numbers outside the table go to its nearer end: with 40 directories, 99 opens the fortieth
    // and -5 the first.
    if (n < 0)
      chosen = tables.dir_first;
    else
      chosen = n > size ? tables.dir_end - 1 : tables.dir_first + (n - 1);
    break;
  }
  if (!chosen) {
    repaint(0);
    return;
  }
  open_directory(chosen, read);
}
