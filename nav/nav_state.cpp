// Where the cursor's movements start from, and the state of the main loop
// shared with the commands.
#include "nav/nav_state.h"

#include "nav/cursor.h"
#include "nav/main_loop.h"

namespace {

// Every value a fresh program starts with; the reset copies them in again.
struct NavState {
  int16_t top_pos = 0;
  int16_t list_pos = 0;
  int16_t group_active = 0;
};

NavState state;

}  // namespace

int16_t& top_pos = state.top_pos;
int16_t& list_pos = state.list_pos;
int16_t& group_active = state.group_active;

void reset_nav_state() { state = NavState{}; }
