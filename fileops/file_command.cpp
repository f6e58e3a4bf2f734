// The file command handler: Copy, Backup, Move, Rename, Erase and the tag
// of the file under the cursor.
#include "fileops/file_command.h"

#include "fileops/copy.h"
#include "dos/dos_services.h"
#include "fileops/move_erase.h"
#include "fileops/tags.h"
#include "screen/cursor_entry.h"
#include "screen/layout.h"
#include "screen/tag_marks.h"
#include "tables/tables.h"
#include "screen/screen_state.h"
#include "tables/tables_state.h"

namespace {

void toggle_tag() {
  if (tables.file_cur->tagged)
    untag_entry(tables.file_cur);
  else
    tag_entry(tables.file_cur);
  show_tag_line();
}

}  // namespace

SlotOutcome file_command(uint8_t key) {
  if (!cursor_on_current_file()) return SlotOutcome::stay;
  FileRequest request = file_request(tables.file_cur);
  request.backup = key == 'B';
  if (key == 'C' || key == 'M' || key == 'B') {
    const TargetOutcome chosen = ask_target(&request);
    if (chosen == TargetOutcome::cancelled) return SlotOutcome::cancelled;
    if (chosen != TargetOutcome::chosen) return SlotOutcome::stay;
  }
  SlotOutcome result = SlotOutcome::stay;
  switch (key) {
    case 'B':
    case 'C':
      copy_entry(&request);
      break;
    case 'M':
      move_file(request);
      // A file moved out of the listed directories leaves the table.
      compact_files();
      break;
    case 'R':
      rename_file(request);
      break;
    case 'E': {
      const bool tagged = tables.file_cur->tagged != 0;
      erase_file(&request);
      compact_files();
      // An erased file's tag went with it: the count line follows.
      if (tagged) show_tag_line();
      break;
    }
    case ' ':
      result = SlotOutcome::next;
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
