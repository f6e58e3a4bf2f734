// The file command handler. Stands above the viewer: V hands the entry
// under the cursor to it.
#include "fileops/file_command.h"

#include "fileops/tags.h"
#include "screen/layout.h"
#include "screen/tag_marks.h"
#include "tables/tables.h"
#include "viewer/viewer.h"

namespace {

void toggle_tag() {
  if (file_cur != nullptr && file_cur < file_end && file_cur->tagged)
    untag_entry(file_cur);
  else
    tag_entry();
  show_tag_line();
}

}  // namespace

int file_command(uint8_t key) {
  int result = 0;
  switch (key) {
    case 'V':
      view_file(nullptr);
      repaint(0);
      break;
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
