// DOS (interrupt 21h and 24h) as the program sees it. Every path is a DOS
// path (drive letter, colon, backslashes, 8.3 names); the layer maps it to
// the host. Every function that can fail returns 0 when done (carry clear)
// or the DOS error code (carry set); values come back through pointers.
#pragma once
#include <cstddef>
#include <cstdint>

// DOS error codes the layer returns.
enum : int {
  DOS_OK = 0,
  DOS_EINVFN = 0x01,        // invalid function
  DOS_ENOFILE = 0x02,       // file not found
  DOS_ENOPATH = 0x03,       // path not found
  DOS_EMFILE = 0x04,        // too many open files
  DOS_EACCES = 0x05,        // access denied
  DOS_EBADF = 0x06,         // invalid handle
  DOS_ENOMEM = 0x08,        // insufficient memory
  DOS_EBADFMT = 0x0B,       // invalid format (EXEC of a file that is no program)
  DOS_ENOTREADY = 0x15,     // not ready (a printer or serial port that is not there)
  DOS_EINVDRV = 0x0F,       // invalid drive
  DOS_ECURDIR = 0x10,       // attempt to remove the current directory
  DOS_EXDEV = 0x11,         // not same device
  DOS_ENMFILE = 0x12,       // no more files
  DOS_EGENERAL = 0x1F,      // general failure (after a critical error)
  DOS_EDISKFULL = 0x27,     // disk full
  DOS_EEXIST = 0x50,        // file exists (create new)
};

// Critical error codes (interrupt 24h, low byte of DI).
enum : int {
  CRIT_WRITE_PROTECT = 0x00,
  CRIT_NOT_READY = 0x02,
  CRIT_UNKNOWN_MEDIUM = 0x07,
  CRIT_GENERAL = 0x0C,
};

// Attribute bits.
enum : uint8_t {
  DOS_ATTR_READONLY = 0x01,
  DOS_ATTR_HIDDEN = 0x02,
  DOS_ATTR_SYSTEM = 0x04,
  DOS_ATTR_LABEL = 0x08,
  DOS_ATTR_DIR = 0x10,
  DOS_ATTR_ARCHIVE = 0x20,
};

// The 43-byte find-data area of functions 4Eh/4Fh. The reserved bytes hold
// the layer's search state; the high half of a size above 4 GB is kept there
// too (dos_find_size gives the whole 64-bit size).
#pragma pack(push, 1)
struct DosFindData {
  uint8_t reserved[21];
  uint8_t attr;
  uint16_t time;
  uint16_t date;
  uint32_t size;
  char name[13];  // NAME.EXT, upper case, NUL-terminated
};
#pragma pack(pop)
static_assert(sizeof(DosFindData) == 43, "DOS search area is 43 bytes");
uint64_t dos_find_size(const DosFindData* dta);

// 6520h: a character in upper case (the letters a-z; every other byte is
// its own upper case, as in the default country's table).
constexpr char dos_upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
constexpr uint8_t dos_upper(uint8_t c) {
  return (c >= 'a' && c <= 'z') ? static_cast<uint8_t>(c - 'a' + 'A') : c;
}
// A character DOS takes in a file name: a letter, a digit or one of the
// marks !#$%&'()-@^_`{}~.
namespace dos_detail {
struct NameChars {
  bool is[256] = {};
  constexpr NameChars() {
    for (int c = 'A'; c <= 'Z'; ++c) is[c] = is[c - 'A' + 'a'] = true;
    for (int c = '0'; c <= '9'; ++c) is[c] = true;
    for (const char* p = "!#$%&'()-@^_`{}~"; *p; ++p) is[static_cast<unsigned char>(*p)] = true;
  }
};
inline constexpr NameChars kNameChars;
}  // namespace dos_detail
constexpr bool dos_name_char(unsigned char c) { return dos_detail::kNameChars.is[c]; }
// The letters A-Z in lower case; every other byte is its own.
constexpr char dos_lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr uint8_t dos_lower(uint8_t c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<uint8_t>(c - 'A' + 'a') : c;
}

// The character devices every directory holds, as DOS 3.30 has them. NUL
// swallows what is written and reads empty; CON is the terminal the
// process was given (its standard input and output); the printers and
// serial ports are not there: opening one fails with DOS_ENOTREADY. None
// ever becomes a host file.
enum : int {
  DOS_DEV_NONE = 0,
  DOS_DEV_NUL,
  DOS_DEV_CON,
  DOS_DEV_PRN,
  DOS_DEV_AUX,
  DOS_DEV_LPT1,
  DOS_DEV_LPT2,
  DOS_DEV_LPT3,
  DOS_DEV_COM1,
  DOS_DEV_COM2,
  DOS_DEV_COM3,
  DOS_DEV_COM4,
};
// The device the last component of a DOS path names (with or without an
// extension, with or without a closing colon, in any directory), or
// DOS_DEV_NONE: "NUL", "c:\dos\nul.txt" and "LPT1:" are devices.
int dos_device_of(const char* path);
// The device's name ("NUL", "LPT1"); "" for DOS_DEV_NONE.
const char* dos_device_name(int device);
// Whether the device is a printer (PRN, LPT1-3) rather than a serial port.
bool dos_device_is_printer(int device);

// 30h: version, major in the low byte, minor in the high byte (3.30 -> 0x1E03).
uint16_t dos_version();
// 19h / 0Eh: current drive (0 = A).
uint8_t dos_get_drive();
int dos_set_drive(uint8_t drive);
// 54h / 2Eh: verify flag.
int dos_get_verify();
void dos_set_verify(int on);
// 36h: free space (drive 0 = default, 1 = A). DOS_EINVDRV for a letter that
// is not mapped (DOS's AX = 0xFFFF). Sizes are 64-bit; bytes_per_cluster and
// total are given for callers that need them.
int dos_free_space(uint8_t drive, uint64_t* free_bytes, uint32_t* bytes_per_cluster,
                   uint64_t* total_bytes);
// 47h: current directory of a drive (0 = default, 1 = A), without drive and
// leading backslash, into a 64-byte buffer.
int dos_get_cwd(uint8_t drive, char out[64]);
// 3Bh, 39h, 3Ah.
int dos_chdir(const char* path);
int dos_mkdir(const char* path);
int dos_rmdir(const char* path);

// 4Eh / 4Fh over the caller's search area (the DTA of 1Ah). A device name
// in an existing directory is found as one entry of that name (attribute 0,
// size 0), as DOS finds it.
int dos_find_first(DosFindData* dta, const char* pattern, uint8_t attr_mask);
int dos_find_next(DosFindData* dta);

// Handles: 3Ch create (truncates), 5Bh create new (fails if present), 3Dh
// open (mode 0 read, 1 write, 2 read/write), 3Fh, 40h, 42h, 3Eh. A device
// name opens the device (create and create new alike, nothing is made).
int dos_create(const char* path, uint8_t attr, int* handle);
int dos_create_new(const char* path, uint8_t attr, int* handle);
int dos_open(const char* path, int mode, int* handle);
int dos_read(int handle, void* buf, uint32_t count, uint32_t* done);
// A write of 0 bytes truncates the file at the current position, as on DOS.
int dos_write(int handle, const void* buf, uint32_t count, uint32_t* done);
int dos_seek(int handle, int64_t offset, int whence, int64_t* pos);
// Copies up to count bytes from the position of handle in to that of out
// by the host's own copy (a clone where the file system shares blocks, a
// copy on the server of a network drive); *done: the bytes copied, 0 at the
// end of in. DOS_EINVFN when the host offers no such copy between the two
// files, or verify is on (every block is then read back from memory): the
// caller copies through memory from where the positions stand.
int dos_copy_range(int in, int out, uint32_t count, uint32_t* done);
int dos_close(int handle);
// 41h, 56h (a directory may be renamed only within its parent).
int dos_delete(const char* path);
int dos_rename(const char* from, const char* to);
// A file the user erases: deleted as dos_delete, or with VELK_TRASH=1 moved
// into the user's trash instead; where it cannot be trashed it stays, and
// the answer is access denied.
int dos_erase(const char* path);
// A new file that stays temporary until it is put in place: as create new,
// and the layer removes it again if the program ends before dos_replace
// (or dos_delete) took it, also when a signal ends it.
int dos_create_temp(const char* path, uint8_t attr, int* handle);
// The same for a file that is to take the place of `target` (a DOS path
// beside it), made from the start with no more permission than the result
// may have: when target exists, its owner, group and permission bits (as
// writing into it would have kept them); else those of `source` (the file
// being copied; nullptr for new output) less the umask. The owner may
// always write the new file.
int dos_create_temp_for(const char* path, const char* target, const char* source, uint8_t attr,
                        int* handle);
// Puts the file `from` in place of `to` in one step: afterwards `to` is the
// file that was `from` (an existing file `to` is replaced, never left
// half-written); `from` is gone. Both on one drive (else DOS_EXDEV); `to`
// must not be a directory, a device or a drive's root (DOS_EACCES). When
// `to` is new and its name is the short name of the file `name_of` (the
// source of a copy), the new host entry gets that file's host name.
int dos_replace(const char* from, const char* to, const char* name_of = nullptr);
// For the steps of one copy: on, a directory the paths pass through is
// looked at on the host once, and again after each change made in it
// through DOS, instead of at every path; off, at every path again.
void dos_hold_lookups(bool on);
// Whether two DOS paths name the same host file (the same file reached by
// two names, two drives over one folder, or a hard link): *same = 1 or 0.
// A path that names nothing is no file: *same = 0.
int dos_same_file(const char* a, const char* b, int* same);
// 4300h / 4301h. A device in an existing directory has attribute 0.
int dos_get_attr(const char* path, uint8_t* attr);
int dos_set_attr(const char* path, uint8_t attr);
// 5700h / 5701h: packed date and time of an open file.
int dos_get_file_time(int handle, uint16_t* date, uint16_t* time);
int dos_set_file_time(int handle, uint16_t date, uint16_t time);
// 2Ah / 2Ch: today's date and the time of day (local).
void dos_get_date(uint16_t* year, uint8_t* month, uint8_t* day, uint8_t* weekday);
void dos_get_time(uint8_t* hour, uint8_t* minute, uint8_t* second, uint8_t* hundredths);

// 02h / 40h on handle 1: DOS standard output. When it is the terminal the
// text goes through the BIOS teletype; otherwise the bytes go to the file or
// pipe. A "\n" is written as CR LF by dos_write_text.
void dos_write_char(char c);
void dos_write_text(const char* text);
// 07h: read a key without echo (the character; 0 then the scan code for
// extended keys, as DOS gives them).
uint8_t dos_read_key_raw();

// Interrupt 24h: the program's critical-error hook. The layer calls it with
// the critical code and the drive (0 = A) when a request meets a device
// error; the request then fails. Pass nullptr to remove the hook.
using CriticalHook = void (*)(int code, int drive);
void dos_set_critical_hook(CriticalHook hook);

// 4Bh (load and execute) and 4Dh: runs the program at the DOS path
// `program` and waits for it. `tail` is its command tail, handed over as one
// argument exactly as given (none when it is empty); no shell takes part.
// The program runs in the current drive's current directory with the
// environment block's variables (PATH in the host's form) and has the
// terminal meanwhile; Ctrl-C and Ctrl-\ reach it, not the caller. DOS_OK
// and *exit_code = its exit code when it ran (ended by a signal: the kind
// of end in the high byte, 1 for Ctrl-C, 2 for any other), else the DOS
// error that kept it from starting (2 file not found, 3 path not found, 5
// access denied, 8 insufficient memory, 11 invalid format).
int dos_exec(const char* program, const char* tail, int* exit_code);

// The F3 form of EXEC: the process becomes the program at the DOS path
// `program` (the same start as dos_exec: current directory, environment
// block, `tail` as one argument), after the terminal is given back in its
// normal modes; the process then ends with the program's exit code. It
// returns only when the program could not start, with the DOS error (the
// terminal is then taken again).
int dos_exec_replace(const char* program, const char* tail);

// 4Ch: end the process with an exit code; the terminal is given back first.
[[noreturn]] void dos_exit(int code);

// The program's environment block as DOS keeps it: "NAME=value" strings,
// each ended by a NUL, the block ended by an empty string. PATH is given in
// DOS form. The program searches it itself (COMSPEC, PATH).
const char* dos_environment();

// What the host holds under a DOS path (an entry or a drive's root): the
// file a command on that name reaches, for a user who wants to know.
struct DosHostInfo {
  char host[4096];   // its full host path
  char link[1024];   // where a symbolic link leads ("" for no link)
  uint64_t size;     // in bytes (of what a followed link leads to)
  uint32_t mode;     // the host's type and permission bits of the entry itself
  char owner[33];    // user and group names (their numbers when unnamed)
  char group[33];
  uint16_t year;     // the local time of its last change
  uint8_t month, day, hour, minute, second;
  uint8_t attr;      // DOS attributes
};
int dos_host_info(const char* path, DosHostInfo* out);

// The host directory a DOS path stands for ("" when the drive is not
// mapped). For the command interpreter and for tests; the program above the
// platform layer does not need it.
bool dos_host_path(const char* dos_path, char* out, size_t out_size);
