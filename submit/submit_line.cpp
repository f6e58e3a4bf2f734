// The DOS prompt before the submit line and the line's text.
#include "submit/submit_line.h"

#include <cstring>

#include "fileops/dos_services.h"
#include "platform/dos.h"
#include "screen/topline.h"
#include "tables/tables.h"
#include "ui/popup.h"
#include "ui/sprnt.h"

void update_dos_prompt() {
  cur_drive = (int16_t)current_drive();
  if (read_drive_info(cur_drive) != 0 || !drive_table[cur_drive].cwd) {
    popup_message("Default set for invalid drive");
    dos_exit(1);
  }
  sprnt(dos_prompt, sizeof dos_prompt, "%s>", drive_table[cur_drive].cwd);
  submit_pos = (int16_t)(80 + strlen(dos_prompt));
  cur_drive_text[0] = (char)('A' + cur_drive - 1);
  cur_drive_text[1] = ':';
  cur_drive_text[2] = '\0';
}

void build_submit_line() {
  // The line holds 77 characters: a longer text is cut at its end, never
  // beyond the buffer.
  sprnt(submit_text, sizeof submit_text, "%-15s   %s ", submit_cmd, submit_name);
  // Padded with blanks: the editor takes the whole buffer as the line.
  const size_t n = strlen(submit_text);
  memset(submit_text + n, ' ', sizeof submit_text - 1 - n);
  submit_text[sizeof submit_text - 1] = '\0';
  draw_submit_line();
}
