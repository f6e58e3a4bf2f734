// Popup windows: a message, a choice, a help box, and the prompt box an
// answer is typed in.
#pragma once
#include <cstdint>

uint8_t popup_message(const char* text);
uint8_t popup_choice(const char* text, const char* letters);
int popup_lines(const char* const* lines);

// A prompt box for text whose answer field is least_width places wide at
// least; answer_pos() is the screen position of that field.
void open_answer_box(const char* text, int least_width);
int answer_pos();
// Puts back what the screen image holds under the open box and returns the
// cursor to the highlight.
void remove_popup();
