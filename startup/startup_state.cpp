// Start-up state kept for the rest of the run.
#include "startup/startup.h"

int16_t os_major = 0;
int16_t floppy_count = 0;
int32_t start_ticks = 0;
int16_t verify_default = 0;
char* terms[24] = {};
int16_t term_count = 0;
char opt_letters[16] = "";
int16_t opt_backup = 0;
int16_t opt_include = 0;
int16_t opt_mono = 0;
int16_t macro_status = 0;
