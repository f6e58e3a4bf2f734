// The line input editor.
#pragma once
#include <cstdint>

uint8_t edit_line(char* buffer, int length, int pos, uint8_t attr);
void tidy_edited_text(char* buffer);
