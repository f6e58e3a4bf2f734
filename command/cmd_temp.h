// Files written by the interpreter (a copy's target, a redirection's file)
// go to a new name beside their target and take its place only when
// complete; a run that is stopped removes what it left half-written.
#pragma once
#include "command/cmd_paths.h"

struct TempFile {
  int handle;                    // DOS handle of the new file, -1 when closed
  int slot;                      // its place in the list of files to remove on a stop
  char temp[kPathMax + 16];      // DOS path of the new file
  char target[kPathMax + 16];    // DOS path it is to take the place of
};

// Creates the new file beside target, with no more permission than the
// result may have (see dos_create_temp_for; source is the file copied, or
// nullptr for new output). Returns 0 or the DOS error.
int temp_create(const char* target, TempFile* t, const char* source = nullptr);
// Closes the new file and puts it in place of its target. A new target
// under the short name of the file `name_of` (a copy's one source) gets
// that file's host name. 0 or the DOS error (the target is then as it was).
int temp_commit(TempFile* t, const char* name_of = nullptr);
// Closes and removes the new file; the target stays as it was.
void temp_discard(TempFile* t);
// Removes every new file not yet put in place (safe in a signal handler).
void temp_remove_all();
