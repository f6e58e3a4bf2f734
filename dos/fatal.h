// The end of a run that cannot go on: the message, then DOS's exit with
// code 1. Every layer above the DOS services may call it.
#pragma once

[[noreturn]] void fatal(const char* message);
