// The program's services over DOS: the register-image call, the directory
// search over one search area, paths, drive information, making
// directories, the copy/view buffer and drive errors.
#pragma once
#include <cstdint>

#include "platform/dos.h"

struct DirEntry;

// Register image; pointer arguments travel in the fields beside the 16-bit
// registers they stand for (DS:DX, DS:SI, ES:DI). The DS:SI field is not
// called si_ptr: <signal.h> defines that name as a macro.
struct DosRegs {
  uint16_t ax, bx, cx, dx, si, di, ds, es;
  const void* dx_ptr;
  void* si_buf;
  void* di_ptr;
};
uint16_t call_dos(int interrupt_no, DosRegs* regs);

extern DosFindData search_area;
extern int16_t drive_error;  // 255 = none recorded
extern char joined_path[128];
extern uint8_t* copy_buffer;
extern uint32_t copy_buffer_len;

int find_first(DirEntry* dir, const char* pattern);
int find_next(DirEntry* dir);
int set_file_time(int handle, uint16_t date, uint16_t time);
int set_attributes(const char* path, uint8_t attr);
void set_verify(int on);
int read_drive_info(int drive);
const char* drive_error_name();
int report_drive_error(int drive);
// buffer: at least kMaxPathLen + 1 bytes.
char* entry_path(char* buffer);
char* join_path(const char* dir, const char* name, const char* ext);
void tidy_path(char* path);
int directory_exists(const char* path);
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

// Plain file functions: a handle or byte count, or -1 when DOS refused;
// delete and rename give 0 when done.
int file_create(const char* path);
int file_open_read(const char* path);
long file_read(int handle, void* buf, uint32_t n);
long file_write(int handle, const void* buf, uint32_t n);
int file_close(int handle);
int file_delete(const char* path);
int file_rename(const char* from, const char* to);
