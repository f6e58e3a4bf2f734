// The submit line on row 1: the DOS prompt before it, its command part and
// file-name part.
#pragma once
#include <cstdint>

// Asks DOS for the current drive, reads its information and sets the
// prompt, submit_pos and the services' current drive (cur_drive,
// cur_drive_text); ends the program with "Default set for invalid drive"
// when the drive cannot be read.
void update_dos_prompt();
void build_submit_line();
// The first word of the edited submit line (its first 39 places) becomes the
// command part, or a single blank when there is none.
void take_command_part(const char* text);
