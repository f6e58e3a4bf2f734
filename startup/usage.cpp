// Texts of start-up: the usage screen and the welcome popup.
#include "platform/dos.h"
#include "startup/startup.h"

// Keeps the start-up texts as arrays of string pieces and delivers them in two ways: the usage
// pieces go one by one to dos_write_text, the welcome pieces are joined in a buffer the caller
// owns. Both loops stop only at the nullptr, so it must stay last in each array.
static const char* const usage_lines[] = {
    "\n  Quillbrook",
    "\n",
    "\n     usage: velk [[/ or -]option(s)] [dir1, dir2, ......] [afn, afn, ....]",
    "\n",
    "\n     where options are:",
    "\n       b    - show files that need backup",
    "\n       i    - include subdirectorys",
    "\n       f    - sort files on name",
    "\n       e    - sort files on extension",
    "\n       d    - sort files on date/time  (Newest first)",
    "\n       s    - sort files on size       (Largest first)",
    "\n       m    - force monochrome colors (for LCDs)",
    "\n       2,3,4,6 - number of files shown per line ",
    "\n",
    "\n   Terms may occur in any sequence.",
    "\n   File names (afn's) must have a * or ? - (eg, 123.e*e)",
    "\n",
    "\n   Examples:",
    "\n    \"  velk \"               Show current directory, 4 across.",
    "\n    \"  velk a:\\ c:\\ /i \"      Show all files on A and C drives.",
    "\n    \"  velk c:\\ -i6 *.txt\"   Show all *.txt files on C drive, 6 across.",
    nullptr,
};

// Each piece brings its newline in front, so output ends without one after the last example.
void show_usage() {
  for (const char* const* line = usage_lines; *line; ++line) dos_write_text(*line);
}

// Literals with no comma between them form one part; the join adds nothing, so line breaks must be
// in the text.
static const char* const welcome_parts[] = {
    "   Welcome to Quillbrook\n\n",
    "  * Easy  - Great Point and Shoot  (press F2)\n"
    "  * Safe  - Prompts before Overwriting Data\n",
    "  * Quick - Range easily over multiple drives.\n",
    "  * Power - With optional start-up macros.\n\n",
    "  The bottom (Prompt) line shows functions\n"
    "  for this cursor position (Press F1 for HELP).\n"
    "  Use the cursor pad and watch it change.\n"
    "      -- Enjoy --\n\n",
    nullptr,
};

// The parts are joined as they are: they are longer than the formatted
// builder takes from one string.
char* build_welcome_text(char* buffer, size_t cap) {
  // Without room for even the NUL, the write after the loops would land outside the buffer.
  if (cap == 0) return buffer;
  size_t used = 0;
  // One byte is kept for the NUL: with cap 8, seven characters are copied and the NUL goes to
  // buffer[7]. Once full, later parts add nothing.
  for (const char* const* part = welcome_parts; *part; ++part)
    for (const char* c = *part; *c && used + 1 < cap; ++c) buffer[used++] = *c;
  buffer[used] = '\0';
  return buffer;
}
