// State of the submit line.
#include "submit/submit_line.h"

char dos_prompt[80] = "";
int16_t submit_pos = 80;
char submit_cmd[81] = " ";
char submit_name[81] = "";
char submit_text[78] = "";
