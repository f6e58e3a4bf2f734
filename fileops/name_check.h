// Whether a typed name or path is one that DOS takes as it stands: each
// name one 8.3 name of the characters DOS allows, no wildcard, no device.
#pragma once
#include <cstddef>

// One file or directory name: a base of 1 to 8 characters, at most one
// period, an extension of at most 3, only characters DOS allows in a name,
// and no device name (CON, NUL, PRN, AUX, COM1-COM9, LPT1-LPT9, also with an
// extension).
bool valid_dos_name(const char* name, size_t len);
// A full directory path "X:\NAME\NAME...": a drive letter, a colon, a
// backslash, then valid names separated by single backslashes ("X:\" alone
// is a root).
bool valid_dir_path(const char* path);
