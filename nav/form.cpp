// The display format dialog: one short entry changes the entries per row,
// the grouping by directory and the sort sequence; a repaint shows them.
#include "nav/form.h"

#include <cstddef>

#include "platform/dos.h"
#include "screen/layout.h"
#include "ui/popup.h"
#include "screen/screen_state.h"

namespace {

const char kFormText[] =
    "Change the display format:\n  Select from: \n   Files per row - (2), (3), (4), (6)\n"
    "   Sort By Directory  - (y)es, (n)o\n   Sort sequence:\n"
    "      (f)ile, (e)xtension, (d)ate, (s)ize\n            ESC for no change";

// Apply one character of the entry; characters that mean nothing are
// ignored.
void apply(char c) {
  switch (dos_upper(c)) {
    case '2':
    case '3':
    case '4':
    case '6':
      screen.files_per_row = static_cast<int16_t>(c - '0');
      break;
    case 'Y':
      screen.by_dir = 1;
      break;
    case 'N':
      screen.by_dir = 0;
      break;
    case 'F':
      screen.sort_key = 1;
      break;
    case 'E':
      screen.sort_key = 2;
      break;
    case 'S':
      screen.sort_key = 3;
      break;
    case 'D':
      screen.sort_key = 4;
      break;
    default:
      break;
  }
}

}  // namespace

void format_dialog() {
  // Five blanks: the field offers four places.
  char entry[6] = "     ";
  if (popup_input(kFormText, entry) == KEY_NONE) return;
  for (size_t i = 0; i < sizeof(entry) && entry[i] != '\0'; ++i) apply(entry[i]);
  repaint(0);
}
