// The file viewer: one file, read-only, on the full screen, as text or in
// hexadecimal, paged with the arrow and page keys, with Find and Scan.
#pragma once
#include <cstdint>

// Views the file at path; with nullptr the file under the cursor ("Cannot
// View non-file" when the cursor is on anything else). Returns when the
// user leaves the viewer; the caller repaints the list.
void view_file(const char* path);

// The viewer's F1 help lines, null-terminated.
extern const char* const view_help[];
