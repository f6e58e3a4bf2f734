// Start-up state kept for the rest of the run.
#include "startup/startup_state.h"

#include "startup/command_line.h"
#include "startup/startup.h"

namespace {

// Every value a fresh program starts with; the reset copies them in again.
struct StartupState {
  int16_t os_major = 0;
  int16_t floppy_count = 0;
  int32_t start_ticks = 0;
  int16_t verify_default = 0;
  char* terms[24] = {};
  int16_t term_count = 0;
  char opt_letters[16] = "";
  int16_t opt_backup = 0;
  int16_t opt_include = 0;
  int16_t opt_mono = 0;
  int16_t macro_status = 0;
  int16_t typed_term_count = 0;
  int16_t unknown_terms = 0;
};

StartupState state;

}  // namespace

int16_t& os_major = state.os_major;
int16_t& floppy_count = state.floppy_count;
int32_t& start_ticks = state.start_ticks;
int16_t& verify_default = state.verify_default;
char* (&terms)[24] = state.terms;
int16_t& term_count = state.term_count;
char (&opt_letters)[16] = state.opt_letters;
int16_t& opt_backup = state.opt_backup;
int16_t& opt_include = state.opt_include;
int16_t& opt_mono = state.opt_mono;
int16_t& macro_status = state.macro_status;
int16_t& typed_term_count = state.typed_term_count;
int16_t& unknown_terms = state.unknown_terms;

void reset_startup_state() { state = StartupState{}; }
