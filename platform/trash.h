// The user's trash, laid out as the desktops share it: a trash directory
// with files/ (what was trashed) and info/ (a NAME.trashinfo per file with
// its original path and the time it was trashed). The home trash is
// $XDG_DATA_HOME/Trash (~/.local/share/Trash); a file on another file
// system goes to $TOP/.Trash/$UID (when $TOP/.Trash is a sticky directory
// made by the administrator) or $TOP/.Trash-$UID, $TOP being the top of its
// file system, so that it never has to be copied.
#pragma once
#include <cstddef>

// Erased files go to the trash (VELK_TRASH=1 when the program started).
bool trash_enabled();
void set_trash_enabled(bool on);

// Moves the host file at path into the trash; 0, or an errno when it
// could not be trashed (it then stays where it is, and no trace of it is
// left in the trash).
int trash_file(const char* path);

// The percent-encoded form of a path for a .trashinfo (every byte but
// letters, digits, "/" and "-_.!~*'()" as %XX), into out (cap bytes); false
// when it does not fit.
bool trash_encode_path(const char* path, char* out, size_t cap);
