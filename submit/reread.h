// Reading the directories on the screen again.
#pragma once

// F8: re-reads every directory whose header is on the screen and paints the
// list again, the cursor on the same item (found by name) as before. Quiet
// (while a command line runs): no "Reading disk" message, and floppies are
// left alone.
void refresh_on_screen(bool quiet = false);
