// The one way out of a normal run.
#pragma once

// The last screen stays, the prompt line goes, and the time the program was
// active (since start_ticks) is told when it was two minutes or more; DOS's
// exit with code 0.
[[noreturn]] void end_program();
