// The reset of the navigation state: the cursor's movement marks and the
// Group switch, as a fresh program has them.
#pragma once

void reset_nav_state();
