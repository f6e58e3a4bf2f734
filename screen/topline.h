// The title row, row 1 (prompt text, submit line, message area), the
// heading row, the prompt line of row 24 and the help tables.
#pragma once
#include <cstdint>

#include "screen/cells.h"

extern const char* const help_file[];
extern const char* const help_subdir[];
extern const char* const help_dir[];
extern const char* const help_submit[];

void show_prompt_line();
void show_message(const char* text);  // nullptr clears the area
void draw_submit_line();

// Title row texts: the date as mm-dd-yy (month blank-padded, the year's
// last two digits) and the time as hh:mm:ss (hour blank-padded).
void title_date_text(unsigned year, unsigned month, unsigned day, char out[9]);
void title_time_text(unsigned hour, unsigned minute, unsigned second, char out[9]);
