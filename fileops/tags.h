// Tagging: marking plain files and subdirectory entries for a Group action,
// the tag counters that go with the marks, and taking tags away again.
#pragma once
#include <cstdint>

struct FileEntry;
struct DirEntry;

// Tags entry (a plain file or a subdirectory entry); an entry tagged
// already is left alone. A subdirectory entry adds to the count only.
void tag_entry(FileEntry* entry);
// Untags entry when it is tagged and shows "Untag done".
void untag_entry(FileEntry* entry);
// The same without the message: the tag goes with the counts it added, the
// directory record's tag of a subdirectory entry and the mark.
void clear_entry_tag(FileEntry* entry);
// Clears every tag, after the question "Remove all tags?" when ask is 1
// (any answer but Y keeps them), and paints the list again.
void remove_all_tags(int ask);

// The tag of a subdirectory, held by its entry in the parent's listing and
// by its directory record together. T toggles it, U takes it away (no
// message); both draw the tagged-count line.
void toggle_dir_tag(DirEntry* dir, FileEntry* entry);
void untag_dir(DirEntry* dir, FileEntry* entry);

// T on a directory header: asks for "A" or a pattern and tags the matching
// plain files of dir, also those not on the screen; repaints.
void tag_files_of_dir(DirEntry* dir);
