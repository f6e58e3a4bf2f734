// The reset of the start-up state: what the start-up records for the rest
// of the run, as a fresh program has it.
#pragma once

void reset_startup_state();
