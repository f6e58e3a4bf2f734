// What the DOS side of the platform layer shares between its files: the
// drive table, path resolution, the short-name tables and the one place
// where host errors become DOS results. Not for code above platform/.
#pragma once
#include <limits.h>
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/dos_programs.h"

constexpr int kDriveCount = 26;
constexpr int kCwdMax = 63;  // DOS current directory, without drive and leading backslash

struct DosDrive {
  bool mapped;
  char root[PATH_MAX];  // host directory of the drive's root, no trailing '/' (except "/")
  char label[12];       // volume label, "" when none
  char cwd[kCwdMax + 1];  // current directory in DOS form ("" = root)
};

// Where a host error was met, for the meaning of ENOENT and EEXIST, and of
// the host's refusals to start a program.
enum class ErrAt { last, parent, make_dir, create_new, exec };
// The one mapping from errno to DOS: device errors (and a drive whose root
// is gone or unreadable) call the critical-error hook and give
// DOS_EGENERAL; everything else gives its DOS error code.
int dos_fail(int err, int drive, ErrAt at);
bool drive_root_ready(int drive);

// A DOS path resolved to the host.
struct DosPath {
  int drive;               // 0 = A
  std::string dir;         // host directory that holds the last component
  std::string host;        // full host path of the target (a new lower-case name when missing)
  std::string host_name;   // the target's name in dir ("" for the root)
  std::string dos_dir;     // DOS components of the target's directory, joined by '\'
  char dos_name[13];       // last component as NAME.EXT ("" for the root)
  bool exists;
  bool at_root;            // the path is the drive's root itself
  bool st_known = false;   // st holds the target's lstat, taken by the lookup
  struct stat st;
  bool dir_st_known = false;  // dir_st holds the stat of dir, taken by the walk down
  struct stat dir_st;
};
// The lstat of a resolved target: the one its lookup took, else a new one.
// 0, or -1 with errno set.
int lstat_of(const DosPath& r, struct stat* st);
// Resolves every component but the last, which may be missing. With
// `pattern` the last component is kept as typed (wildcards allowed) and not
// looked up. A missing last component that is the short name of `keep` (a
// resolved source) gets keep's host name. A missing one whose host name
// differs only in case from an entry there resolves to that entry, which
// exists. Returns 0 or a DOS error.
int dos_resolve(const char* path, DosPath* out, bool pattern = false,
                const DosPath* keep = nullptr);
// The two paths of a rename or replace: both resolved, on one drive, no
// root, the first one there. With `keep`, a new target that is under the
// short name of `keep` (a DOS path) gets its host name. 0 or the DOS error.
int dos_resolve_rename(const char* from, const char* to, DosPath* a, DosPath* b,
                       const char* keep = nullptr);
// Creates the file a resolved path names (DOS create, or create new with
// only_new); a new host file is made with `mode` (less the umask). 0 or the
// DOS error.
int dos_create_resolved(const DosPath& r, uint8_t attr, int* handle, bool only_new,
                        mode_t mode = 0666);
// The permission bits of a new file that is to take the place of `target`
// (nullptr: there is none), copied from `source` (nullptr: new output).
mode_t replacement_mode(const struct stat* target, const struct stat* source, mode_t umask);
// Whether the symbolic link at path leads out of the drive that holds it
// (the one whose root is its deepest ancestor), or nowhere: such a link is
// never followed.
bool link_leaves_drive(const char* path);
// Joins a host directory and a name.
std::string host_join(const std::string& dir, const std::string& name);

// DOS name forms.
// Parses one DOS path component into upper-case NAME.EXT (name cut at 8,
// extension at 3, as DOS does); false when it holds an illegal character.
bool dos_component(const char* begin, const char* end, char out[13], bool wildcards);

// The forms of generated short names (short_names.cpp).
struct ShortStem {
  char base[9];  // up to eight legal characters of the host name's base
  char ext[4];   // up to three of its last extension
  char key[11];  // the first six of base, '.', ext: names with one key share a stem
};
ShortStem short_stem(const char* host_name);
// Four hexadecimal digits' worth of the whole host name.
uint16_t short_hash(const char* host_name);
// The n-th candidate (from 1) of a host name's short name: STEM~n.EXT when
// the name is alone with its stem, else the form with its hash digits.
void short_candidate(const char* host_name, const ShortStem& s, bool shared, long n, char out[13]);

// Short names of a host directory (names.cpp).
bool names_valid_83(const char* host_name);
bool names_is_device(const char* name);
// Reads the directory again, keeping every short name handed out. 0 or errno.
int names_refresh(const std::string& dir);
// The host name a DOS name stands for in dir: 0, -1 when there is none, or
// the host's errno when the directory cannot be read. With -1, host_name
// is the host name the DOS name was handed out for when that entry is gone
// (the name stays reserved for it), else "". With found, the entry's lstat
// as the lookup checked it. dir_st, when given, is a stat of dir just taken
// by the caller; it stands in for the lookup's own.
int names_lookup(const std::string& dir, const char* dos_name, std::string* host_name,
                 struct stat* found = nullptr, const struct stat* dir_st = nullptr);
// Forgets every table (a new run).
void names_reset();
// The short name of a host entry of dir.
bool names_short_of(const std::string& dir, const std::string& host_name, char out[13]);
// The entries of dir in byte order of host names, as record numbers of its
// table, and the table's id.
int names_listing(const std::string& dir, std::vector<uint32_t>* order, uint32_t* table);
// The host and short name of record `rec` of dir's table `table`; false
// when that table is gone or the entry was removed through DOS. The names
// stay valid until the table next changes.
bool names_entry(const std::string& dir, uint32_t table, uint32_t rec, const char** host,
                 const char** dos);
// An entry made or renamed through DOS, or removed through DOS. The table
// takes the directory's new time as its own only when the last look at the
// directory since the last such change found the table's time and the new
// time can be this change's; otherwise it is read again when next needed.
// One change is noted once.
void names_note(const std::string& dir, const std::string& host_name, const char* dos_name);
// Without stamp the table does not take the directory's new modification
// time: for a removal that a names_note of the same directory follows.
void names_forget(const std::string& dir, const std::string& host_name, bool stamp = true);
// The whole table of dir moves with a renamed directory.
void names_forget_dir(const std::string& dir);
// On: each directory a lookup passes is looked at once, and again after a
// change through DOS in it, until it is turned off.
void names_hold_dir_stats(bool on);
// A path is about to be resolved: a change made after it in a directory is
// vouched for only by what this resolve's lookups saw of the directory
// (while the directory stats are held, by what the holding's lookups saw).
void names_new_lookups();
// A stat of the directory dir taken just now (the walk of a path through a
// link to it): a look at it, as a lookup's own stat of it is.
void names_looked_at(const std::string& dir, const struct stat& st);
// A host entry of dir whose name differs from host_name at most in case
// (host_name itself first), present on the host: its name and lstat.
// dir_st, a stat of dir taken just now, lets a current table answer alone.
bool names_case_twin(const std::string& dir, const std::string& host_name, std::string* found,
                     struct stat* st, const struct stat* dir_st = nullptr);
// What a DOS name that the table of dir does not reach makes: its host
// name (reserved, when the name was handed out for an entry now gone; the
// host name of keep, a resolved source, when dos is keep's short name and
// no entry of dir has that host name but for case; else dos in lower
// case). True when an entry of that host name but for case is there: host
// then names it and st holds its lstat (never for a reserved name).
bool names_new_entry(const std::string& dir, const char* dos, const std::string& reserved,
                     const DosPath* keep, std::string* host, struct stat* st,
                     const struct stat* dir_st = nullptr);
// Every table as text, to hand to a program started; and such a text merged
// into the tables (names a table holds already stay as they are). False
// when the text is not one of ours.
void names_dump(std::string* out);
bool names_merge(const char* text, size_t size);

// The hand-over of the name tables to started programs (name_handover.cpp).
// Before a start: the tables written into the hand-over file, and the
// variable that names it for the program ("" when there is none).
std::string names_handover_var();
// After a started program has ended: what it handed back is merged.
void names_take_back();
// Once, before the first use of the tables: those handed over by the
// program that started this one.
void names_inherit();
// Forgets what was inherited and handed over (a new run).
void names_handover_reset();

// Attributes and times (dos_attrs.cpp).
// The DOS attribute byte of a host entry (st from lstat; follows links).
uint8_t host_dos_attr(const std::string& path, const std::string& name, const struct stat& lst,
                      struct stat* target, uint64_t* size);
// The same for entry `name` of the directory open as dir_fd, asked for
// relative to it (with AT_FDCWD: by its full host path, `path`).
uint8_t host_dos_attr_at(int dir_fd, const char* name, const char* path,
                         const struct stat& lst, struct stat* target, uint64_t* size);
int attr_set_hsa(const std::string& path, bool is_dir, uint8_t attr, int drive);
// Whether DOS sees the file as read-only: the owner may not write it, or
// its user.DOSATTRIB says read-only (st: the file's stat).
bool host_dos_read_only(const std::string& path, const struct stat& st);
// A file written through DOS needs backing up: its archive bit is set.
void attr_note_written(const std::string& path, int drive);
void dos_pack_time(time_t t, uint16_t* date, uint16_t* time);

// Open files (dos_files.cpp); the handles are in platform/dos_programs.h.
struct OpenFile {
  bool used;
  int fd;
  int drive;
  int mode;          // 0 read, 1 write, 2 read/write
  bool time_set;     // a date and time to keep at close
  struct timespec mtime;
  bool written;
  std::string host;  // host path, for the archive bit after writing
  bool fresh = false;       // made new by this handle: its archive bit is set
  bool time_stale = false;  // written since the date and time were set
  int device = DOS_DEV_NONE;  // a device handle (NUL or CON): no host file, fd unused
  // A file opened for reading: the DOS path it was opened by, what its
  // lookup learnt and the stat of the open file, for a copy made of it.
  std::string opened_as = {};
  DosPath opened = {};
  bool st_known = false;
  struct stat st = {};
};

// Devices (dos_devices.cpp). The directory a device path names, resolved:
// 0 or the DOS error (DOS_ENOPATH when it is not there).
int device_resolve(const char* path, DosPath* r);
// Opens the device a path names, after its
// directory was found: 0 and the handle, or the DOS error.
int device_open(const char* path, int device, int mode, int* handle);
// Reads and writes of a device handle, as dos_read and dos_write.
int device_read(OpenFile* f, void* buf, uint32_t count, uint32_t* done);
int device_write(OpenFile* f, const void* buf, uint32_t count, uint32_t* done);
// The lone entry a search for a device finds.
void device_find_entry(int device, DosFindData* dta);

// Directory searches in progress (dos_find.cpp); the search area names
// one by slot and generation.
constexpr int kSearchSlots = 32;
struct EntryAhead {
  int64_t mtime;
  uint64_t size;
  uint8_t attr;
  uint8_t state;  // 0 not read (ask when taken), 1 read, 2 gone or not matching the pattern
};
struct DirSearch {
  bool used;
  uint32_t generation;
  uint64_t last_use;
  int drive;
  bool root;
  uint8_t mask;
  char pattern[11];
  std::string dir;
  uint32_t table;   // the id of dir's short-name table the order refers to
  std::vector<uint32_t> order;  // its records in search order
  bool single;      // one name looked up: the entry is single_host
  std::string single_host;
  char single_dos[13];
  std::string path;  // room for full host paths of the entries
  // What the host says of entries read ahead: positions ahead_from on in
  // order (ahead_from = -1: none).
  std::vector<EntryAhead> ahead;
  int64_t ahead_from = -1;
};
