// The submit line's record and its reset.
#include "submit/submit_state.h"

SubmitState submit;

void reset_submit_state() { submit = SubmitState{}; }
