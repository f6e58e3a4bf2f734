// The directory search, file time, attributes and verify, drive
// information, the current drive and directories, the critical-error hook,
// the plain file functions and running a program, each over one typed call
// of the DOS layer.
#include "dos/dos_services.h"

#include <cstring>

#include "dos/dos_state.h"
#include "dos/sprnt.h"

namespace {

// The DOS layer calls this when a device fails. It only records the code; search and read_drive
// look at it once their own call has returned.
void critical_hook(int code, int /*drive*/) {
  dos.drive_error = static_cast<int16_t>(code & 0xFF);
}

// One search request over the search area, given as the DOS layer's result.
// A code recorded before the request stays recorded for the next check.
template <typename Request>
FindOutcome search(Request request) {
  int16_t pending = dos.drive_error;
  // Cleared so that a code found after the request can only come from the request itself. If code
  // 2 was pending and the request meets no device error, 2 is put back; if the hook runs, the new
  // code replaces it.
  dos.drive_error = kNoDriveError;
  int rc = request();
  bool device_failed = dos.drive_error != kNoDriveError;
  if (!device_failed) dos.drive_error = pending;
  // Tested before the device failure: an entry that was found counts even if the hook ran on the
  // way, and the code then stays recorded.
  if (rc == DOS_OK) return FindOutcome::kFound;
  if (device_failed) {
    // The search area holds no entry for a reader of the directory to take.
    dos.search_area = DosFindData{};
    return FindOutcome::kDeviceFailed;
  }
  return FindOutcome::kNone;
}

}  // namespace

FindOutcome find_first(const char* pattern) {
  // The attribute mask 0xFF leaves no kind of entry out of the search.
  return search([pattern] { return dos_find_first(&dos.search_area, pattern, 0xFF); });
}

FindOutcome find_next() {
  return search([] { return dos_find_next(&dos.search_area); });
}

// Relies on search emptying the area after a device failure, which leaves the name empty.
bool search_holds_entry() { return dos.search_area.name[0] != '\0'; }

bool set_file_time(int handle, uint16_t date, uint16_t time) {
  return dos_set_file_time(handle, date, time) == DOS_OK;
}

bool set_attributes(const char* path, uint8_t attr) { return dos_set_attr(path, attr) == DOS_OK; }

bool clear_attributes(const char* path, uint8_t bits) {
  uint8_t now = 0;
  if (dos_get_attr(path, &now) != DOS_OK) return false;
  constexpr uint8_t kSettable = DOS_ATTR_READONLY | DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM | DOS_ATTR_ARCHIVE;
  // Only the four settable bits are written back; others that were read, such as the directory
  // bit, are dropped. Attributes 0x21 (archive, read-only) with bits 0x01 become 0x20.
  return set_attributes(path, static_cast<uint8_t>(now & kSettable & ~bits));
}

// Only the lowest bit counts, so 2 switches verify off.
void set_verify(int on) { dos_set_verify(on & 1); }

bool verify_flag() { return dos_get_verify(); }

// Drives count from 1 for A. A code still recorded from earlier also gives kDriveError, so it must
// be cleared before the call. out is written only when the result is kRead.
DriveRead read_drive(int drive, DriveInfo* out) {
  if (drive < 1 || drive > 26) return DriveRead::kNoDrive;
  // Free space in 64 bits: a modern disk does not fit DOS's 16-bit counts.
  uint64_t free_bytes = 0, total = 0;
  uint32_t cluster = 0;
  int rc = dos_free_space(static_cast<uint8_t>(drive), &free_bytes, &cluster, &total);
  // Comes before the look at the recorded code, so a drive that does not exist is reported as such
  // even when the hook ran.
  if (rc == DOS_EINVDRV) return DriveRead::kNoDrive;
  if (drive_error_recorded()) return DriveRead::kDriveError;
  if (rc != DOS_OK) return DriveRead::kRefused;

  char dir[64] = "";
  rc = dos_get_cwd(static_cast<uint8_t>(drive), dir);
  if (drive_error_recorded()) return DriveRead::kDriveError;
  if (rc != DOS_OK) return DriveRead::kRefused;
  // Makes sure the copy below ends in a NUL.
  dir[sizeof dir - 1] = '\0';

  // "X:\" and the directory, at most 3 + 63 characters.
  out->free_bytes = free_bytes;
  // Drive 3 gives 'C'.
  out->cwd[0] = static_cast<char>('A' + drive - 1);
  out->cwd[1] = ':';
  out->cwd[2] = '\\';
  std::memcpy(out->cwd + 3, dir, sizeof dir);
  return DriveRead::kRead;
}

const char* drive_error_text(char* out, size_t cap) {
  return sprnt(out, cap, "  %s\n\n Ready drive and retry.", drive_error_name());
}

bool drive_error_recorded() { return dos.drive_error != kNoDriveError; }

void clear_drive_error() { dos.drive_error = kNoDriveError; }

// The default covers any code without a text of its own, so the name means something only while
// drive_error_recorded is true.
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

// Until this is called no device failure is recorded here, and search reports a failed drive as
// kNone.
void install_critical_hook() { dos_set_critical_hook(critical_hook); }

void remove_critical_hook() { dos_set_critical_hook(nullptr); }

// The DOS layer counts drives from 0 here, the callers from 1; select_drive turns the number back.
int current_drive() { return dos_get_drive() + 1; }

bool select_drive(int drive) {
  if (drive < 1 || drive > 26) return false;
  return dos_set_drive(static_cast<uint8_t>(drive - 1)) == DOS_OK;
}

bool current_directory(int drive, char out[64]) {
  // Unlike select_drive this lets 0 through, which in DOS means the current drive.
  if (drive < 0 || drive > 26) return false;
  return dos_get_cwd(static_cast<uint8_t>(drive), out) == DOS_OK;
}

bool change_directory(const char* path) { return dos_chdir(path) == DOS_OK; }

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

// The result may be less than n, as DOS reports a full disk by a short count and not by an error;
// a caller must compare the two.
long file_write(int handle, const void* buf, uint32_t n) {
  uint32_t done = 0;
  return dos_write(handle, buf, n, &done) == DOS_OK ? static_cast<long>(done) : -1;
}

long file_copy_range(int in, int out, uint32_t n) {
  uint32_t done = 0;
  const int rc = dos_copy_range(in, out, n, &done);
  // The layer's answer that it lacks this function is kept apart from a failed copy.
  if (rc == DOS_EINVFN) return kNoHostCopy;
  return rc == DOS_OK ? static_cast<long>(done) : -1;
}

bool file_close(int handle) { return dos_close(handle) == DOS_OK; }

bool file_delete(const char* path) { return dos_delete(path) == DOS_OK; }
bool file_erase(const char* path) { return dos_erase(path) == DOS_OK; }

bool file_rename(const char* from, const char* to) { return dos_rename(from, to) == DOS_OK; }

int file_create_temp(const char* path, const char* target, const char* source) {
  int handle = -1;
  int rc = dos_create_temp_for(path, target, source, 0, &handle);
  // Kept apart from other failures, since another name may still work.
  if (rc == DOS_EEXIST) return kTempNameTaken;
  return rc == DOS_OK ? handle : -1;
}

bool file_replace(const char* from, const char* to, const char* name_of) {
  return dos_replace(from, to, name_of) == DOS_OK;
}

void hold_lookups(bool on) { dos_hold_lookups(on); }

SameFile same_file(const char* a, const char* b) {
  int same = 0;
  // A failed comparison is its own answer, so that a caller does not take it for two different
  // files.
  if (dos_same_file(a, b, &same) != DOS_OK) return SameFile::kUnknown;
  return same ? SameFile::kSame : SameFile::kDifferent;
}

int64_t file_seek(int handle, int64_t offset, int whence) {
  int64_t pos = 0;
  return dos_seek(handle, offset, whence, &pos) == DOS_OK ? pos : -1;
}

// Hands on the DOS error itself, 0 for success, where most calls here return a bool; the program's
// own exit code goes to exit_code.
int run_program(const char* program, const char* tail, int* exit_code) {
  return dos_exec(program, tail, exit_code);
}
