// What the layer's own programs (the command interpreter above all) ask of
// it beyond the DOS services of platform/dos.h: the 8.3 name forms of a
// directory entry, the file handles and the host descriptor behind one, and
// the drives' places handed to a program started.
#pragma once
#include <string>

// NAME.EXT as the 11 blank-padded bytes of a directory entry; a pattern's
// '*' fills its field with '?'.
void dos_fcb_form(const char* name, char out[11]);
bool dos_fcb_match(const char pattern[11], const char name[11]);

// Handles 0-4 are the standard devices; file handles are kFirstHandle on.
constexpr int kFirstHandle = 5;
constexpr int kHandleCount = 20;
// The host descriptor of a file handle's slot (kFirstHandle on), for the
// interpreter that hands it to a program it starts; -1 out of range.
int dos_handle_host_fd(int handle);

// The current directory of every drive but the current one, as VELK_CWDS
// hands them to a program started here: "D:\\SUB,E:\\X" ("" when all are
// at their roots).
std::string dos_drive_dirs_text();
