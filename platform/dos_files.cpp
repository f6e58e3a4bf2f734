// File handles, delete, rename, attributes, file times, the verify flag and
// make / remove directory.
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include "platform/dos_internal.h"
#include "platform/host.h"
#include "platform/platform_state.h"
#include "platform/temp_files.h"
#include "platform/trash.h"

namespace {

// What a resolved, existing target is on the host.
enum class Kind { file, dir, other };
// Sets of kinds: what an operation takes.
constexpr uint8_t kind_bit(Kind k) { return static_cast<uint8_t>(1u << static_cast<int>(k)); }
constexpr uint8_t kFileOnly = kind_bit(Kind::file);
constexpr uint8_t kDirOnly = kind_bit(Kind::dir);
constexpr uint8_t kNotDir = kind_bit(Kind::file) | kind_bit(Kind::other);
constexpr uint8_t kFileOrDir = kind_bit(Kind::file) | kind_bit(Kind::dir);
constexpr uint8_t kAnyKind = kFileOrDir | kind_bit(Kind::other);

int kind_of(const DosPath& r, Kind* kind, struct stat* st) {
  struct stat lst;
  if (lstat_of(r, &lst) != 0) return dos_fail(errno, r.drive, ErrAt::last);
  *st = lst;
  if (S_ISLNK(lst.st_mode) &&
      (link_leaves_drive(r.host.c_str()) || host_stat(r.host.c_str(), st) != 0)) {
    *kind = Kind::other;  // a broken link, or one that leads out of the drive
    *st = lst;
    return DOS_OK;
  }
  *kind = S_ISREG(st->st_mode) ? Kind::file : S_ISDIR(st->st_mode) ? Kind::dir : Kind::other;
  return DOS_OK;
}

// What an existing target is (kind and stat, as kind_of gives them), and
// whether it is one of `kinds`: 0, wrong_kind, or the DOS error.
int check_kind(const DosPath& r, uint8_t kinds, int wrong_kind, Kind* kind, struct stat* st) {
  if (int err = kind_of(r, kind, st)) return err;
  return kinds & kind_bit(*kind) ? DOS_OK : wrong_kind;
}

OpenFile* file_of(int handle) {
  if (handle < kFirstHandle || handle >= kFirstHandle + kHandleCount) return nullptr;
  OpenFile* f = &pc.files[handle - kFirstHandle];
  return f->used ? f : nullptr;
}

// Opens the host file of a target that is a regular file (FIFOs, sockets,
// devices and broken links were refused before; O_NONBLOCK keeps a file
// that became one meanwhile from blocking, and means nothing for a regular
// file).
int free_slot() {
  for (int i = 0; i < kHandleCount; ++i)
    if (!pc.files[i].used) return i;
  return -1;
}

int open_host(const DosPath& r, int flags, mode_t mode, int open_mode, int* handle, ErrAt at) {
  int slot = free_slot();
  if (slot < 0) return DOS_EMFILE;
  int fd = host_open(r.host.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
  if (fd < 0) {
    int err = errno;
    // A FIFO or device put there since it was looked at is refused, not a
    // drive error.
    struct stat st;
    if (host_stat(r.host.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return DOS_EACCES;
    return dos_fail(err, r.drive, at);
  }
  // A file this call made (O_CREAT with O_EXCL) is a new regular file;
  // anything else may have become something else since it was looked at.
  struct stat st;
  const bool made_here = (flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL);
  if (!made_here) {
    const bool seen = host_fstat(fd, &st) == 0;
    if (!seen || !S_ISREG(st.st_mode)) {
      const int err = seen ? DOS_EACCES : dos_fail(errno, r.drive, ErrAt::last);
      host_close(fd);
      return err;
    }
  }
  pc.files[slot] = OpenFile{true, fd, r.drive, open_mode, false, {}, false, r.host};
  if (!made_here) {
    pc.files[slot].st = st;
    pc.files[slot].st_known = true;
  }
  *handle = slot + kFirstHandle;
  return DOS_OK;
}

// Hidden, system and archive, then read-only (extended attributes need a
// writable file, so the permission comes last).
int apply_attr(const DosPath& r, bool is_dir, uint8_t attr, const struct stat& st) {
  mode_t mode = st.st_mode & 07777;
  bool writable = mode & S_IWUSR;
  if (!writable && host_chmod(r.host.c_str(), mode | S_IWUSR) != 0)
    return dos_fail(errno, r.drive, ErrAt::last);
  int err = attr_set_hsa(r.host, is_dir, attr, r.drive);
  mode_t final_mode = (attr & DOS_ATTR_READONLY) ? (mode & ~static_cast<mode_t>(S_IWUSR))
                                                 : (mode | S_IWUSR);
  // After a failure the goal is the old mode, so write permission lent above is taken back.
  if (err) final_mode = mode;
  // The second test matters when the mode looks unchanged: a 0444 file staying read-only was
  // raised to 0644 above, final_mode equals mode, and it must still go back to 0444. An earlier
  // error is not replaced by one from this chmod.
  if ((final_mode != mode || !writable) && host_chmod(r.host.c_str(), final_mode) != 0 && !err)
    err = dos_fail(errno, r.drive, ErrAt::last);
  return err;
}

int create(const char* path, uint8_t attr, int* handle, bool only_new) {
  if (attr & (DOS_ATTR_LABEL | DOS_ATTR_DIR | 0xC0)) return DOS_EACCES;
  if (int device = dos_device_of(path)) return device_open(path, device, 2, handle);
  DosPath r;
  int err = dos_resolve(path, &r);
  if (err) return err;
  return dos_create_resolved(r, attr, handle, only_new);
}

// The moment a local date and time names, as mktime gives it, without
// mktime: that looks at the time zone file again on every call (a host call
// for every file copied), where localtime_r uses the zone read once. The
// date is first taken as UTC, then moved by the zone's offset there, and
// once more by the offset at the result (which differs across a change of
// summer time).
bool local_to_utc(const struct tm& local, time_t* out) {
  struct tm fields = local;
  const time_t as_utc = timegm(&fields);
  if (as_utc == static_cast<time_t>(-1)) return false;
  time_t t = as_utc;
  for (int round = 0; round < 2; ++round) {
    struct tm here;
    if (!localtime_r(&t, &here)) return false;
    t = as_utc - here.tm_gmtoff;
  }
  *out = t;
  return true;
}

int transfer_error(OpenFile* f, int err) { return dos_fail(err, f->drive, ErrAt::last); }

// With verify on: the bytes just written reach stable storage and read back
// the same.
int verify_written(OpenFile* f, const uint8_t* data, size_t n, off_t at) {
  if (host_fsync(f->fd) != 0) return transfer_error(f, errno);
  uint8_t back[4096];
  size_t done = 0;
  while (done < n) {
    size_t chunk = n - done < sizeof back ? n - done : sizeof back;
    // A positioned read leaves the file offset where the write ended, so the next write continues
    // there.
    ssize_t got = host_pread(f->fd, back, chunk, at + static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return transfer_error(f, errno);
    // Reaching the end of the file early counts as a mismatch. EIO takes dos_fail's default case
    // and so calls the critical hook.
    if (got == 0 || memcmp(back, data + done, static_cast<size_t>(got)) != 0)
      return transfer_error(f, EIO);
    done += static_cast<size_t>(got);
  }
  return DOS_OK;
}

// Resolves a path that must name an existing entry other than a drive's
// root: 0, the given result for a root, or the DOS error (missing_result
// for a missing entry; DOS_OK there: the host's word for it).
int resolve_existing(const char* path, DosPath* r, int root_result, int missing_result = DOS_OK) {
  int err = dos_resolve(path, r);
  if (err) return err;
  if (r->at_root) return root_result;
  if (!r->exists)
    return missing_result != DOS_OK ? missing_result : dos_fail(ENOENT, r->drive, ErrAt::last);
  return DOS_OK;
}

// What a DOS path must name for an operation, and the DOS results when it
// does not.
struct EntryWanted {
  uint8_t kinds;       // the kinds taken (kFileOnly, kDirOnly, ...)
  int at_root;         // the result for a drive's root
  int wrong_kind;      // the result for an entry of another kind
  int missing = DOS_OK;  // the result for a missing entry (DOS_OK: the host's word)
};

// Resolves a path to an existing entry of a wanted kind: 0 with the entry's
// kind and stat, or the DOS result.
int resolve_entry(const char* path, const EntryWanted& want, DosPath* r, Kind* kind,
                  struct stat* st) {
  if (int err = resolve_existing(path, r, want.at_root, want.missing)) return err;
  return check_kind(*r, want.kinds, want.wrong_kind, kind, st);
}

}  // namespace

int dos_handle_host_fd(int handle) {
  if (handle < kFirstHandle || handle >= kFirstHandle + kHandleCount) return -1;
  return pc.files[handle - kFirstHandle].fd;
}

int device_open(const char* path, int device, int mode, int* handle) {
  // The directory must be there, as for a file in it.
  DosPath r;
  int err = device_resolve(path, &r);
  if (err) return err;
  if (device != DOS_DEV_NUL && device != DOS_DEV_CON) return DOS_ENOTREADY;
  int slot = free_slot();
  if (slot < 0) return DOS_EMFILE;
  pc.files[slot] = OpenFile{true, -1, r.drive, mode, false, {}, false, {}};
  pc.files[slot].device = device;
  *handle = slot + kFirstHandle;
  return DOS_OK;
}

int dos_create_resolved(const DosPath& r, uint8_t attr, int* handle, bool only_new, mode_t mode) {
  if (attr & (DOS_ATTR_LABEL | DOS_ATTR_DIR | 0xC0)) return DOS_EACCES;
  int err;
  if (r.at_root || (!r.exists && names_is_device(r.dos_name))) return DOS_EACCES;
  uint8_t want = static_cast<uint8_t>(attr | DOS_ATTR_ARCHIVE);
  if (r.exists) {
    if (only_new) return DOS_EEXIST;
    Kind kind;
    struct stat st;
    if ((err = check_kind(r, kFileOnly, DOS_EACCES, &kind, &st))) return err;
    if (host_dos_read_only(r.host, st)) return DOS_EACCES;
    if ((err = apply_attr(r, false, static_cast<uint8_t>(want & ~DOS_ATTR_READONLY), st)))
      return err;
    err = open_host(r, O_RDWR | O_TRUNC, 0, 2, handle, ErrAt::last);
    if (!err && (attr & DOS_ATTR_READONLY)) host_chmod(r.host.c_str(), (st.st_mode & 07777) & ~S_IWUSR);
    return err;
  }
  err = open_host(r, O_RDWR | O_CREAT | O_EXCL, mode, 2, handle,
                  only_new ? ErrAt::create_new : ErrAt::last);
  if (err) return err;
  // Made with its archive bit set: writing it has no bit to set again.
  pc.files[*handle - kFirstHandle].fresh = true;
  names_note(r.dir, r.host_name, r.dos_name);
  if (want != DOS_ATTR_ARCHIVE) {
    struct stat st;
    if (host_stat(r.host.c_str(), &st) != 0 || (err = apply_attr(r, false, want, st)) != 0) {
      if (!err) err = dos_fail(errno, r.drive, ErrAt::last);
      dos_close(*handle);
      host_unlink(r.host.c_str());
      names_forget(r.dir, r.host_name);
      return err;
    }
  }
  return DOS_OK;
}

int dos_get_verify() { return pc.verify_on; }
void dos_set_verify(int on) { pc.verify_on = on & 1; }

int dos_create(const char* path, uint8_t attr, int* handle) {
  return create(path, attr, handle, false);
}

int dos_create_new(const char* path, uint8_t attr, int* handle) {
  return create(path, attr, handle, true);
}

int dos_open(const char* path, int mode, int* handle) {
  int access = mode & 3;
  if (access == 3) return DOS_EINVFN;
  if (int device = dos_device_of(path)) return device_open(path, device, access, handle);
  DosPath r;
  Kind kind;
  struct stat st;
  int err = resolve_entry(path, {kFileOnly, DOS_EACCES, DOS_EACCES}, &r, &kind, &st);
  if (err) return err;
  // A read-only file is never opened for writing, whoever runs the program.
  if (access != 0 && host_dos_read_only(r.host, st)) return DOS_EACCES;
  int flags = access == 0 ? O_RDONLY : access == 1 ? O_WRONLY : O_RDWR;
  err = open_host(r, flags, 0, access, handle, ErrAt::last);
  if (!err && access == 0) {
    OpenFile& f = pc.files[*handle - kFirstHandle];
    f.opened_as = path;
    f.opened = r;
  }
  return err;
}

int dos_read(int handle, void* buf, uint32_t count, uint32_t* done) {
  *done = 0;
  OpenFile* f = file_of(handle);
  if (!f) return DOS_EBADF;
  if (f->mode == 1) return DOS_EACCES;
  if (f->device) return device_read(f, buf, count, done);
  uint8_t* p = static_cast<uint8_t*>(buf);
  while (*done < count) {
    ssize_t n = host_read(f->fd, p + *done, count - *done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return transfer_error(f, errno);
    if (n == 0) break;
    *done += static_cast<uint32_t>(n);
  }
  return DOS_OK;
}

int dos_write(int handle, const void* buf, uint32_t count, uint32_t* done) {
  *done = 0;
  if (handle == 1 || handle == 2) {
    const char* p = static_cast<const char*>(buf);
    for (uint32_t i = 0; i < count; ++i) dos_write_char(p[i]);
    *done = count;
    return DOS_OK;
  }
  OpenFile* f = file_of(handle);
  if (!f) return DOS_EBADF;
  if (f->mode == 0) return DOS_EACCES;
  if (f->device) return device_write(f, buf, count, done);
  // Where the write starts matters only to a write of nothing and to the
  // read back of verify.
  off_t start = 0;
  if (count == 0 || pc.verify_on) {
    start = host_lseek(f->fd, 0, SEEK_CUR);
    if (start < 0) return transfer_error(f, errno);
  }
  f->written = true;
  f->time_stale = f->time_set;
  if (count == 0) {
    // A write of nothing sets the end of the file here.
    if (host_ftruncate(f->fd, start) != 0) return transfer_error(f, errno);
    return DOS_OK;
  }
  const uint8_t* p = static_cast<const uint8_t*>(buf);
  while (*done < count) {
    ssize_t n = host_write(f->fd, p + *done, count - *done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      int err = n < 0 ? errno : ENOSPC;
      // A full disk shows as a short write, as DOS reports it.
      if (*done > 0 && (err == ENOSPC || err == EDQUOT)) break;
      return transfer_error(f, err);
    }
    *done += static_cast<uint32_t>(n);
  }
  if (pc.verify_on) return verify_written(f, p, *done, start);
  return DOS_OK;
}

int dos_copy_range(int in, int out, uint32_t count, uint32_t* done) {
  *done = 0;
  OpenFile* from = file_of(in);
  OpenFile* to = file_of(out);
  if (!from || !to) return DOS_EBADF;
  if (from->mode == 1 || to->mode == 0) return DOS_EACCES;
  if (pc.verify_on) return DOS_EINVFN;
  ssize_t n;
  do {
    n = host_copy_range(from->fd, to->fd, count);
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    const int err = errno;
    // Kinds of file, file systems or kernels without the copy.
    if (err == ENOSYS || err == EXDEV || err == EOPNOTSUPP || err == EINVAL || err == EBADF ||
        err == EPERM || err == ETXTBSY || err == EOVERFLOW)
      return DOS_EINVFN;
    return transfer_error(to, err);
  }
  to->written = true;
  to->time_stale = to->time_set;
  *done = static_cast<uint32_t>(n);
  return DOS_OK;
}

int dos_seek(int handle, int64_t offset, int whence, int64_t* pos) {
  OpenFile* f = file_of(handle);
  if (!f) return DOS_EBADF;
  if (whence < 0 || whence > 2) return DOS_EINVFN;
  if (f->device) {
    if (pos) *pos = 0;  // a device has no position
    return DOS_OK;
  }
  int64_t base = 0;
  if (whence == 1) {
    off_t cur = host_lseek(f->fd, 0, SEEK_CUR);
    if (cur < 0) return transfer_error(f, errno);
    base = cur;
  } else if (whence == 2) {
    struct stat st;
    if (host_fstat(f->fd, &st) != 0) return transfer_error(f, errno);
    base = st.st_size;
  }
  // A position before the start of the file is refused.
  if (offset < -base) return DOS_EINVFN;
  off_t at = host_lseek(f->fd, static_cast<off_t>(base + offset), SEEK_SET);
  if (at < 0) return transfer_error(f, errno);
  if (pos) *pos = at;
  return DOS_OK;
}

int dos_close(int handle) {
  OpenFile* f = file_of(handle);
  if (!f) return DOS_EBADF;
  if (f->device) {
    *f = OpenFile{};
    return DOS_OK;
  }
  int err = DOS_OK;
  // The date and time set stand unless a write came after them.
  if (f->time_set && f->time_stale) {
    struct timespec times[2] = {{0, UTIME_OMIT}, f->mtime};
    if (host_futimens(f->fd, times) != 0) err = transfer_error(f, errno);
  }
  if (host_close(f->fd) != 0 && !err) err = transfer_error(f, errno);
  if (f->written && !f->fresh) attr_note_written(f->host, f->drive);
  f->used = false;
  f->host.clear();
  return err;
}

int dos_get_file_time(int handle, uint16_t* date, uint16_t* time) {
  OpenFile* f = file_of(handle);
  if (!f) return DOS_EBADF;
  if (f->device) {
    dos_pack_time(::time(nullptr), date, time);  // a device's date is now
    return DOS_OK;
  }
  struct stat st;
  if (host_fstat(f->fd, &st) != 0) return transfer_error(f, errno);
  dos_pack_time(f->time_set ? f->mtime.tv_sec : st.st_mtime, date, time);
  return DOS_OK;
}

int dos_set_file_time(int handle, uint16_t date, uint16_t time) {
  OpenFile* f = file_of(handle);
  if (!f) return DOS_EBADF;
  if (f->device) return DOS_OK;
  struct tm tm = {};
  tm.tm_year = 80 + (date >> 9);
  tm.tm_mon = ((date >> 5) & 0x0F) - 1;
  tm.tm_mday = date & 0x1F;
  tm.tm_hour = time >> 11;
  tm.tm_min = (time >> 5) & 0x3F;
  tm.tm_sec = (time & 0x1F) * 2;
  time_t t;
  if (!local_to_utc(tm, &t)) return DOS_EACCES;
  struct timespec times[2] = {{0, UTIME_OMIT}, {t, 0}};
  if (host_futimens(f->fd, times) != 0) return transfer_error(f, errno);
  // Kept, so that the date stays when the file is closed after more writes.
  f->time_set = true;
  f->time_stale = false;
  f->mtime = times[1];
  return DOS_OK;
}

namespace {

// Removes the file at path: unlinked, or moved into the trash.
int delete_file(const char* path, bool to_trash) {
  DosPath r;
  Kind kind;
  struct stat st;
  int err = resolve_entry(path, {kNotDir, DOS_EACCES, DOS_EACCES}, &r, &kind, &st);
  if (err) return err;
  if (kind == Kind::file && host_dos_read_only(r.host, st)) return DOS_EACCES;  // read-only
  if (to_trash) {
    // No trash on the file's own file system: the file stays.
    if (int e = trash_file(r.host.c_str()))
      return e == EACCES || e == EEXIST ? DOS_EACCES : dos_fail(e, r.drive, ErrAt::last);
  } else if (host_unlink(r.host.c_str()) != 0) {
    return dos_fail(errno, r.drive, ErrAt::last);
  }
  names_forget(r.dir, r.host_name);
  temp_files_drop(r.host.c_str());
  return DOS_OK;
}

}  // namespace

int dos_delete(const char* path) { return delete_file(path, false); }

int dos_erase(const char* path) { return delete_file(path, trash_enabled()); }

int dos_resolve_rename(const char* from, const char* to, DosPath* a, DosPath* b,
                       const char* keep) {
  int err = dos_resolve(from, a);
  if (err) return err;
  DosPath k;
  const DosPath* name_of = a;
  if (keep && keep != from) name_of = dos_resolve(keep, &k) == 0 ? &k : nullptr;
  if ((err = dos_resolve(to, b, false, name_of))) return err == DOS_ENOFILE ? DOS_ENOPATH : err;
  if (a->drive != b->drive) return DOS_EXDEV;
  if (a->at_root || b->at_root) return DOS_EACCES;
  if (!a->exists) return dos_fail(ENOENT, a->drive, ErrAt::last);
  return DOS_OK;
}

int dos_rename(const char* from, const char* to) {
  DosPath a, b;
  // A move that keeps the short name keeps the host name.
  int err = dos_resolve_rename(from, to, &a, &b, from);
  if (err) return err;
  if (b.exists || names_is_device(b.dos_name)) return DOS_EACCES;
  Kind kind;
  struct stat st;
  if ((err = check_kind(a, kAnyKind, DOS_OK, &kind, &st))) return err;
  // A directory keeps its parent, as on DOS.
  if (kind == Kind::dir && a.dir != b.dir) return DOS_EACCES;
  struct stat there;
  if (host_lstat(b.host.c_str(), &there) == 0) return DOS_EACCES;  // never replace a host entry
  if (host_rename(a.host.c_str(), b.host.c_str()) != 0) return dos_fail(errno, a.drive, ErrAt::last);
  names_forget(a.dir, a.host_name);
  names_note(b.dir, b.host_name, b.dos_name);
  if (kind == Kind::dir) names_forget_dir(a.host);
  return DOS_OK;
}

int dos_get_attr(const char* path, uint8_t* attr) {
  DosPath r;
  if (dos_device_of(path)) {
    int err = device_resolve(path, &r);
    if (err) return err;
    *attr = 0;
    return DOS_OK;
  }
  int err = resolve_existing(path, &r, DOS_ENOFILE);
  if (err) return err;
  struct stat lst;
  if (host_lstat(r.host.c_str(), &lst) != 0) return dos_fail(errno, r.drive, ErrAt::last);
  *attr = host_dos_attr(r.host, r.host_name, lst, nullptr, nullptr);
  return DOS_OK;
}

int dos_set_attr(const char* path, uint8_t attr) {
  if (attr & ~(DOS_ATTR_READONLY | DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM | DOS_ATTR_ARCHIVE))
    return DOS_EACCES;
  DosPath r;
  Kind kind;
  struct stat st;
  int err = resolve_entry(path, {kFileOrDir, DOS_EACCES, DOS_EACCES}, &r, &kind, &st);
  if (err) return err;
  return apply_attr(r, kind == Kind::dir, attr, st);
}

int dos_mkdir(const char* path) {
  DosPath r;
  int err = dos_resolve(path, &r);
  if (err) return err;
  if (r.at_root || r.exists || names_is_device(r.dos_name)) return DOS_EACCES;
  // 0777 is narrowed by the process's umask. With make_dir, a missing parent comes back as
  // DOS_ENOPATH.
  if (host_mkdir(r.host.c_str(), 0777) != 0) return dos_fail(errno, r.drive, ErrAt::make_dir);
  names_note(r.dir, r.host_name, r.dos_name);
  return DOS_OK;
}

int dos_rmdir(const char* path) {
  DosPath r;
  Kind kind;
  struct stat st;
  int err = resolve_entry(path, {kDirOnly, DOS_EACCES, DOS_ENOPATH, DOS_ENOPATH}, &r, &kind, &st);
  if (err) return err;
  std::string dos = r.dos_dir.empty() ? r.dos_name : r.dos_dir + "\\" + r.dos_name;
  if (dos == pc.drives[r.drive].cwd) return DOS_ECURDIR;
  struct stat lst;
  if (host_lstat(r.host.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) return DOS_EACCES;
  if (host_rmdir(r.host.c_str()) != 0) return dos_fail(errno, r.drive, ErrAt::make_dir);
  names_forget(r.dir, r.host_name);
  names_forget_dir(r.host);
  return DOS_OK;
}
