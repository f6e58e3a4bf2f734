// The directory search, file time, attributes and verify, drive
// information, the current drive and directories, the critical-error hook,
// the plain file functions and running a program, each over one typed call
// of the DOS layer.
#include "dos/dos_services.h"

#include <cstring>

#include "tables/tables.h"
#include "tables/tables_state.h"
#include "dos/dos_state.h"

namespace {

void critical_hook(int code, int /*drive*/) {
  dos.drive_error = static_cast<int16_t>(code & 0xFF);
}

// One search request over the search area, given as the DOS layer's result.
// When it reports no (more) entries, the directory counts as read to its
// end, unless the request met a drive error: then its listing was cut
// short. A code recorded before the request stays recorded for the next
// check.
template <typename Request>
int search(DirEntry* dir, Request request) {
  int16_t pending = dos.drive_error;
  dos.drive_error = 255;
  int rc = request();
  bool device_failed = dos.drive_error != 255;
  if (!device_failed) dos.drive_error = pending;
  if (rc == DOS_OK) return 1;
  if (device_failed) {
    // The device failed the request: it counts as a hit, so that the
    // checks after a lookup see the recorded error, and the search area
    // holds no entry for a reader of the directory to take.
    dos.search_area = DosFindData{};
    return 1;
  }
  if (dir) dir->flags &= static_cast<uint8_t>(~DIR_UNREAD);
  return 0;
}

// A drive error met by the request just made: reported and cleared.
bool drive_error_met(int drive) {
  if (dos.drive_error == 255) return false;
  report_drive_error(drive);
  dos.drive_error = 255;
  return true;
}

}  // namespace

int find_first(DirEntry* dir, const char* pattern) {
  return search(dir, [pattern] { return dos_find_first(&dos.search_area, pattern, 0xFF); });
}

int find_next(DirEntry* dir) {
  return search(dir, [] { return dos_find_next(&dos.search_area); });
}

bool search_holds_entry() { return dos.search_area.name[0] != '\0'; }

int set_file_time(int handle, uint16_t date, uint16_t time) {
  return dos_set_file_time(handle, date, time) == DOS_OK ? 1 : 0;
}

int set_attributes(const char* path, uint8_t attr) {
  return dos_set_attr(path, attr) == DOS_OK ? 1 : 0;
}

int clear_attributes(const char* path, uint8_t bits) {
  uint8_t now = 0;
  if (dos_get_attr(path, &now) != DOS_OK) return 0;
  constexpr uint8_t kSettable = DOS_ATTR_READONLY | DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM | DOS_ATTR_ARCHIVE;
  return set_attributes(path, static_cast<uint8_t>(now & kSettable & ~bits));
}

void set_verify(int on) { dos_set_verify(on & 1); }

int verify_flag() { return dos_get_verify() ? 1 : 0; }

int read_drive_info(int drive) {
  if (drive < 1 || drive >= kDriveRecords) return 1;
  // Free space in 64 bits: a modern disk does not fit DOS's 16-bit counts.
  uint64_t free_bytes = 0, total = 0;
  uint32_t cluster = 0;
  int rc = dos_free_space(static_cast<uint8_t>(drive), &free_bytes, &cluster, &total);
  if (rc == DOS_EINVDRV) return 1;
  if (drive_error_met(drive) || rc != DOS_OK) return 1;

  char dir[64] = "";
  rc = dos_get_cwd(static_cast<uint8_t>(drive), dir);
  if (drive_error_met(drive) || rc != DOS_OK) return 1;
  dir[sizeof dir - 1] = '\0';

  // "X:\" and the directory, at most 3 + 63 characters.
  char cwd[3 + sizeof dir];
  cwd[0] = static_cast<char>('A' + drive - 1);
  cwd[1] = ':';
  cwd[2] = '\\';
  std::memcpy(cwd + 3, dir, sizeof dir);

  DriveEntry& d = tables.drive_table[drive];
  d.drive_no = static_cast<int16_t>(drive);
  d.free_bytes = free_bytes;
  d.cwd = pool_replace(d.cwd, cwd, 1);

  int count = 0;
  const char* before = nullptr;
  for (DirEntry* e = tables.dir_first; e < tables.dir_end; ++e) {
    if (!e->path) continue;
    if (!before || e->path[0] != before[0]) ++count;
    before = e->path;
  }
  tables.drives_in_use = static_cast<int16_t>(count);
  return 0;
}

const char* drive_error_name() {
  switch (dos.drive_error) {
    case CRIT_WRITE_PROTECT:
      return "Write Protected";
    case CRIT_NOT_READY:
      return "Drive Not Ready";
    case CRIT_UNKNOWN_MEDIUM:
      return "Unformatted Diskette  ?";
    default:
      return "Diskette Error";
  }
}

void install_critical_hook() { dos_set_critical_hook(critical_hook); }

void remove_critical_hook() { dos_set_critical_hook(nullptr); }

int current_drive() { return dos_get_drive() + 1; }

int select_drive(int drive) {
  if (drive < 1 || drive > 26) return 0;
  return dos_set_drive(static_cast<uint8_t>(drive - 1)) == DOS_OK ? 1 : 0;
}

int current_directory(int drive, char out[64]) {
  if (drive < 0 || drive > 26) return 0;
  return dos_get_cwd(static_cast<uint8_t>(drive), out) == DOS_OK ? 1 : 0;
}

int change_directory(const char* path) { return dos_chdir(path) == DOS_OK ? 1 : 0; }

int file_create(const char* path) {
  int handle = -1;
  return dos_create(path, 0, &handle) == DOS_OK ? handle : -1;
}

int file_open_read(const char* path) {
  int handle = -1;
  return dos_open(path, 0, &handle) == DOS_OK ? handle : -1;
}

long file_read(int handle, void* buf, uint32_t n) {
  uint32_t done = 0;
  return dos_read(handle, buf, n, &done) == DOS_OK ? static_cast<long>(done) : -1;
}

long file_write(int handle, const void* buf, uint32_t n) {
  uint32_t done = 0;
  return dos_write(handle, buf, n, &done) == DOS_OK ? static_cast<long>(done) : -1;
}

long file_copy_range(int in, int out, uint32_t n) {
  uint32_t done = 0;
  const int rc = dos_copy_range(in, out, n, &done);
  if (rc == DOS_EINVFN) return -2;
  return rc == DOS_OK ? static_cast<long>(done) : -1;
}

int file_close(int handle) { return dos_close(handle) == DOS_OK ? 0 : -1; }

int file_delete(const char* path) { return dos_delete(path) == DOS_OK ? 0 : -1; }
int file_erase(const char* path) { return dos_erase(path) == DOS_OK ? 0 : -1; }

int file_rename(const char* from, const char* to) {
  return dos_rename(from, to) == DOS_OK ? 0 : -1;
}

int file_create_temp(const char* path, const char* target, const char* source) {
  int handle = -1;
  int rc = dos_create_temp_for(path, target, source, 0, &handle);
  if (rc == DOS_EEXIST) return -2;
  return rc == DOS_OK ? handle : -1;
}

int file_replace(const char* from, const char* to, const char* name_of) {
  return dos_replace(from, to, name_of) == DOS_OK ? 0 : -1;
}

void hold_lookups(bool on) { dos_hold_lookups(on); }

int same_file(const char* a, const char* b) {
  int same = 0;
  if (dos_same_file(a, b, &same) != DOS_OK) return -1;
  return same ? 1 : 0;
}

int64_t file_seek(int handle, int64_t offset, int whence) {
  int64_t pos = 0;
  return dos_seek(handle, offset, whence, &pos) == DOS_OK ? pos : -1;
}

int run_program(const char* program, const char* tail, int* exit_code) {
  return dos_exec(program, tail, exit_code);
}
