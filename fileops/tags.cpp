// Tagging and untagging entries, and removing every tag.
#include "fileops/tags.h"

#include <cstring>

#include "platform/dos.h"
#include "screen/layout.h"
#include "screen/tag_marks.h"
#include "screen/topline.h"
#include "tables/afn.h"
#include "tables/tables.h"
#include "ui/popup.h"
#include "screen/screen_state.h"
#include "tables/tables_state.h"

namespace {

const char kRemoveAllQuestion[] = "Remove all tags?\n  Y - yes\n  N - leave tags";
const char kTagPatternPrompt[] = "Tag files for this directory\n  A - all files shown\n    or wildcard pattern";
// The pattern field starts as this many blanks.
constexpr int kPatternField = 15;

bool is_subdir(const FileEntry* f) { return (f->attr & DOS_ATTR_DIR) != 0; }

// NAME.EXT of an entry as the pattern sees it: the name's places up to its
// end, a period, the extension's (blanks when it has none).
char* entry_name(const FileEntry* f, char out[13]) {
  // Each loop ends at the field's size or at a NUL, so a field filled to its last place needs no
  // terminator. README with TXT gives README.TXT.
  size_t n = 0;
  for (size_t i = 0; i < sizeof f->name && f->name[i]; ++i) out[n++] = f->name[i];
  out[n++] = '.';
  for (size_t i = 0; i < sizeof f->ext && f->ext[i]; ++i) out[n++] = f->ext[i];
  out[n] = '\0';
  return out;
}

// Empty text counts as blank too.
bool only_blanks(const char* text) {
  for (; *text; ++text)
    if (*text != ' ') return false;
  return true;
}

}  // namespace

// Undoes what tag_entry added: the count for either kind of entry, the size for plain files only.
// A subdirectory also loses the tag on its directory record, when subdir_record finds one.
void clear_entry_tag(FileEntry* entry) {
  if (entry == nullptr || !entry->tagged) return;
  if (tables.tagged_count > 0) --tables.tagged_count;
  if (is_subdir(entry)) {
    if (DirEntry* sub = subdir_record(entry)) sub->flags &= static_cast<uint8_t>(~DIR_TAGGED);
  } else {
    // The total stops at 0: taking 8 from 5 leaves 0.
    tables.tagged_kb = tables.tagged_kb >= entry->size_kb ? tables.tagged_kb - entry->size_kb : 0;
  }
  entry->tagged = 0;
  show_tag_mark(entry->file_no, 0);
}

// Entries outside the table, erased or tagged already are passed over, so no entry is counted
// twice. The directory record's flag is not set here; toggle_dir_tag does that before it calls.
void tag_entry(FileEntry* entry) {
  FileEntry* f = entry;
  if (f == nullptr || f < tables.file_first || f >= tables.file_end || f->erased || f->tagged) return;
  ++tables.tagged_count;
  if (!is_subdir(f)) tables.tagged_kb += f->size_kb;
  f->tagged = 1;
  show_tag_mark(f->file_no, 1);
}

void untag_entry(FileEntry* entry) {
  if (entry == nullptr || !entry->tagged) return;
  clear_entry_tag(entry);
  show_message("Untag done");
}

// Only the value 1 asks; with any other value the tags go at once.
void remove_all_tags(int ask) {
  if (ask == 1 && popup_choice(kRemoveAllQuestion, "YN") != 'Y') return;
  // The marks are cleared directly, without clear_entry_tag, because the totals are zeroed below
  // and the whole list is repainted.
  for (FileEntry* f = tables.file_first; f < tables.file_end; ++f) f->tagged = 0;
  for (DirEntry* d = tables.dir_first; d < tables.dir_end; ++d) d->flags &= static_cast<uint8_t>(~DIR_TAGGED);
  for (ScreenSlot* s = screen.slot_first; s != nullptr && s < screen.slot_last; ++s)
    s->flags &= static_cast<uint8_t>(~SLOT_TAG_SHOWN);
  tables.tagged_kb = 0;
  tables.tagged_count = 0;
  repaint(0);
}

void toggle_dir_tag(DirEntry* dir, FileEntry* entry) {
  if (dir->flags & DIR_TAGGED) {
    untag_dir(dir, entry);
    return;
  }
  // Tagging needs a live subdirectory entry to carry the mark, whereas untagging above also works
  // with a null entry.
  if (entry == nullptr || entry->erased || !is_subdir(entry)) return;
  dir->flags |= DIR_TAGGED;
  tag_entry(entry);
  show_tag_line();
}

// The count falls by one on either path: through clear_entry_tag when the entry carries the tag,
// otherwise directly. It never goes below 0.
void untag_dir(DirEntry* dir, FileEntry* entry) {
  if (!(dir->flags & DIR_TAGGED)) return;
  dir->flags &= static_cast<uint8_t>(~DIR_TAGGED);
  if (entry != nullptr && entry->tagged) {
    clear_entry_tag(entry);
  } else if (tables.tagged_count > 0) {
    --tables.tagged_count;
  }
  show_tag_line();
}

void tag_files_of_dir(DirEntry* dir) {
  char text[kPatternField + 1];
  std::memset(text, ' ', kPatternField);
  text[kPatternField] = '\0';
  if (popup_input(kTagPatternPrompt, text) == KEY_NONE) return;
  // Nothing typed: nothing to tag.
  if (only_blanks(text)) return;
  // The comparison is exact: A alone takes every plain file, while A*.* is handled as a pattern.
  const bool all = std::strcmp(text, "A") == 0;
  if (!all) add_afn(text, 1);
  for (FileEntry* f = tables.file_first; f < tables.file_end; ++f) {
    // Subdirectories stay out, since tag_entry alone would leave their directory records unmarked.
    if (f->erased || f->dir_no != dir->dir_no || is_subdir(f)) continue;
    if (!all) {
      char name[13];
      if (!afn_match(entry_name(f, name), 1)) continue;
    }
    tag_entry(f);
  }
  repaint(0);
}
