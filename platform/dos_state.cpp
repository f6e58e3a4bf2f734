// Global state of the DOS side of the platform layer.
#include "platform/dos_internal.h"

DosDrive dos_drives[kDriveCount];
int dos_cur_drive = 2;  // C:
int dos_verify_on = 0;
CriticalHook dos_critical_hook = nullptr;
uint16_t dos_version_word = 0x1E03;  // 3.30
OpenFile dos_files[kHandleCount];
DirSearch dos_searches[kSearchSlots];
