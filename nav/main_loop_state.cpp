// State of the main loop shared with the commands.
#include "nav/main_loop.h"

int16_t group_active = 0;

const char alt_macro_keys[kAltMacroCount][4] = {
    "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "q", "w",
    "e",  "r",  "t",  "y",  "u",  "i",  "o",  "p",  "a",  "s",   "d", "f",
    "g",  "h",  "j",  "k",  "l",  "z",  "x",  "c",  "v",  "b",   "n", "m",
};
