// The file command handler: View, Copy, Backup, Move, Rename, Erase and the
// tag of the file under the cursor. Stands above the viewer and the file
// operations.
#include "fileops/file_command.h"

#include "fileops/copy.h"
#include "fileops/dos_services.h"
#include "fileops/move_erase.h"
#include "fileops/tags.h"
#include "screen/layout.h"
#include "screen/tag_marks.h"
#include "startup/startup.h"
#include "tables/tables.h"
#include "viewer/viewer.h"

namespace {

void toggle_tag() {
  if (file_cur->tagged)
    untag_entry(file_cur);
  else
    tag_entry();
  show_tag_line();
}

}  // namespace

int file_command(uint8_t key) {
  // An entry erased or moved out of the list keeps its slot until the next
  // paint; no letter acts on whatever record took its place.
  if (!slot_cur || file_cur >= file_end || file_cur->file_no != slot_cur->file_no) return 0;
  prompting = 1;
  verify_now = verify_default;
  backup_mode = 0;
  if (key == 'C' || key == 'M' || key == 'B') {
    int chosen = ask_target();
    if (chosen == -1) return 0xFF;
    if (chosen < 0) return 0;
  }
  int result = 0;
  switch (key) {
    case 'V':
      view_file(nullptr);
      repaint(0);
      break;
    case 'B':
      backup_mode = 1;
      [[fallthrough]];
    case 'C':
      if (copy_entry(file_cur) == 0) backup_mode = 0;
      break;
    case 'M':
      move_file(file_cur);
      // A file moved out of the listed directories leaves the table.
      compact_files();
      break;
    case 'R':
      rename_file(file_cur);
      break;
    case 'E': {
      const bool tagged = file_cur->tagged != 0;
      erase_file(file_cur);
      compact_files();
      // An erased file's tag went with it: the count line follows.
      if (tagged) show_tag_line();
      break;
    }
    case ' ':
      result = 1;
      toggle_tag();
      break;
    case 'T':
    case 'U':
      toggle_tag();
      break;
    default:
      break;
  }
  return result;
}
