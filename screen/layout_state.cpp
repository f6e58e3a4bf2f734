// Display settings, layout and paint state, the slot table and the cursor
// identity.
#include "screen/layout.h"
#include "screen/screen_state.h"

namespace {

// Every value a fresh program starts with; the reset copies them in again.
struct LayoutState {
  // Layouts exist for 2, 3, 4 and 6 entries a row, but 6 only while by_dir is 1; choose_layout
  // sets 6 back to 4 for the merged list.
  int16_t files_per_row = 4;
  int16_t by_dir = 1;
  int16_t sort_key = 0;
  int16_t show_index = 0;

  int16_t layout_per_row = -1;
  int16_t layout_by_dir = -1;
  int16_t col_width = 19;
  // Null is a valid start: repaint(0) copies both into file_cur and dir_cur, and clamp_paint_start
  // turns null into the first record of each table.
  FileEntry* top_file = nullptr;
  DirEntry* top_dir = nullptr;
  int16_t next_row = 3;
  int16_t force_header = 0;
  FileEntry* first_shown_file = nullptr;
  int32_t first_shown_no = 0;
  int32_t last_shown_no = 0;
  int32_t start_dir_no = 0;

  // While this is null, repaint and next_slot fall back to own_slots. After a paint the filled
  // records run from slot_first up to, but not including, slot_last.
  ScreenSlot* slot_first = nullptr;
  ScreenSlot* slot_last = nullptr;
  ScreenSlot* slot_cur = nullptr;

  int16_t cursor_pos = 0;
  int32_t cur_item_no = 0;
  int16_t cur_on_header = 0;

  // A negative kind makes choose_layout work out a layout even when the settings match, which
  // replaces the width and heading above.
  int16_t layout_kind = -1;
  char heading_text[81] = "";
  SlotHandler file_command_handler = nullptr;
  SlotHandler dir_command_handler = nullptr;
};

LayoutState state;

}  // namespace

int16_t& files_per_row = state.files_per_row;
int16_t& by_dir = state.by_dir;
int16_t& sort_key = state.sort_key;
int16_t& show_index = state.show_index;

int16_t& layout_per_row = state.layout_per_row;
int16_t& layout_by_dir = state.layout_by_dir;
int16_t& col_width = state.col_width;
FileEntry*& top_file = state.top_file;
DirEntry*& top_dir = state.top_dir;
int16_t& next_row = state.next_row;
int16_t& force_header = state.force_header;
FileEntry*& first_shown_file = state.first_shown_file;
int32_t& first_shown_no = state.first_shown_no;
int32_t& last_shown_no = state.last_shown_no;
int32_t& start_dir_no = state.start_dir_no;

ScreenSlot*& slot_first = state.slot_first;
ScreenSlot*& slot_last = state.slot_last;
ScreenSlot*& slot_cur = state.slot_cur;

int16_t& cursor_pos = state.cursor_pos;
int32_t& cur_item_no = state.cur_item_no;
int16_t& cur_on_header = state.cur_on_header;

int16_t& layout_kind = state.layout_kind;
char (&heading_text)[81] = state.heading_text;
SlotHandler& file_command_handler = state.file_command_handler;
SlotHandler& dir_command_handler = state.dir_command_handler;

// Assigns into the same object, so the references above stay bound and every user sees the fresh
// values.
void reset_layout_state() { state = LayoutState{}; }
