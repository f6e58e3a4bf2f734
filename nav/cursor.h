// The highlight cursor's movements over the items on the screen and the
// scrolling operations (the highlight itself is the screen's).
#pragma once
#include <cstdint>

#include "screen/highlight.h"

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
