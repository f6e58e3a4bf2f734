// The file command handler: View, Copy, Backup, Move, Rename, Erase and the
// tag of the file under the cursor. Stands above the viewer and the file
// operations.
#include "fileops/file_command.h"

#include "fileops/copy.h"
#include "dos/dos_services.h"
#include "fileops/move_erase.h"
#include "fileops/tags.h"
#include "screen/layout.h"
#include "screen/tag_marks.h"
#include "startup/startup.h"
#include "tables/tables.h"
#include "viewer/viewer.h"
#include "fileops/fileops_state.h"
#include "screen/screen_state.h"
#include "startup/startup_state.h"
#include "tables/tables_state.h"

namespace {

void toggle_tag() {
  if (tables.file_cur->tagged)
    untag_entry(tables.file_cur);
  else
    tag_entry();
  show_tag_line();
}

}  // namespace

int file_command(uint8_t key) {
  // An entry erased or moved out of the list keeps its slot until the next
  // paint; no letter acts on whatever record took its place.
  if (!screen.slot_cur || tables.file_cur >= tables.file_end || tables.file_cur->file_no != screen.slot_cur->file_no) return 0;
  fileops.prompting = 1;
  fileops.verify_now = startup.verify_default;
  fileops.backup_mode = 0;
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
      fileops.backup_mode = 1;
      [[fallthrough]];
    case 'C':
      if (copy_entry(tables.file_cur) == 0) fileops.backup_mode = 0;
      break;
    case 'M':
      move_file(tables.file_cur);
      // A file moved out of the listed directories leaves the table.
      compact_files();
      break;
    case 'R':
      rename_file(tables.file_cur);
      break;
    case 'E': {
      const bool tagged = tables.file_cur->tagged != 0;
      erase_file(tables.file_cur);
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
