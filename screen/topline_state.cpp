// State of the prompt line and the message area.
#include "screen/screen_state.h"
#include "screen/topline.h"

namespace {

// Every value a fresh program starts with; the reset copies them in again.
struct ToplineState {
  const char* const* prompt_shown = nullptr;
  const char* const* help_table_next = nullptr;
  int16_t message_shown = 0;
  int message_left = kMessageCol;
};

ToplineState state;

}  // namespace

const char* const*& prompt_shown = state.prompt_shown;
const char* const*& help_table_next = state.help_table_next;
int16_t& message_shown = state.message_shown;
int& message_left = state.message_left;

void reset_topline_state() { state = ToplineState{}; }
