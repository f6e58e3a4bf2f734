// The handler of plain file entries: V to the viewer, every other letter
// to the file commands.
#include "nav/file_keys.h"

#include "fileops/file_command.h"
#include "screen/cursor_entry.h"
#include "screen/layout.h"
#include "viewer/viewer.h"

SlotOutcome file_key(uint8_t key) {
  if (key != 'V') return file_command(key);
  if (!cursor_on_current_file()) return SlotOutcome::stay;
  view_file(nullptr);
  repaint(0);
  return SlotOutcome::stay;
}
