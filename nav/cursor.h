// The highlight cursor: where it stands and what it stands on, its
// movements and the scrolling operations.
#pragma once
#include <cstddef>
#include <cstdint>

void move_highlight(int pos);
// The text and attribute of the item at pos drawn highlighted (on 1) or
// normal (on 0); the text goes to text (cap bytes), the attribute is the
// result. No list entry at pos gives a blinking "?".
uint8_t entry_look(int pos, int on, char* text, size_t cap);
void move_up();
void move_down();
int move_by(int step);
void next_in_column();
void row_start();
void row_end();
void toggle_area();
void scroll_here();
void page_down();
void page_up();
void next_dir_to_top();
void prev_dir_to_top();
void highlight_first_entry();
void cursor_to_submit_line();
