// Move, Rename and Erase: the commands that change a file on disk and keep
// the tables in step, and the bookkeeping they share.
#pragma once
#include <cstdint>

#include "fileops/command_result.h"
#include "fileops/file_request.h"

struct DirEntry;
struct FileEntry;

// What a Move or a Rename came to.
enum class RenameOutcome {
  renamed,       // DOS gave the file its new name; the tables follow
  cancelled,     // Esc at the new name: nothing asked of DOS
  refused,       // told in a popup (another drive, a name in use or not valid, DOS refused)
  drive_failed,  // the drive failed at the target's lookup (nothing said, nothing changed)
};
// Moves request.entry into request.target (chosen by ask_target) by
// renaming it within its drive.
RenameOutcome move_file(const FileRequest& request);
// Asks for a new name and renames request.entry in its directory.
RenameOutcome rename_file(const FileRequest& request);
// What one erase came to.
enum class EraseOutcome {
  erased,    // DOS deleted the file; its entry shows ~erased~
  skipped,   // a subdirectory entry, left alone
  declined,  // the user answered N
  failed,    // DOS refused the delete (told in a popup, the entry kept)
  cancelled,  // Esc at the question
};
// Erases request->entry after the question (unless request->prompting is
// clear; an S answer in a Group action clears it).
EraseOutcome erase_file(FileRequest* request);
// Erases the tagged files of request->entry's directory from that entry
// on: CMD_DONE, or CMD_CANCELLED when the user stopped the group erase.
CommandResult erase_tagged_in_dir(FileRequest* request);
// Stores a typed or fixed name into entry ("READ.ME" becomes the name Read
// and the extension me); unless no_redraw is 1 the entry is drawn again at
// the cursor slot, highlighted.
void set_entry_name(FileEntry* entry, const char* text, int no_redraw);
// Moves one file's size out of (remove = 1) or into (remove = 0) a
// directory's counts and its drive's free space.
void shift_totals(DirEntry* dir, FileEntry* file, int remove);
