// Afns: DOS-style file-name patterns with "*" and "?", stored pre-expanded
// in fixed 8+3 places, and matching file names against them.
#pragma once
#include <cstdint>

struct AfnPattern {
  char name[9];  // 8 places, blank-filled, upper case, "?" for wildcards; NUL
  char ext[4];   // 3 places, same rules; NUL
};

constexpr int kAfnRecords = 16;
constexpr int kAfnCommandLast = 14;  // last record of the command-line afns
constexpr int kAfnWork = 15;         // the work pattern of the Tag command

// Stores a pattern: into the work pattern (work nonzero) or into the next
// command-line record (work 0).
void add_afn(const char* text, int work);

// 1 when the file name (NAME.EXT, the period may be missing) matches: with
// work 0 any command-line afn, with work nonzero the work pattern. Else 0.
int afn_match(const char* file_name, int work);
