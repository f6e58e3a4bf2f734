// Copy and Backup: the target prompt (Move uses it too), the copy of one
// file and the question that stops a transfer.
#pragma once
#include <cstdint>

#include "fileops/command_result.h"
#include "fileops/file_request.h"

struct FileEntry;

// What the target prompt came to.
enum class TargetOutcome {
  chosen,     // request->target names the directory (made when it was missing)
  cancelled,  // Esc, nothing typed, or refused with a word to the user
  declined,   // the user would not have a missing directory made
};
// Asks for the target of request (Copy, Backup, Move): fills in its target,
// and its verify flag from /v.
TargetOutcome ask_target(FileRequest* request);

// What one copy came to.
enum class CopyOutcome {
  copied,       // the new file is in place
  kept,         // the user answered N at the overwrite question: nothing changed
  drive_failed_at_lookup,  // the target's drive failed when looked at (told; nothing changed)
  failed,       // not copied, told why (or copied without its attributes)
  cancelled,    // the user stopped it
  drive_failed,  // a drive error broke the transfer (told)
};
// Copies request->entry into request->target; an S at the overwrite
// question clears request->prompting.
CopyOutcome copy_file(FileRequest* request);
// copy_file's outcome for the commands: CMD_DONE (copied, or left alone
// as the user or the drive had it), CMD_CANCELLED, or CMD_FAILED.
CommandResult copy_entry(FileRequest* request);
// The question that stops a running copy (worded for a Group action when
// group is set): true for Y, false for N or Esc.
bool ask_abort_copy(bool group);
// The file's name and extension joined with a period ("Readme.txt"), no
// directory; the period only when there is an extension.
void display_name(const FileEntry* file, char out[13]);
