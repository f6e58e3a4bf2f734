// The one way out of a normal run (F10, Ctrl-C, the editor's termination
// question): the last screen stays, the prompt line goes, and the time the
// program was active is told when it was two minutes or more.
#include "screen/program_end.h"

#include "platform/dos.h"
#include "screen/screen.h"
#include "dos/sprnt.h"
#include "screen/screen_state.h"

// The tick count runs at about 18.2 a second; a minute is counted as 1098.
constexpr int32_t kTicksPerMinute = 1098;
constexpr int32_t kTicksPerSecond = 18;

[[noreturn]] void end_program() {
  // Keys typed ahead belong to this program, not to the shell after it.
  while (poll_key() != 0) {
  }
  screen.clear_attr = 0x07;

  static const char blank_row[kScreenCols + 1] =
      "                                        "
      "                                        ";
  set_cursor(kPromptRow, 0);
  write_at_cursor(blank_row, 0x07);
  set_cursor(kPromptRow, 0);
  show_cursor();

  // A run past midnight gives a negative time (the count restarts at 0):
  // nothing is shown then.
  const int32_t elapsed = tick_count() - screen.start_ticks;
  const int32_t minutes = elapsed / kTicksPerMinute;
  const int32_t seconds = (elapsed % kTicksPerMinute) / kTicksPerSecond;
  if (minutes >= 2) {
    char line[80];
    sprnt(line, sizeof line, "\nVELK 1.4 active for %d minutes, %d seconds.", minutes, seconds);
    dos_write_text(line);
  }
  dos_exit(0);
}
