// The program's services over DOS: the directory search over one search
// area, paths, drive information, making a directory, the recorded drive
// error, the plain file functions and running a program. Each is a few
// lines over the typed calls of platform/dos.h and works on paths,
// DosFindData and DOS codes; the services stand below the tables, the
// screen and the commands and include nothing of them.
#pragma once
#include <cstddef>
#include <cstdint>

#include "dos/dos_state.h"
#include "platform/dos.h"

// The longest path the program holds (a directory's path, a target).
constexpr int kMaxPathLen = 74;

// What a search request found: an entry (in the search area), no (more)
// entry, or a device that failed the request (a drive error is then
// recorded in drive_error and the search area holds no entry).
enum class FindOutcome { kNone, kFound, kDeviceFailed };
FindOutcome find_first(const char* pattern);
FindOutcome find_next();
// Whether the search area holds an entry: false after a search the device
// failed.
bool search_holds_entry();
// True when DOS set the time, the attributes.
bool set_file_time(int handle, uint16_t date, uint16_t time);
bool set_attributes(const char* path, uint8_t attr);
// Clears the given attribute bits of a file as it is on disk now, the
// others left as they are: true when done, false when DOS refused.
bool clear_attributes(const char* path, uint8_t bits);
void set_verify(int on);
// The verify flag DOS holds now.
bool verify_flag();

// A drive's free space and current directory, "X:\" and the directory.
struct DriveInfo {
  uint64_t free_bytes = 0;
  char cwd[3 + 64] = "";
};
// What reading a drive came to: read, no such drive (or a number out of
// range), a drive error recorded on the way (still recorded, for the caller
// to report), or DOS refused.
enum class DriveRead { kRead, kNoDrive, kDriveError, kRefused };
DriveRead read_drive(int drive, DriveInfo* out);
// Whether a drive error is recorded, and forgetting it.
bool drive_error_recorded();
void clear_drive_error();
const char* drive_error_name();
// The text the recorded drive error is told with (out holds cap bytes).
const char* drive_error_text(char* out, size_t cap);
char* join_path(const char* dir, const char* name, const char* ext);
void tidy_path(char* path);
// Blanks, doubled backslashes and trailing blanks, periods and backslashes
// out of a path of any length (tidy_path also cuts it to kMaxPathLen).
void squeeze_full_path(char* path);
// Drive number (1 = A) of a path with a drive letter, else the current
// drive; 0 when the letter is no drive letter.
int path_drive(const char* path);
// Appends text to buf (cap bytes, *len used) and keeps it terminated; false
// when it did not fit.
bool append_text(char* buf, size_t cap, size_t* len, const char* text);
bool directory_exists(const char* path);
// Makes one directory: DOS_OK, or DOS's code (DOS_EACCES when the name is
// taken, DOS_ENOPATH when a parent is missing).
int make_directory(const char* path);
void install_critical_hook();
// Takes the hook out again (while the program's memory is given up to a
// command, or at the end).
void remove_critical_hook();

// The current drive as DOS holds it (1 = A), and choosing it: true when
// done, false when DOS refused.
int current_drive();
bool select_drive(int drive);
// The current directory of a drive (0 = current, 1 = A) without drive and
// leading backslash, and changing a drive's current directory: true when
// done, false when DOS refused.
bool current_directory(int drive, char out[64]);
bool change_directory(const char* path);

// Plain file functions: a handle or byte count, or -1 when DOS refused;
// close, delete and rename give true when done. Counts are 32-bit: the
// copy/view buffer can be larger than a 16-bit request could carry.
int file_create(const char* path);
int file_open_read(const char* path);
long file_read(int handle, void* buf, uint32_t n);
long file_write(int handle, const void* buf, uint32_t n);
// Copies up to n bytes from in to out by the host's own copy: the bytes
// copied (0 at the end of in), kNoHostCopy when the host offers no such
// copy here (copy through memory instead, from where the positions stand),
// -1 when DOS refused.
constexpr long kNoHostCopy = -2;
long file_copy_range(int in, int out, uint32_t n);
bool file_close(int handle);
bool file_delete(const char* path);
// The file the user erases (into the trash when that is on).
bool file_erase(const char* path);
bool file_rename(const char* from, const char* to);
// A new file that the DOS layer removes again unless it is put in place
// (file_replace) or deleted: a handle, kTempNameTaken when the name is
// taken, or -1 when DOS refused. It is to take the place of `target` with
// a copy of `source`, and has from the start no more permission than that
// result.
constexpr int kTempNameTaken = -2;
int file_create_temp(const char* path, const char* target, const char* source);
// Puts the complete file `from` in place of `to` in one step: true when
// done. A new `to` under the short name of the file `name_of` (the copy's
// source) gets that file's host name.
bool file_replace(const char* from, const char* to, const char* name_of = nullptr);
// Whether the two paths name one host file (kDifferent also when one names
// nothing), or DOS could not tell.
enum class SameFile { kDifferent, kSame, kUnknown };
SameFile same_file(const char* a, const char* b);
// The directories one copy's paths pass through are looked at once, and
// again after each change in them, while held (dos_hold_lookups).
void hold_lookups(bool on);
// Moves the file position (whence 0 from the start, 1 from here, 2 from the
// end); the new position in 64 bits, or -1 when DOS refused.
int64_t file_seek(int handle, int64_t offset, int whence);

// Runs a program (a DOS path) with a command tail and waits for it: 0 and
// its exit code (a program ended from outside has the kind of its end in
// the high byte, 1 for Ctrl-C), or DOS's error code when it did not start.
int run_program(const char* program, const char* tail, int* exit_code);
