// Display settings, layout and paint state, and the slot table.
#include "screen/layout.h"

int16_t files_per_row = 4;
int16_t by_dir = 1;
int16_t sort_key = 0;
int16_t show_index = 0;

int16_t layout_per_row = -1;
int16_t layout_by_dir = -1;
int16_t col_width = 19;
FileEntry* top_file = nullptr;
DirEntry* top_dir = nullptr;
int16_t next_row = 3;
int16_t force_header = 0;
FileEntry* first_shown_file = nullptr;
int32_t first_shown_no = 0;
int32_t last_shown_no = 0;
int32_t start_dir_no = 0;

ScreenSlot* slot_first = nullptr;
ScreenSlot* slot_last = nullptr;
ScreenSlot* slot_cur = nullptr;

int16_t layout_kind = -1;
char heading_text[81] = "";
SlotHandler file_command_handler = nullptr;
SlotHandler dir_command_handler = nullptr;
