// The program's services over DOS: the directory search over one search
// area, paths, drive information, making directories, the copy/view buffer,
// drive errors, the plain file functions and running a program. Each is a
// few lines over the typed calls of platform/dos.h; the services stand
// below the tables, the screen and the commands and include nothing of
// them.
#pragma once
#include <cstdint>

#include "dos/dos_state.h"
#include "platform/dos.h"

struct DirEntry;

// 1 when an entry was found or the device failed the request (a drive
// error is then recorded in drive_error), 0 when there is no (more) entry.
int find_first(DirEntry* dir, const char* pattern);
int find_next(DirEntry* dir);
// Whether the search area holds an entry: false after a search the device
// failed.
bool search_holds_entry();
int set_file_time(int handle, uint16_t date, uint16_t time);
int set_attributes(const char* path, uint8_t attr);
// Clears the given attribute bits of a file as it is on disk now, the
// others left as they are: 1 when done, 0 when DOS refused.
int clear_attributes(const char* path, uint8_t bits);
void set_verify(int on);
// The verify flag DOS holds now: 1 on, 0 off.
int verify_flag();
int read_drive_info(int drive);
const char* drive_error_name();
// The popup that names the recorded drive error (its own file: the one
// service that draws).
int report_drive_error(int drive);
char* join_path(const char* dir, const char* name, const char* ext);
void tidy_path(char* path);
int directory_exists(const char* path);
// The directory record whose path is path, letters compared in upper case;
// nullptr when none is listed.
DirEntry* dir_of_path(const char* path);
// out: at least kMaxPathLen + 1 bytes. A path that would be longer than
// kMaxPathLen characters is refused with -1 (no part of it is taken).
int resolve_target(const char* text, char* out);
int make_directory_path(const char* path);
int make_one_directory(const char* path);
uint32_t size_io_buffer();
void install_critical_hook();
// Takes the hook out again (while the program's memory is given up to a
// command, or at the end).
void remove_critical_hook();

// The current drive as DOS holds it (1 = A), and choosing it: 1 when done,
// 0 when DOS refused.
int current_drive();
int select_drive(int drive);
// The current directory of a drive (0 = current, 1 = A) without drive and
// leading backslash, and changing a drive's current directory: 1 when done,
// 0 when DOS refused.
int current_directory(int drive, char out[64]);
int change_directory(const char* path);

// Plain file functions: a handle or byte count, or -1 when DOS refused;
// close, delete and rename give 0 when done. Counts are 32-bit: the
// copy/view buffer can be larger than a 16-bit request could carry.
int file_create(const char* path);
int file_open_read(const char* path);
long file_read(int handle, void* buf, uint32_t n);
long file_write(int handle, const void* buf, uint32_t n);
// Copies up to n bytes from in to out by the host's own copy: the bytes
// copied (0 at the end of in), -2 when the host offers no such copy here
// (copy through memory instead, from where the positions stand), -1 when
// DOS refused.
long file_copy_range(int in, int out, uint32_t n);
int file_close(int handle);
int file_delete(const char* path);
// The file the user erases (into the trash when that is on): 0, or -1.
int file_erase(const char* path);
int file_rename(const char* from, const char* to);
// A new file that the DOS layer removes again unless it is put in place
// (file_replace) or deleted: a handle, -2 when the name is taken, or -1
// when DOS refused. It is to take the place of `target` with a copy of
// `source`, and has from the start no more permission than that result.
int file_create_temp(const char* path, const char* target, const char* source);
// Puts the complete file `from` in place of `to` in one step: 0 when done.
// A new `to` under the short name of the file `name_of` (the copy's source)
// gets that file's host name.
int file_replace(const char* from, const char* to, const char* name_of = nullptr);
// 1 when the two paths name one host file, 0 when not (or one names
// nothing), -1 when DOS could not tell.
int same_file(const char* a, const char* b);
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
