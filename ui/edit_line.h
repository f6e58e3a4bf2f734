// The line input editor.
#pragma once
#include <cstdint>

extern int16_t& edit_cursor;
extern int16_t& search_entry_mode;

// The length counts the NUL; Esc returns KEY_NONE.
uint8_t edit_line(char* buffer, int length, int pos, uint8_t attr);
// Search entry mode cuts at edit_cursor instead of trimming.
void tidy_edited_text(char* buffer);
