// Afns: DOS-style file-name patterns with "*" and "?", stored pre-expanded
// in fixed 8+3 places, and matching file names against them.
#pragma once
#include <cstdint>

#include "tables/records.h"

// Stores a pattern: into the work pattern (work nonzero) or into the next
// command-line record (work 0).
void add_afn(const char* text, int work);

// True when the file name (NAME.EXT, the period may be missing) matches:
// with work 0 any command-line afn, with work nonzero the work pattern.
bool afn_match(const char* file_name, int work);
