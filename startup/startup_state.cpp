// The start-up record and its reset.
#include "startup/startup_state.h"

StartupState startup;

void reset_startup_state() { startup = StartupState{}; }
