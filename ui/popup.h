// Popup windows: a message, a choice, a one-line input and a help box.
#pragma once
#include <cstdint>

uint8_t popup_message(const char* text);
uint8_t popup_choice(const char* text, const char* letters);
// The buffer's current length is the field width plus one.
uint8_t popup_input(const char* text, char* buffer);
int popup_lines(const char* const* lines);
