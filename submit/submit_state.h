// The reset of the submit line's state, as a fresh program has it.
#pragma once

void reset_submit_state();
