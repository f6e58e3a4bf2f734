// The reset of the screen's state: video state, attribute roles, the screen
// image, the list's settings, layout and slot table, the cursor identity and
// the prompt and message lines, as a fresh program has them.
#pragma once

void reset_screen_state();

// Its parts, one for each state file of the folder.
void reset_video_state();
void reset_layout_state();
void reset_topline_state();
