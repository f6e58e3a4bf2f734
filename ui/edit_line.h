// The line input editor.
#pragma once
#include <cstdint>

// Edits the blank-padded field of buffer (length - 1 places, at most to the
// end of the row) at screen position pos. The result is the key that ended
// the edit: Enter, Up, Down, PgUp, PgDn, F1 to F9 (handed back at once), the
// character that filled the last place, or KEY_NONE for Esc. F10 and Ctrl-C
// ask whether the program is to end.
uint8_t edit_line(char* buffer, int length, int pos, uint8_t attr);
// Search entry mode cuts at edit_cursor instead of trimming.
void tidy_edited_text(char* buffer);
