// State of the submit line and the current drive's name.
#include "submit/submit_line.h"

char dos_prompt[80] = "";
int16_t submit_pos = 80;
char submit_cmd[81] = " ";
char submit_name[81] = "";
char submit_text[78] = "";
char cur_drive_text[3] = " :";
int16_t cur_drive = 0;
