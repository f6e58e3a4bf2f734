// The navigation record and its reset.
#include "nav/nav_state.h"

NavState nav;

void reset_nav_state() { nav = NavState{}; }
