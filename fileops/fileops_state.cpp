// The file commands' record and its reset.
#include "fileops/fileops_state.h"

FileopsState fileops;

void reset_fileops_state() { fileops = FileopsState{}; }
