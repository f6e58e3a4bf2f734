// The DOS prompt before the submit line and the line's text.
#include "submit/submit_line.h"

#include <cstring>

#include "dos/dos_services.h"
#include "platform/dos.h"
#include "screen/topline.h"
#include "tables/tables.h"
#include "tables/drives.h"
#include "ui/popup.h"
#include "dos/sprnt.h"
#include "submit/submit_state.h"
#include "tables/tables_state.h"
#include "dos/dos_state.h"

void update_dos_prompt() {
  dos.cur_drive = (int16_t)current_drive();
  const DriveRead read = read_drive_info(dos.cur_drive);
  if (read == DriveRead::kDriveError) tell_drive_error(dos.cur_drive);
  if (read != DriveRead::kRead || !tables.drive_table[dos.cur_drive].cwd) {
    popup_message("Default set for invalid drive");
    dos_exit(1);
  }
  sprnt(submit.dos_prompt, sizeof submit.dos_prompt, "%s>", tables.drive_table[dos.cur_drive].cwd);
  submit.submit_pos = (int16_t)(80 + strlen(submit.dos_prompt));
  dos.cur_drive_text[0] = (char)('A' + dos.cur_drive - 1);
  dos.cur_drive_text[1] = ':';
  dos.cur_drive_text[2] = '\0';
}

void build_submit_line() {
  // The line holds 77 characters: a longer text is cut at its end, never
  // beyond the buffer.
  sprnt(submit.submit_text, sizeof submit.submit_text, "%-15s   %s ", submit.submit_cmd, submit.submit_name);
  // Padded with blanks: the editor takes the whole buffer as the line.
  const size_t n = strlen(submit.submit_text);
  memset(submit.submit_text + n, ' ', sizeof submit.submit_text - 1 - n);
  submit.submit_text[sizeof submit.submit_text - 1] = '\0';
  draw_submit_line();
}
