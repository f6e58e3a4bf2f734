// Reading the directories on the screen again (F8, and after a command).
#include "submit/reread.h"

#include "screen/layout.h"
#include "fileops/reading.h"
#include "tables/add_drop.h"
#include "tables/tables.h"
#include "screen/screen_state.h"
#include "submit/submit_state.h"
#include "tables/tables_state.h"

void refresh_on_screen(bool quiet) {
  if (screen.by_dir == 0) {
    repaint(0);
    return;
  }
  remember_positions();
  // The directories whose headers are on the screen, in screen order.
  constexpr int kMaxHeaders = 12;
  int32_t shown[kMaxHeaders];
  int count = 0;
  for (ScreenSlot* s = screen.slot_first; s && s < screen.slot_last && count < kMaxHeaders; ++s)
    if ((s->flags & SLOT_HEADER) && s->own_dir_no != 0) shown[count++] = s->own_dir_no;
  for (int i = 0; i < count; ++i) {
    DirEntry* d = find_dir(shown[i]);
    if (d >= tables.dir_end || d->dir_no != shown[i]) continue;
    // While a command line runs, floppies are left alone.
    if (d->drive <= submit.floppy_count && quiet) continue;
    ReadRequest request;
    request.dir = d;
    request.this_dir_only = true;
    request.quiet = quiet;
    // A full table refuses every re-read alike: told once is enough.
    if (add_files(request) == CMD_REFUSED) break;
  }
  screen.cur_item_no = 0;
  screen.first_shown_no = 0;
  tables.file_cur = restore_positions();
  tables.dir_cur = find_dir(tables.file_cur->dir_no);
  repaint(1);
}
