// The one-line input popup: a prompt box with an answer field edited in it.
#include "ui/popup.h"

#include <cstring>

#include "platform/dos.h"
#include "screen/screen.h"
#include "ui/edit_line.h"
#include "ui/ui_state.h"

uint8_t popup_input(const char* text, char* buffer) {
  int length = static_cast<int>(std::strlen(buffer));
  open_answer_box(text, length);
  int16_t kept_cursor = ui.edit_cursor;
  if (!ui.search_entry_mode) ui.edit_cursor = 0;
  uint8_t key = edit_line(buffer, length, answer_pos(), 0x07);
  tidy_edited_text(buffer);
  ui.edit_cursor = kept_cursor;
  for (char* p = buffer; *p != '\0'; ++p) *p = static_cast<char>(dos_upper(static_cast<uint8_t>(*p)));
  remove_popup();
  return key;
}

