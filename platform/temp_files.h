// Files the DOS layer has made as "temporary until put in place": a copy
// being written beside its target. They are removed when the program ends
// in any way before they were put in place, also by a fatal signal, so no
// half-written file is ever left behind.
#pragma once

// Notes a host path as temporary; false when every place is taken (the
// caller then must not make the file).
bool temp_files_add(const char* host_path);
// The file was put in place or deleted: it is no longer temporary.
void temp_files_drop(const char* host_path);
// Removes every file still noted (async-signal-safe: for the fatal-signal
// path and the program's end).
void temp_files_remove_all();
