// One viewing in steps, for view_file and for tests that look at the page
// after each key: open, one key at a time, close.
#pragma once
#include <cstdint>

// Opens the file at path and draws the header and first page; false (after
// the "Cannot open:" popup) when it cannot be opened or read.
bool view_open(const char* path);
// Carries out one key (upper-cased); false when the key leaves the viewer.
// *pending may receive a key to carry out next (the key that ended a scan
// display).
bool view_key(uint8_t key, uint8_t* pending);
// Closes the viewed file.
void view_close();
