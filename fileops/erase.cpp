// Erase of one file after a question, and of the tagged files of one
// directory for the Group command. An entry leaves the tables only when DOS
// has deleted its file.
#include <cstring>

#include "dos/dos_services.h"
#include "fileops/move_erase.h"
#include "fileops/tags.h"
#include "platform/bios.h"
#include "screen/layout.h"
#include "screen/screen.h"
#include "screen/tag_marks.h"
#include "screen/topline.h"
#include "tables/tables.h"
#include "ui/popup.h"
#include "dos/sprnt.h"
#include "fileops/fileops_state.h"
#include "screen/screen_state.h"
#include "tables/tables_state.h"
#include "dos/dos_state.h"

namespace {

// The slot that shows the entry numbered file_no; nullptr when it is not on
// the screen.
ScreenSlot* shown_slot(int32_t file_no) {
  for (ScreenSlot* s = screen.slot_first; s && s < screen.slot_last; ++s)
    if ((s->flags & (SLOT_FILE | SLOT_DIR)) && !(s->flags & (SLOT_HEADER | SLOT_HEADING)) &&
        s->file_no == file_no)
      return s;
  return nullptr;
}

bool tilde_name(const FileEntry* f) { return f->name[0] == '~'; }

// The first entry painted moves on past the erased one: to the next entry
// of its directory that is still a file, else the first such entry of the
// whole table.
void move_first_shown(const FileEntry* erased) {
  if (screen.first_shown_no != erased->file_no) return;
  for (const FileEntry* f = erased + 1; f < tables.file_end; ++f) {
    if (f->dir_no == erased->dir_no && !f->erased && !tilde_name(f)) {
      screen.first_shown_no = f->file_no;
      return;
    }
  }
  for (const FileEntry* f = tables.file_first; f < tables.file_end; ++f) {
    if (!f->erased && !tilde_name(f)) {
      screen.first_shown_no = f->file_no;
      return;
    }
  }
}

}  // namespace

EraseOutcome erase_file(FileRequest* request) {
  FileEntry* const file = request->entry;
  if (file->attr & DOS_ATTR_DIR) return EraseOutcome::skipped;
  const DirEntry* own = find_dir(file->dir_no);
  char source[kFullNameBytes];
  std::strncpy(source, join_path(own->path, file->name, file->ext), kFullNameBytes - 1);
  source[kFullNameBytes - 1] = '\0';

  char text[kFullNameBytes + 64];
  if (request->prompting) {
    sprnt(text, sizeof text, "Erase:\n %s\n   Y - yes\n   N - no%s", source,
          request->group ? "\n   S - Yes, stop prompting" : "");
    uint8_t answer = popup_choice(text, "YNS");
    if (answer == KEY_NONE) return EraseOutcome::cancelled;
    if (answer == 'N') return EraseOutcome::declined;
    if (answer == 'S') request->prompting = false;
  }

  show_message("Erasing   ");
  if (!file_erase(source)) {
    // A read-only file, one that is gone, a drive that failed: the entry
    // and its tag stay as they are.
    dos.drive_error = kNoDriveError;
    show_message(nullptr);
    sprnt(text, sizeof text, "Erase failed for:\n  %s", source);
    popup_message(text);
    return EraseOutcome::failed;
  }

  ScreenSlot* slot = shown_slot(file->file_no);
  untag_entry(file);
  shift_totals(dir_numbered(file->dir_no), file, 1);
  file->erased = 1;
  if (slot) {
    screen.slot_cur = slot;
    set_entry_name(file, "~erased~", 0);
  } else {
    set_entry_name(file, "~erased.~", 1);
  }
  move_first_shown(file);
  file->date = 0;
  file->time = 0;
  set_size(file, 0);
  show_message("Erase done");
  return EraseOutcome::erased;
}

CommandResult erase_tagged_in_dir(FileRequest* request) {
  FileEntry* const first = request->entry;
  const int32_t dir_no = first->dir_no;
  for (FileEntry* f = first; f < tables.file_end; ++f) {
    if (f->dir_no != dir_no || f->erased) continue;
    if (poll_key() == KEY_ESC &&
        popup_choice("Abort group erase?\n    Y - yes\n    N - no", "YN") == 'Y')
      return CMD_CANCELLED;
    if (!f->tagged) continue;
    request->entry = f;
    if (erase_file(request) == EraseOutcome::cancelled) return CMD_CANCELLED;
    // An erased file's tag went with it: the count line follows at once,
    // before the next question is asked.
    if (!f->tagged) show_tag_line();
  }
  // Each directory of a group erase asks again.
  request->prompting = true;
  return CMD_DONE;
}
