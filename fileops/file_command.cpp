// The file command handler. Stands above the viewer: V hands the entry
// under the cursor to it.
#include "fileops/file_command.h"

#include "screen/layout.h"
#include "viewer/viewer.h"

int file_command(uint8_t key) {
  switch (key) {
    case 'V':
      view_file(nullptr);
      repaint(0);
      break;
    default:
      break;
  }
  return 0;
}
