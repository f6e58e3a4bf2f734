// The DOS services' record and its reset.
#include "dos/dos_state.h"

DosState dos;

void reset_dos_state() { dos = DosState{}; }
