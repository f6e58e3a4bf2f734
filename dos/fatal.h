// The end of a run that cannot go on: the message, then DOS's exit with
// code 1. Every layer above the DOS services may call it.
#pragma once

[[noreturn]] void fatal(const char* message);
// The end of a run the user is told of as the program tells its messages
// (the teller it installs at its start, dos.end_teller; the plain message
// until then), then DOS's exit with code 1.
[[noreturn]] void fatal_told(const char* message);
