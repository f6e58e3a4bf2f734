// Jump: the graphic tree of every directory in the tables, paged, from
// which a typed number opens a directory; in the merged list, a move to the
// first file whose name begins with the letters typed.
#pragma once
#include <cstddef>
#include <cstdint>

struct DirEntry;

// Reads dir again as the user asks for it, with what the reading tells;
// with ask set, a directory read through the command line's filters is
// asked about first. The caller gives it: the reading's questions and
// popups are its own.
using DirectoryReader = void (*)(DirEntry* dir, bool ask);

// J: the tree (in the merged list the jump by first letters); a directory
// chosen from the tree that needs reading is read through read.
void jump(DirectoryReader read);

// Draws one page of the tree into the screen image from first on, starting
// at content row row (screen row row + 1) with count rows. Returns the
// number of directory rows drawn.
int draw_tree(DirEntry* first, int row, int count);

// The current-directory lines of the known drives from content row 1 on;
// the number of lines.
int show_drive_lines();

// The connector text of a path: every backslash becomes two line
// characters (0xC4) and a blank. starts[k] receives where level k begins
// (starts[levels] the end of the text); returns the number of levels.
// out holds at least kTreeTextBytes bytes, starts kTreeLevels + 1 entries.
constexpr int kTreeTextBytes = 3 * 80;
constexpr int kTreeLevels = 40;
int tree_connector(const char* path, char* out, int* starts);

// A figure in KB for a field of width characters: the figure itself when it
// fits, otherwise in the next unit up that fits. Returns the unit letter
// ('K', 'M', 'G', 'T') and leaves the figure in that unit in *value.
char fit_kb(uint64_t* value, int width);
