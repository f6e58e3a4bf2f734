// State of the prompt line and the message area.
#include "screen/topline.h"

const char* const* prompt_shown = nullptr;
const char* const* help_table_next = nullptr;
int16_t message_shown = 0;
