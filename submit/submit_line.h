// The submit line on row 1: the DOS prompt before it, its command part and
// file-name part.
#pragma once
#include <cstdint>

extern char (&dos_prompt)[80];    // "C:\DOS>"
extern int16_t& submit_pos;       // 80 + length of the prompt text
extern char (&submit_cmd)[81];    // command part
extern char (&submit_name)[81];   // file-name part
extern char (&submit_text)[78];   // the line as edited (77 characters)

// Asks DOS for the current drive, reads its information and sets the
// prompt, submit_pos and the services' current drive (cur_drive,
// cur_drive_text); ends the program with "Default set for invalid drive"
// when the drive cannot be read.
void update_dos_prompt();
void build_submit_line();
