// The register-image call over DOS, the directory search, file time,
// attributes and verify, drive information, the drive-error hook and the
// plain file functions.
#include "fileops/dos_services.h"

#include <cstring>

#include "tables/tables.h"
#include "ui/popup.h"
#include "ui/sprnt.h"

// One record serves every search made through find_first and find_next, and each request can
// overwrite it, so copy out what is needed before the next one.
DosFindData search_area;
// critical_hook stores a code here in the middle of a DOS call. It stays until a check puts 255
// back, so code that tests it after a call must also reset it.
int16_t drive_error = 255;
char joined_path[128];
uint8_t* copy_buffer = nullptr;
uint32_t copy_buffer_len = 0;

namespace {

constexpr uint16_t kCarry = 0x0001;

// The disk transfer area that 4Eh and 4Fh fill (set with 1Ah).
DosFindData* transfer_area = &search_area;

// AH carries the function number and AL the subfunction or a byte argument; hi and lo take such a
// pair apart, and word joins it: word(0x43, 1) is 0x4301.
uint8_t hi(uint16_t r) {
  return static_cast<uint8_t>(r >> 8);
}
uint8_t lo(uint16_t r) {
  return static_cast<uint8_t>(r & 0xFF);
}
void set_lo(uint16_t* r, uint8_t v) {
  *r = static_cast<uint16_t>((*r & 0xFF00) | v);
}
uint16_t word(uint8_t high, uint8_t low) {
  return static_cast<uint16_t>(high << 8 | low);
}
const char* text_at(const void* p) {
  return static_cast<const char*>(p);
}

// Result of a request that gives only done or an error code.
uint16_t result(DosRegs* r, int rc) {
  // AX is left untouched on success, so it holds an error code only when the returned flags have
  // carry set.
  if (rc == DOS_OK) return 0;
  r->ax = static_cast<uint16_t>(rc);
  return kCarry;
}

// For calls that answer with a value: AX holds the handle or byte count on success and the error
// code on failure, so test carry before using it.
uint16_t handle_result(DosRegs* r, int rc, int handle) {
  if (rc != DOS_OK) return result(r, rc);
  r->ax = static_cast<uint16_t>(handle);
  return 0;
}

// Only records the code. The drive number is dropped, so whoever finds the code must know which
// drive was being used.
void critical_hook(int code, int /*drive*/) {
  drive_error = static_cast<int16_t>(code & 0xFF);
}

}  // namespace

// Dispatches on AH and returns the flags, of which only carry is ever set. Interrupts other than
// 21h and functions without a case answer DOS_EINVFN.
uint16_t call_dos(int interrupt_no, DosRegs* r) {
  if (interrupt_no != 0x21) return result(r, DOS_EINVFN);
  switch (hi(r->ax)) {
    case 0x02:
      dos_write_char(static_cast<char>(lo(r->dx)));
      return 0;
    case 0x07:
    case 0x08:
      set_lo(&r->ax, dos_read_key_raw());
      return 0;
    case 0x0E:
      dos_set_drive(lo(r->dx));
      set_lo(&r->ax, 26);
      return 0;
    case 0x19:
      set_lo(&r->ax, dos_get_drive());
      return 0;
    case 0x1A:
      // The transfer area is written by later searches.
      transfer_area = static_cast<DosFindData*>(const_cast<void*>(r->dx_ptr));
      return 0;
    case 0x2A: {
      uint16_t year;
      uint8_t month, day, weekday;
      dos_get_date(&year, &month, &day, &weekday);
      r->cx = year;
      // Month goes in the high byte and day in the low one: 25 December is 0x0C19.
      r->dx = word(month, day);
      set_lo(&r->ax, weekday);
      return 0;
    }
    case 0x2C: {
      uint8_t hour, minute, second, hundredths;
      dos_get_time(&hour, &minute, &second, &hundredths);
      r->cx = word(hour, minute);
      r->dx = word(second, hundredths);
      return 0;
    }
    case 0x2E:
      dos_set_verify(lo(r->ax) & 1);
      return 0;
    case 0x30:
      r->ax = dos_version();
      return 0;
    case 0x36: {
      // The register answer: bytes per sector, sectors per cluster and the
      // cluster counts, each clamped to 16 bits. The whole 64-bit figure is
      // had from dos_free_space (read_drive_info uses it).
      uint64_t free_bytes = 0, total = 0;
      uint32_t cluster = 0;
      if (dos_free_space(lo(r->dx), &free_bytes, &cluster, &total) != DOS_OK) {
        // Failure shows only as 0xFFFF in AX with carry clear, so the caller has to test AX here
        // and not the flags.
        r->ax = 0xFFFF;
        return 0;
      }
      // Raising small values, including 0, to 512 keeps the divisions below from dividing by zero.
      if (cluster < 512) cluster = 512;
      uint64_t per_cluster = cluster / 512;
      // 0xFFFF in AX means failure, so a real answer stops at 0xFFFE.
      if (per_cluster > 0xFFFE) per_cluster = 0xFFFE;
      uint64_t bytes_per_cluster = per_cluster * 512;
      // With 4096-byte clusters AX is 8; 1 GiB free makes 262144 clusters, which BX reports as
      // 0xFFFF, or just under 256 MiB.
      uint64_t free_clusters = free_bytes / bytes_per_cluster;
      uint64_t total_clusters = total / bytes_per_cluster;
      r->ax = static_cast<uint16_t>(per_cluster);
      r->bx = static_cast<uint16_t>(free_clusters > 0xFFFF ? 0xFFFF : free_clusters);
      r->cx = 512;
      r->dx = static_cast<uint16_t>(total_clusters > 0xFFFF ? 0xFFFF : total_clusters);
      return 0;
    }
    case 0x39:
      return result(r, dos_mkdir(text_at(r->dx_ptr)));
    case 0x3A:
      return result(r, dos_rmdir(text_at(r->dx_ptr)));
    case 0x3B:
      return result(r, dos_chdir(text_at(r->dx_ptr)));
    case 0x3C: {
      int h = -1;
      int rc = dos_create(text_at(r->dx_ptr), static_cast<uint8_t>(r->cx), &h);
      return handle_result(r, rc, h);
    }
    case 0x3D: {
      int h = -1;
      // The mask keeps the access mode (0 read, 1 write, 2 both) and drops the sharing bits above
      // it.
      int rc = dos_open(text_at(r->dx_ptr), lo(r->ax) & 3, &h);
      return handle_result(r, rc, h);
    }
    case 0x3E:
      return result(r, dos_close(r->bx));
    case 0x3F: {
      uint32_t done = 0;
      // One pointer field serves reading and writing, hence the cast: the buffer passed for 3Fh
      // must really be writable. CX limits a request to 65535 bytes.
      int rc = dos_read(r->bx, const_cast<void*>(r->dx_ptr), r->cx, &done);
      return handle_result(r, rc, static_cast<int>(done));
    }
    case 0x40: {
      uint32_t done = 0;
      int rc = dos_write(r->bx, r->dx_ptr, r->cx, &done);
      return handle_result(r, rc, static_cast<int>(done));
    }
    case 0x41:
      return result(r, dos_delete(text_at(r->dx_ptr)));
    case 0x42: {
      int64_t pos = 0;
      // CX and DX form one signed offset, so CX 0xFFFF with DX 0xFFFE moves back 2 bytes. The
      // answer in DX:AX carries only the low 32 bits of the position.
      int32_t offset = static_cast<int32_t>(static_cast<uint32_t>(r->cx) << 16 | r->dx);
      int rc = dos_seek(r->bx, offset, lo(r->ax), &pos);
      if (rc != DOS_OK) return result(r, rc);
      r->ax = static_cast<uint16_t>(pos & 0xFFFF);
      r->dx = static_cast<uint16_t>((pos >> 16) & 0xFFFF);
      return 0;
    }
    case 0x43: {
      if (lo(r->ax) == 0) {
        uint8_t attr = 0;
        int rc = dos_get_attr(text_at(r->dx_ptr), &attr);
        if (rc == DOS_OK) r->cx = attr;
        return result(r, rc);
      }
      if (lo(r->ax) == 1) return result(r, dos_set_attr(text_at(r->dx_ptr), lo(r->cx)));
      return result(r, DOS_EINVFN);
    }
    case 0x47: {
      char dir[64] = "";
      int rc = dos_get_cwd(lo(r->dx), dir);
      // All 64 bytes are copied whatever the length of the text, so si_buf must have room for 64.
      if (rc == DOS_OK && r->si_buf) std::memcpy(r->si_buf, dir, sizeof dir);
      return result(r, rc);
    }
    case 0x4C:
      dos_exit(lo(r->ax));
    case 0x4E:
      // Searches fill the area named by the last 1Ah request, or search_area when there was none.
      return result(r, dos_find_first(transfer_area, text_at(r->dx_ptr), lo(r->cx)));
    case 0x4F:
      return result(r, dos_find_next(transfer_area));
    case 0x54:
      set_lo(&r->ax, static_cast<uint8_t>(dos_get_verify() ? 1 : 0));
      return 0;
    case 0x56:
      return result(r, dos_rename(text_at(r->dx_ptr), static_cast<const char*>(r->di_ptr)));
    case 0x57: {
      if (lo(r->ax) == 0) {
        uint16_t date = 0, time = 0;
        int rc = dos_get_file_time(r->bx, &date, &time);
        if (rc == DOS_OK) {
          r->cx = time;
          r->dx = date;
        }
        return result(r, rc);
      }
      if (lo(r->ax) == 1) return result(r, dos_set_file_time(r->bx, r->dx, r->cx));
      return result(r, DOS_EINVFN);
    }
    case 0x5B: {
      int h = -1;
      int rc = dos_create_new(text_at(r->dx_ptr), static_cast<uint8_t>(r->cx), &h);
      return handle_result(r, rc, h);
    }
    default:
      return result(r, DOS_EINVFN);
  }
}

namespace {

// Everything but AX starts at zero, pointers included, so callers set just the registers their
// function reads.
DosRegs regs_for(uint8_t function, uint8_t al = 0) {
  DosRegs r{};
  r.ax = word(function, al);
  return r;
}

// One search request over the search area. When it reports no (more)
// entries, the directory counts as read to its end, unless the request met
// a drive error: then its listing was cut short. A code recorded before the
// request stays recorded for the next check.
int search(DirEntry* dir, DosRegs* request) {
  // The transfer area is set before each request, because a direct 1Ah through call_dos may have
  // pointed it elsewhere.
  DosRegs r = regs_for(0x1A);
  r.dx_ptr = &search_area;
  call_dos(0x21, &r);
  // Setting the old code aside shows whether this request itself failed. With 2 pending, a clean
  // request puts 2 back, while a new code replaces it.
  int16_t pending = drive_error;
  drive_error = 255;
  uint16_t flags = call_dos(0x21, request);
  bool device_failed = drive_error != 255;
  if (!device_failed) drive_error = pending;
  if (!(flags & kCarry)) return 1;
  // Any refusal without a drive error ends the listing, even one on the first request; a null dir
  // just skips the mark.
  if (dir && !device_failed) dir->flags &= static_cast<uint8_t>(~DIR_UNREAD);
  return 0;
}

}  // namespace

int find_first(DirEntry* dir, const char* pattern) {
  // All attribute bits are set so that hidden and system files and subdirectories are found as
  // well.
  DosRegs r = regs_for(0x4E);
  r.cx = 0xFF;
  r.dx_ptr = pattern;
  return search(dir, &r);
}

// Continues the search begun by the last find_first; pass the same dir, since its unread mark is
// cleared when the entries run out.
int find_next(DirEntry* dir) {
  DosRegs r = regs_for(0x4F);
  return search(dir, &r);
}

// Returns 1 when done and 0 when refused, as set_attributes does, unlike file_close and its
// neighbours, where 0 means done.
int set_file_time(int handle, uint16_t date, uint16_t time) {
  DosRegs r = regs_for(0x57, 1);
  r.bx = static_cast<uint16_t>(handle);
  r.cx = time;
  r.dx = date;
  return (call_dos(0x21, &r) & kCarry) ? 0 : 1;
}

int set_attributes(const char* path, uint8_t attr) {
  DosRegs r = regs_for(0x43, 1);
  r.cx = attr;
  r.dx_ptr = path;
  return (call_dos(0x21, &r) & kCarry) ? 0 : 1;
}

void set_verify(int on) {
  DosRegs r = regs_for(0x2E, static_cast<uint8_t>(on & 1));
  call_dos(0x21, &r);
}

int read_drive_info(int drive) {
  // Drives count from 1 for A. 0, which DOS takes as the current drive, is refused, and the upper
  // limit keeps the drive_table index in range.
  if (drive < 1 || drive >= kDriveRecords) return 1;
  // Free space in 64 bits straight from the layer: the register answer of
  // 36h cannot hold a modern disk.
  uint64_t free_bytes = 0, total = 0;
  uint32_t cluster = 0;
  int rc = dos_free_space(static_cast<uint8_t>(drive), &free_bytes, &cluster, &total);
  // A drive that does not exist is turned down without a message, so this test comes before the
  // drive-error check, which shows a popup.
  if (rc == DOS_EINVDRV) return 1;
  if (drive_error != 255) {
    report_drive_error(drive);
    drive_error = 255;
    return 1;
  }
  if (rc != DOS_OK) return 1;

  char dir[64] = "";
  DosRegs r = regs_for(0x47);
  r.dx = static_cast<uint16_t>(drive);
  r.si_buf = dir;
  uint16_t flags = call_dos(0x21, &r);
  if (drive_error != 255) {
    report_drive_error(drive);
    drive_error = 255;
    return 1;
  }
  if (flags & kCarry) return 1;
  dir[sizeof dir - 1] = '\0';

  // "X:\" and the directory, at most 3 + 63 characters.
  char cwd[3 + sizeof dir];
  // Drive 3 gives 'C'. DOS returns the directory without a leading backslash, so "WORK" becomes
  // "C:\WORK" and an empty text the root.
  cwd[0] = static_cast<char>('A' + drive - 1);
  cwd[1] = ':';
  cwd[2] = '\\';
  std::memcpy(cwd + 3, dir, sizeof dir);

  // The record changes only after both queries have succeeded; every earlier return leaves the old
  // figures standing.
  DriveEntry& d = drive_table[drive];
  d.drive_no = static_cast<int16_t>(drive);
  d.free_bytes = free_bytes;
  d.cwd = pool_replace(d.cwd, cwd, 1);

  int count = 0;
  const char* before = nullptr;
  // Counts changes of drive letter from one path to the next, so the directories of a drive must
  // lie together: C, C, D gives 2, but C, D, C would give 3. Entries without a path do not break a
  // run.
  for (DirEntry* e = dir_first; e < dir_end; ++e) {
    if (!e->path) continue;
    if (!before || e->path[0] != before[0]) ++count;
    before = e->path;
  }
  drives_in_use = static_cast<int16_t>(count);
  return 0;
}

// Words the code currently in drive_error, so call it before that is reset to 255.
const char* drive_error_name() {
  switch (drive_error) {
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

// Leaves drive_error set; the caller clears it afterwards. The longest text is 50 characters, well
// within the buffer.
int report_drive_error(int /*drive*/) {
  char text[80];
  sprnt(text, sizeof text, "  %s\n\n Ready drive and retry.", drive_error_name());
  popup_message(text);
  return -1;
}

// drive_error is filled only while this hook is in place; without it the checks after DOS calls
// find nothing new.
void install_critical_hook() {
  dos_set_critical_hook(critical_hook);
}

void remove_critical_hook() {
  dos_set_critical_hook(nullptr);
}

// An existing file of that name is emptied. Handles come from the 16-bit AX and are never
// negative, so -1 cannot be mistaken for one.
int file_create(const char* path) {
  DosRegs r = regs_for(0x3C);
  r.cx = 0;
  r.dx_ptr = path;
  return (call_dos(0x21, &r) & kCarry) ? -1 : r.ax;
}

int file_open_read(const char* path) {
  DosRegs r = regs_for(0x3D, 0);
  r.dx_ptr = path;
  return (call_dos(0x21, &r) & kCarry) ? -1 : r.ax;
}

// Reads and writes go straight to the layer: the copy and view buffer can be
// larger than the 16-bit count of 3Fh and 40h.
long file_read(int handle, void* buf, uint32_t n) {
  // A count below n still counts as success, so callers must compare the result with n; -1 alone
  // means an error.
  uint32_t done = 0;
  return dos_read(handle, buf, n, &done) == DOS_OK ? static_cast<long>(done) : -1;
}

long file_write(int handle, const void* buf, uint32_t n) {
  uint32_t done = 0;
  return dos_write(handle, buf, n, &done) == DOS_OK ? static_cast<long>(done) : -1;
}

int file_close(int handle) {
  DosRegs r = regs_for(0x3E);
  r.bx = static_cast<uint16_t>(handle);
  return (call_dos(0x21, &r) & kCarry) ? -1 : 0;
}

int file_delete(const char* path) {
  DosRegs r = regs_for(0x41);
  r.dx_ptr = path;
  return (call_dos(0x21, &r) & kCarry) ? -1 : 0;
}

int file_rename(const char* from, const char* to) {
  DosRegs r = regs_for(0x56);
  r.dx_ptr = from;
  // The cast only satisfies the field's type: 56h reads the new name and does not write to it.
  r.di_ptr = const_cast<char*>(to);
  return (call_dos(0x21, &r) & kCarry) ? -1 : 0;
}
