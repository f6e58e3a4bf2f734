// The reset of the line editor's lasting state, as a fresh program has it.
#pragma once

void reset_ui_state();
