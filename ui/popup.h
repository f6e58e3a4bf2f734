// Popup windows: a message, a choice, a one-line input and a help box.
#pragma once
#include <cstdint>

#include "ui/popup_box.h"

// The buffer's current length is the field width plus one.
uint8_t popup_input(const char* text, char* buffer);
