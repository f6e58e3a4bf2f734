// The drives and directories of the tables met by path: a drive's record
// read from DOS, the directory record of a path and a typed target
// resolved against the drives' current directories.
#pragma once
#include "dos/dos_services.h"

struct DirEntry;

// Reads a drive's free space and current directory into its drive record
// and counts the drives in use. A drive error met on the way stays
// recorded (kDriveError) for the caller to report.
DriveRead read_drive_info(int drive);

// The directory record whose path is path, letters compared in upper case;
// nullptr when none is listed.
DirEntry* dir_of_path(const char* path);

// What a typed target names: a directory (its full path in out), nothing
// that could be resolved (no drive, a drive that cannot be read: a drive
// error met is left recorded, or a path longer than kMaxPathLen; no part
// of it is taken), or a path that is no directory (yet).
enum class Resolved { kDirectory, kRefused, kNotDirectory };
// out: at least kMaxPathLen + 1 bytes.
Resolved resolve_target(const char* text, char* out);
