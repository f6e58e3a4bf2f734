// State of the submit line.
#include "submit/submit_state.h"

#include "submit/submit_line.h"

namespace {

// Every value a fresh program starts with; the reset copies them in again.
struct SubmitState {
  char dos_prompt[80] = "";
  int16_t submit_pos = 80;
  char submit_cmd[81] = " ";
  char submit_name[81] = "";
  char submit_text[78] = "";
};

SubmitState state;

}  // namespace

char (&dos_prompt)[80] = state.dos_prompt;
int16_t& submit_pos = state.submit_pos;
char (&submit_cmd)[81] = state.submit_cmd;
char (&submit_name)[81] = state.submit_name;
char (&submit_text)[78] = state.submit_text;

void reset_submit_state() { state = SubmitState{}; }
