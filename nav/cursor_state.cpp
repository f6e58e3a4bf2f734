// Where the highlight cursor stands.
#include "nav/cursor.h"

int16_t cursor_pos = 0;
int16_t top_pos = 0;
int16_t list_pos = 0;
int32_t cur_item_no = 0;
int16_t cur_on_header = 0;
