// Popup windows drawn straight onto the display over the file list: a
// message, a choice between letters, a help box, and the box a one-line
// input is edited in. A popup is removed by copying the screen image back
// over it, so whatever the list painter composed reappears.
#include "ui/popup_box.h"

#include <cstring>

#include "platform/bios.h"
#include "platform/dos.h"
#include "screen/screen.h"
#include "screen/screen_state.h"
#include "ui/ui_state.h"

namespace {

// Frame characters (code page 437).
constexpr char kTopLeft = '\xD5';
constexpr char kTopRight = '\xB8';
constexpr char kBottomLeft = '\xD4';
constexpr char kBottomRight = '\xBE';
constexpr char kHorizontal = '\xCD';
constexpr char kVertical = '\xB3';

constexpr int kLineTable = kPopupLines;
constexpr int kHelpLines = 21;    // given lines of a help box that fit the screen
constexpr int kRightEdge = 78;    // column of every box's right edge
constexpr int kPromptTop = 8;
constexpr int kLastBoxRow = kPromptRow - 1;
constexpr int kWidest = kRightEdge;  // a box wider than this would leave the screen

// The last line each box adds under its text.
const char kMoreLine[] = "\n  -- Press any key to continue --";
const char kAnswerLine[] = "\n>";
const char kHelpMoreLine[] = "    --  Press any key to continue  --";

void write_row(int row, const char* text) {
  set_cursor(row, ui.popup_box.left);
  write_at_cursor(text, screen.attr_popup);
}

void draw_edge(int row, char first, char last) {
  char cells[kScreenCols + 1];
  int w = ui.popup_box.width;
  cells[0] = first;
  for (int i = 1; i < w; ++i) cells[i] = kHorizontal;
  cells[w] = last;
  cells[w + 1] = '\0';
  write_row(row, cells);
}

// Left edge, one blank, the text cut to the room between the edges, blanks,
// right edge.
void draw_text_row(int row, const char* text) {
  char cells[kScreenCols + 1];
  int w = ui.popup_box.width;
  std::memset(cells, ' ', sizeof cells);
  cells[0] = kVertical;
  for (int i = 0; i < w - 2 && text[i] != '\0'; ++i) cells[2 + i] = text[i];
  cells[w] = kVertical;
  cells[w + 1] = '\0';
  write_row(row, cells);
}

void draw_box(const char* const* lines, int count) {
  hide_cursor();
  draw_edge(ui.popup_box.top, kTopLeft, kTopRight);
  for (int i = 0; i < count; ++i) draw_text_row(ui.popup_box.top + 1 + i, lines[i]);
  draw_edge(ui.popup_box.top + ui.popup_box.height - 1, kBottomLeft, kBottomRight);
}

// Where the cursor waits: the last text row, directly after its ">".
int answer_row() { return ui.popup_box.top + ui.popup_box.height - 2; }
int answer_col() { return ui.popup_box.left + 3; }

void place_box(int width, int lines, int top) {
  if (width > kWidest) width = kWidest;
  ui.popup_box.width = width;
  ui.popup_box.left = kRightEdge - width;
  ui.popup_box.height = lines;
  ui.popup_box.top = top < 0 ? 0 : top;
}

// Copies the text and the box's own last line into the work buffer (the
// text is cut where it would not fit, and after its 17th line so that the
// last line always has its place) and fills the line table. Returns the
// number of lines.
int prepare_prompt(const char* text, const char* last_line) {
  size_t room = sizeof ui.popup_work - std::strlen(last_line) - 1;
  size_t n = 0;
  int breaks = 0;
  for (; text[n] != '\0' && n < room; ++n) {
    if (text[n] == '\n' && ++breaks == kLineTable - 1) break;
    ui.popup_work[n] = text[n];
  }
  std::memcpy(ui.popup_work + n, last_line, std::strlen(last_line) + 1);

  int count = 0;
  char* p = ui.popup_work;
  while (*p != '\0' && count < kLineTable) {
    ui.popup_line_table[count++] = p;
    char* nl = std::strchr(p, '\n');
    if (nl == nullptr) break;
    *nl = '\0';
    p = nl + 1;
  }
  ui.popup_line_table[count] = nullptr;
  return count;
}

// Sets the geometry of a prompt box and draws it; the cursor waits after
// the ">" of the last text row.
void open_prompt(const char* text, const char* last_line, int least_width) {
  int count = prepare_prompt(text ? text : "", last_line);
  int longest = least_width;
  for (int i = 0; i < count; ++i) {
    int len = static_cast<int>(std::strlen(ui.popup_line_table[i]));
    if (len > longest) longest = len;
  }
  int height = count + 2;
  int top = kPromptTop;
  if (top + height - 1 > kLastBoxRow) top = kLastBoxRow + 1 - height;
  place_box(6 + longest, height, top);
  draw_box(ui.popup_line_table, count);
  set_cursor(answer_row(), answer_col());
  show_cursor();
  while (poll_key() != 0) {
  }
}

}  // namespace

void remove_popup() {
  bool colour = screen.video_mode != 7;
  if (colour) port_out(0x25, 0x3D8);
  uint8_t* video = bios_video_memory();
  int last_row = ui.popup_box.top + ui.popup_box.height - 1;
  if (last_row > kScreenRows - 1) last_row = kScreenRows - 1;
  int last_col = ui.popup_box.left + ui.popup_box.width;
  if (last_col > kScreenCols - 1) last_col = kScreenCols - 1;
  for (int row = ui.popup_box.top; row <= last_row; ++row) {
    int from = 2 * pos_of(row, ui.popup_box.left);
    std::memcpy(video + from, screen.screen_image + from, 2 * (last_col - ui.popup_box.left + 1));
  }
  if (colour) port_out(0x2D, 0x3D8);
  set_cursor(row_of_pos(screen.cursor_pos), col_of_pos(screen.cursor_pos));
}

void open_answer_box(const char* text, int least_width) { open_prompt(text, kAnswerLine, least_width); }

int answer_pos() { return pos_of(answer_row(), answer_col()); }

uint8_t popup_message(const char* text) {
  open_prompt(text, kMoreLine, 30);
  uint8_t key = read_key();
  remove_popup();
  return key;
}

uint8_t popup_choice(const char* text, const char* letters) {
  open_prompt(text, kAnswerLine, 0);
  uint8_t answer;
  for (;;) {
    uint8_t key = read_key();
    if (key == KEY_ESC) {
      answer = KEY_NONE;
      break;
    }
    answer = dos_upper(key);
    if (answer != 0 && letters != nullptr && std::strchr(letters, answer) != nullptr) break;
    tty_char(static_cast<char>(key));
    set_cursor(answer_row(), answer_col());
  }
  remove_popup();
  return answer;
}

int popup_lines(const char* const* lines) {
  int count = 0;
  int longest = 0;
  while (lines != nullptr && lines[count] != nullptr && count < kHelpLines) {
    int len = static_cast<int>(std::strlen(lines[count]));
    if (len > longest) longest = len;
    ++count;
  }
  int height = count + 3;
  place_box(3 + longest, height, kLastBoxRow + 1 - height);
  draw_box(lines, count);
  draw_text_row(ui.popup_box.top + 1 + count, kHelpMoreLine);
  set_cursor(answer_row(), answer_col());
  show_cursor();
  read_key();
  remove_popup();
  return 0;
}
