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
#include "screen/screen_state.h"

void update_dos_prompt() {
  dos.cur_drive = (int16_t)current_drive();
  const DriveRead read = read_drive_info(dos.cur_drive);
  if (read == DriveRead::kDriveError) {
    char text[80];
    popup_message(drive_error_text(text, sizeof text));
    clear_drive_error();
  }
  if (read != DriveRead::kRead || !tables.drive_table[dos.cur_drive].cwd) {
    popup_message("Default set for invalid drive");
    dos_exit(1);
  }
  sprnt(screen.dos_prompt, sizeof screen.dos_prompt, "%s>", tables.drive_table[dos.cur_drive].cwd);
  screen.submit_pos = (int16_t)(80 + strlen(screen.dos_prompt));
  dos.cur_drive_text[0] = (char)('A' + dos.cur_drive - 1);
  dos.cur_drive_text[1] = ':';
  dos.cur_drive_text[2] = '\0';
}

void build_submit_line() {
  // The line holds 77 characters: a longer text is cut at its end, never
  // beyond the buffer.
  sprnt(screen.submit_text, sizeof screen.submit_text, "%-15s   %s ", submit.submit_cmd, submit.submit_name);
  // Padded with blanks: the editor takes the whole buffer as the line.
  const size_t n = strlen(screen.submit_text);
  memset(screen.submit_text + n, ' ', sizeof screen.submit_text - 1 - n);
  screen.submit_text[sizeof screen.submit_text - 1] = '\0';
  draw_submit_line();
}

void take_command_part(const char* text) {
  constexpr size_t kCommandLook = 39;  // places of the submit line that hold the command word
  const size_t look = strnlen(text, kCommandLook);
  size_t i = 0;
  while (i < look && text[i] == ' ') ++i;
  size_t n = 0;
  while (i < look && text[i] != ' ' && n + 1 < sizeof submit.submit_cmd) submit.submit_cmd[n++] = text[i++];
  if (n == 0) submit.submit_cmd[n++] = ' ';
  submit.submit_cmd[n] = '\0';
}
