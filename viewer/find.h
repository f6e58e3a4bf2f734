// Find and Scan inside the viewer: a string looked for forward through the
// file, letters A to Z in either case, a tilde inside it for any character.
#pragma once
#include <cstdint>

// Asks for the search string: true when there is one to search, false
// after Esc (the string is then as it was).
bool enter_search_string();
// The pattern test at text (which holds at least length bytes): the first
// and last pattern characters match only themselves, letters in either
// case; a tilde between them matches any byte. pattern is upper case.
bool pattern_matches(const uint8_t* text, const char* pattern, int length);
// The first match at or after start: the display line that holds it, or kNoPos
// (no match up to the file's end, or Esc pressed during the search; the
// no-match flag is then set). Records the match for the page.
int64_t find_next_match(int64_t start);
// F (ask first) and A: finds the next match and shows it on row 2.
void find_command(bool ask);
// S: the matching lines, 23 to a screen. Returns the key that ended the
// scan display, to be carried out as a viewer command (0: none).
uint8_t scan_command();
