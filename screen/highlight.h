// The highlight cursor on the screen: which item it stands on, how that
// item looks highlighted, and moving the highlight to a position.
#pragma once
#include <cstddef>
#include <cstdint>

#include "screen/slots.h"

// The first slot after the fixed rows, or slot_last.
ScreenSlot* first_movable_slot();
// Moves the highlight to the item at pos (a list item or the top area):
// the item left is drawn normal again, the new one highlighted, its prompt
// line shown, and the cursor identity set to it.
void move_highlight(int pos);
// The text and attribute of the item at pos drawn highlighted (on 1) or
// normal (on 0); the text goes to text (cap bytes), the attribute is the
// result. No list entry at pos gives a blinking "?".
uint8_t entry_look(int pos, int on, char* text, size_t cap);
// The highlight onto the submit line.
void cursor_to_submit_line();
// Whether the cursor's slot is the submit line's (on row 1).
bool cursor_on_submit_line();
