// The Group menu, the Group file actions (copy, move, erase and backup of
// every tagged file in the order of the file table) and the Group
// directory actions.
#include "fileops/group.h"
#include "fileops/reading.h"

#include "fileops/command_result.h"
#include "fileops/copy.h"
#include "fileops/move_erase.h"
#include "fileops/tags.h"
#include "platform/dos.h"
#include "screen/layout.h"
#include "screen/screen.h"
#include "screen/tag_marks.h"
#include "screen/topline.h"
#include "tables/add_drop.h"
#include "tables/scan.h"
#include "tables/sort.h"
#include "tables/tables.h"
#include "ui/popup.h"
#include "screen/screen_state.h"
#include "tables/tables_state.h"

namespace {

const char kGroupMenu[] =
    "Group menu: \n For files:\n  C - copy\n  M - move\n  E - erase\n  U - untag\n  B - backup\n"
    " For directories:\n  A - add-1 dir\n  I - include  \n  X - xclude";

// The tagged subdirectory entry that names dir in its parent's listing;
// nullptr when there is none.
FileEntry* tagged_entry_of(const DirEntry* dir) {
  for (FileEntry* f = tables.file_first; f < tables.file_end; ++f)
    if (f->tagged && !f->erased && (f->attr & DOS_ATTR_DIR) && subdir_record(f) == dir) return f;
  return nullptr;
}

// Takes a directory's tag away, from its record and its entry together.
void take_dir_tag(DirEntry* dir) {
  dir->flags &= static_cast<uint8_t>(~DIR_TAGGED);
  if (tables.tagged_count > 0) --tables.tagged_count;
  if (FileEntry* f = tagged_entry_of(dir)) f->tagged = 0;
}

// A tagged subdirectory entry whose directory record holds no tag (any
// left over) gives its tag up; those whose directory was not reached keep
// it.
void untag_leftover_entries() {
  for (FileEntry* f = tables.file_first; f < tables.file_end; ++f) {
    if (!f->tagged || f->erased || !(f->attr & DOS_ATTR_DIR)) continue;
    DirEntry* d = subdir_record(f);
    if (d && (d->flags & DIR_TAGGED)) continue;
    f->tagged = 0;
    if (tables.tagged_count > 0) --tables.tagged_count;
  }
}

// The list shows from the top again with a fresh layout, the first
// directory shown kept when it is still listed.
void paint_from_top(int32_t top_dir_no) {
  tables.sorted_by = -1;
  screen.layout_per_row = -1;
  screen.layout_by_dir = -1;
  DirEntry* d = dir_numbered(top_dir_no);
  screen.top_dir = d ? d : tables.dir_first;
  screen.top_file = tables.file_first;
  // The cursor goes to the first entry of the list.
  screen.cur_item_no = 0;
  screen.cur_on_header = screen.by_dir;
  repaint(0);
}

// Re-reads one tagged directory for A or I; add_files' result.
CommandResult reread(DirEntry* d, uint8_t letter) {
  ReadRequest request;
  request.dir = d;
  if (letter == 'I')
    request.include_new = true;
  else
    request.this_dir_only = d->files_found > 0;
  return add_files(request);
}

// The slot that shows the entry numbered file_no, or nullptr.
ScreenSlot* shown_slot(int32_t file_no) {
  for (ScreenSlot* s = screen.slot_first; s != nullptr && s < screen.slot_last; ++s)
    if (s->kind == SLOT_ENTRY_KIND && !(s->flags & (SLOT_HEADER | SLOT_HEADING)) && s->file_no == file_no)
      return s;
  return nullptr;
}

}  // namespace

CommandResult group_files(uint8_t letter) {
  // One request for the whole walk: an S at a question holds for the files
  // after it.
  FileRequest request = file_request(nullptr);
  request.group = true;
  request.backup = letter == 'B';
  if (letter != 'E' && ask_target(&request) != TargetOutcome::chosen) return CMD_DONE;  // the tags stay
  ScreenSlot* const kept_slot = screen.slot_cur;
  CommandResult result = CMD_DONE;
  // Records are counted by place: a squeeze after an erase moves the
  // records behind the handled one down, never those before it.
  size_t at = 0;
  while (tables.file_first + at < tables.file_end && result != CMD_CANCELLED) {
    if (poll_key() == KEY_ESC && ask_abort_copy(true)) {
      show_message("User cancelled");
      break;
    }
    FileEntry* f = tables.file_first + at;
    if (!f->tagged || f->erased) {
      ++at;
      continue;
    }
    if (ScreenSlot* s = shown_slot(f->file_no)) screen.slot_cur = s;
    request.entry = f;
    switch (letter) {
      case 'B':
      case 'C':
        result = copy_entry(&request);
        break;
      case 'M':
        move_file(request);  // a move never stops the walk
        break;
      case 'E': {
        const int32_t handled = f->file_no;
        result = erase_tagged_in_dir(&request);
        compact_files();
        // On with the first record left after the one just handled: the
        // handled one itself when it stayed (answered N), else the record
        // the squeeze moved into its place.
        if (tables.file_first + at < tables.file_end && tables.file_first[at].file_no == handled) ++at;
        continue;
      }
      default:
        break;
    }
    ++at;
  }
  // Files moved out of the listed directories leave the table.
  if (letter == 'M') compact_files();
  screen.slot_cur = kept_slot;
  remove_all_tags(letter == 'E' && result != CMD_CANCELLED ? 0 : 1);
  // Tags kept: the list stays as it is, the count line shows what is left.
  if (tables.tagged_count > 0) show_tag_line();
  return result;
}

CommandResult group_directories(uint8_t letter) {
  const int32_t top_dir_no = (screen.top_dir && screen.top_dir >= tables.dir_first && screen.top_dir < tables.dir_end) ? screen.top_dir->dir_no : 0;
  CommandResult result = CMD_DONE;
  DirEntry* d = tables.dir_first;
  while (d < tables.dir_end) {
    if (!(d->flags & DIR_TAGGED) || (d->flags & DIR_DROPPED)) {
      ++d;
      continue;
    }
    take_dir_tag(d);
    if (letter == 'X') {
      // Dropped records stay in the table, marked, until the sort below.
      drop_asked(d, false, false);
      ++d;
      continue;
    }
    const CommandResult read = reread(d, letter);
    if (read == CMD_FAILED || read == CMD_REFUSED) {
      result = CMD_FAILED;
      break;
    }
    // The re-read may have added and sorted directory records: look again
    // from the second record (the first was looked at already).
    d = tables.dir_first + 1;
  }
  untag_leftover_entries();
  if (letter == 'X') sort_directories();
  paint_from_top(top_dir_no);
  if (result != CMD_DONE) return CMD_FAILED;
  show_message("Action completed");
  return CMD_DONE;
}

CommandResult group_menu(uint8_t) {
  const uint8_t letter = popup_choice(kGroupMenu, "AIXCMEUB");
  switch (letter) {
    case 'C':
    case 'M':
    case 'E':
    case 'B':
      return group_files(letter);
    case 'U':
      remove_all_tags(0);
      return CMD_DONE;
    case 'A':
    case 'I':
    case 'X':
      return group_directories(letter) == CMD_FAILED ? CMD_FAILED : CMD_DONE;
    default:
      return CMD_FAILED;
  }
}
