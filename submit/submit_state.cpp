// State of the submit line, its macros and the command runner.
#include "submit/submit_state.h"

#include "submit/macro_expand.h"
#include "submit/run_command.h"
#include "submit/submit_line.h"

namespace {

// Every value a fresh program starts with; the reset copies them in again.
struct SubmitState {
  char dos_prompt[80] = "";
  int16_t submit_pos = 80;
  char submit_cmd[81] = " ";
  char submit_name[81] = "";
  char submit_text[78] = "";
  char submit_macro[8] = "";
  char* token_next = nullptr;
  char interpreter[kInterpreterBytes] = "";
  int16_t interpreter_state = 0;
};

SubmitState state;

}  // namespace

char (&dos_prompt)[80] = state.dos_prompt;
int16_t& submit_pos = state.submit_pos;
char (&submit_cmd)[81] = state.submit_cmd;
char (&submit_name)[81] = state.submit_name;
char (&submit_text)[78] = state.submit_text;
char (&submit_macro)[8] = state.submit_macro;
char*& token_next = state.token_next;
char (&interpreter)[kInterpreterBytes] = state.interpreter;
int16_t& interpreter_state = state.interpreter_state;

void reset_submit_state() { state = SubmitState{}; }
