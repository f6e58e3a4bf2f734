// The prompt line of row 24, the message area of row 1 and the submit line.
#include "screen/topline.h"

#include <cstring>

#include "platform/dos.h"
#include "screen/screen.h"
#include "dos/sprnt.h"
#include "screen/screen_state.h"

namespace {

// The area runs from column 48 to 76. A message's closing blank lands on column 76, so blanking 29
// cells reaches the end of whatever was shown.
constexpr int kMessageCells = 29;
// Longest message text shown whole; longer ones keep their end.
constexpr size_t kMessageMax = 33;

void cursor_back() { set_cursor(row_of_pos(screen.cursor_pos), col_of_pos(screen.cursor_pos)); }

// Writes the cells of row 1 from the screen image back onto the display,
// columns from to to - 1.
void restore_row1(int from, int to) {
  char run[kScreenCols + 1];
  int col = from;
  while (col < to) {
    uint8_t attr = screen.screen_image[2 * pos_of(kSubmitRow, col) + 1];
    int start = col;
    int n = 0;
    while (col < to && screen.screen_image[2 * pos_of(kSubmitRow, col) + 1] == attr) {
      char c = static_cast<char>(screen.screen_image[2 * pos_of(kSubmitRow, col)]);
      run[n++] = c == '\0' ? ' ' : c;
      col++;
    }
    run[n] = '\0';
    set_cursor(kSubmitRow, start);
    write_at_cursor(run, attr);
  }
}

}  // namespace

void title_date_text(unsigned year, unsigned month, unsigned day, char out[9]) {
  // Either branch keeps two digits: 2024 gives 124 % 100 = 24. Years below 1900 take the second,
  // as the unsigned subtraction would wrap.
  unsigned yy = year >= 1900 ? (year - 1900) % 100 : year % 100;
  sprnt(out, 9, "%2u-%02u-%02u", month, day, yy);
}

void title_time_text(unsigned hour, unsigned minute, unsigned second, char out[9]) {
  sprnt(out, 9, "%2u:%02u:%02u", hour, minute, second);
}

void show_prompt_line() {
  if (screen.slot_cur == nullptr) return;
  const char* const* table = screen.slot_cur->help_table;
  if (table == screen.prompt_shown) return;
  screen.prompt_shown = table;
  screen.help_table_next = table != nullptr ? table + 1 : nullptr;
  char line[kScreenCols + 1];
  memset(line, ' ', kScreenCols);
  line[kScreenCols] = '\0';
  if (table != nullptr && table[0] != nullptr) {
    const char* t = table[0];
    for (int i = 0; i < kScreenCols - 1 && t[i] != '\0' && t[i] != '\n'; i++) line[1 + i] = t[i];
  }
  set_cursor(kPromptRow, 0);
  write_at_cursor(line, screen.attr_alert);
  cursor_back();
}

void show_message(const char* text) {
  if (screen.message_left < kMessageCol) {
    // The last message ran over the prompt and the submit line: put them
    // back before the area is written again.
    restore_row1(screen.message_left, kMessageCol);
    draw_submit_line();
  }
  char blanks[kMessageCells + 1];
  memset(blanks, ' ', kMessageCells);
  blanks[kMessageCells] = '\0';
  set_cursor(kSubmitRow, kMessageCol);
  write_at_cursor(blanks, screen.attr_bar);
  screen.message_left = kMessageCol;
  if (text != nullptr) {
    char shown[kMessageMax + 3];
    size_t n = strlen(text);
    size_t k = 0;
    shown[k++] = ' ';
    if (n > kMessageMax) {
      memcpy(shown + k, "...", 3);
      k += 3;
      // Keep the end, from a path separator when there is one in it.
      const char* tail = text + n - (kMessageMax - 3);
      const char* sep = strchr(tail, '\\');
      if (sep != nullptr && sep != tail) tail = sep;
      size_t keep = strlen(tail);
      memcpy(shown + k, tail, keep);
      k += keep;
      n = 3 + keep;
    } else {
      memcpy(shown + k, text, n);
      k += n;
    }
    shown[k++] = ' ';
    shown[k] = '\0';
    int col = 75 - static_cast<int>(n);
    set_cursor(kSubmitRow, col);
    write_at_cursor(shown, screen.attr_alert);
    if (col < screen.message_left) screen.message_left = col;
    screen.message_shown = 1;
  }
  cursor_back();
}

void draw_submit_line() {
  char line[kScreenCols + 1];
  size_t n = strnlen(screen.submit_text, sizeof screen.submit_text);
  if (n > 77) n = 77;
  memcpy(line, screen.submit_text, n);
  for (; n < 77; n++) line[n] = ' ';
  line[77] = '\0';
  // Nothing is written past column 79 of row 1.
  int col = screen.submit_pos - pos_of(kSubmitRow, 0);
  if (col < 0) col = 0;
  if (col > kScreenCols - 1) col = kScreenCols - 1;
  int room = kScreenCols - col;
  if (room < 77) line[room] = '\0';
  set_cursor(kSubmitRow, col);
  write_at_cursor(line, screen.attr_submit);
  cursor_back();
}
