// Putting a complete new file in place of another: the temporary file it
// is written into, the replacing rename, and whether two paths name one
// host file.
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos_internal.h"
#include "platform/host.h"
#include "platform/platform_state.h"
#include "platform/temp_files.h"

namespace {

int create_temp(const char* path, uint8_t attr, int* handle, mode_t mode, DosPath* r) {
  pc.beside.set = false;  // it told of another new file
  int err = dos_resolve(path, r);
  if (err) return err;
  if (r->exists) return DOS_EEXIST;
  // Noted before it exists, so that no moment is left in which a signal
  // could end the program with the file made but not noted.
  if (!temp_files_add(r->host.c_str())) return DOS_EMFILE;
  err = dos_create_resolved(*r, attr, handle, true, mode);
  if (err) temp_files_drop(r->host.c_str());
  return err;
}

// The host file a DOS path names, followed through a link: 1 and its stat,
// 0 when there is none, or the negative DOS error when the host could not
// say (a permission must never be guessed). r gets the resolution.
int stat_of(const char* dos_path, struct stat* st, DosPath* r) {
  int err = dos_resolve(dos_path, r);
  if (err) return err == DOS_ENOFILE ? 0 : -err;
  if (!r->exists) return 0;
  if (host_stat(r->host.c_str(), st) != 0) return -dos_fail(errno, r->drive, ErrAt::last);
  return S_ISREG(st->st_mode) ? 1 : 0;
}

// The file of a copy, open for reading by the same DOS path: its record.
const OpenFile* open_source(const char* dos_path) {
  for (const OpenFile& f : pc.files)
    if (f.used && f.mode == 0 && f.device == DOS_DEV_NONE && f.st_known && f.opened_as == dos_path)
      return &f;
  return nullptr;
}

// The two paths of a replace and the source whose host name a new target
// keeps, resolved; what the new file's making learnt stands in for
// resolving the new file and the source again.
int resolve_replace(const char* from, const char* to, const char* name_of, DosPath* a, DosPath* b) {
  Beside& m = pc.beside;
  const bool known = m.set && name_of && m.temp_as == from && m.target_as == to &&
                     m.source_as == name_of;
  m.set = false;
  if (!known) return dos_resolve_rename(from, to, a, b, name_of);
  *a = m.temp;
  a->st_known = false;  // looked at again: it must still be the plain file made
  int err = dos_resolve(to, b, false, &m.source);
  if (err) return err == DOS_ENOFILE ? DOS_ENOPATH : err;
  if (a->drive != b->drive) return DOS_EXDEV;
  if (b->at_root) return DOS_EACCES;
  return DOS_OK;
}

}  // namespace

mode_t replacement_mode(const struct stat* target, const struct stat* source, mode_t umask) {
  // The owner may always write what is being made; a read-only attribute
  // is given afterwards.
  if (target) return (target->st_mode & 0777) | S_IWUSR;
  const mode_t bits = source ? source->st_mode & 0777 : 0666;
  return (bits & ~umask) | S_IWUSR;
}

int dos_create_temp(const char* path, uint8_t attr, int* handle) {
  DosPath r;
  return create_temp(path, attr, handle, 0666, &r);
}

int dos_create_temp_for(const char* path, const char* target, const char* source, uint8_t attr,
                        int* handle) {
  struct stat tst, sst;
  DosPath tr, sr;
  const int replaces = stat_of(target, &tst, &tr);
  // A source open for the copy is known already: its stat is the open file's.
  const OpenFile* open = source ? open_source(source) : nullptr;
  int copies = 0;
  if (open) {
    sst = open->st;
    sr = open->opened;
    copies = 1;
  } else if (source) {
    copies = stat_of(source, &sst, &sr);
  }
  if (replaces < 0) return -replaces;
  if (copies < 0) return -copies;
  const mode_t mask = host_umask();
  const mode_t mode = replacement_mode(replaces ? &tst : nullptr, copies ? &sst : nullptr, mask);
  // Made with no more than the bits it is to have (the umask may take
  // some away), then, after the owner, given exactly those where the umask
  // took any: the content is never open to more users than the result is.
  DosPath r;
  int err = create_temp(path, attr, handle, mode, &r);
  if (err) return err;
  if (replaces && (tst.st_uid != geteuid() || tst.st_gid != getegid()) &&
      host_chown(r.host.c_str(), tst.st_uid, tst.st_gid) != 0 && errno != EPERM)
    err = dos_fail(errno, r.drive, ErrAt::last);
  if (!err && (mode & ~mask) != mode && host_chmod(r.host.c_str(), mode) != 0)
    err = dos_fail(errno, r.drive, ErrAt::last);
  if (err) {
    dos_close(*handle);
    dos_delete(path);
    return err;
  }
  if (source && sr.exists) {
    pc.beside.set = true;
    pc.beside.temp_as = path;
    pc.beside.target_as = target;
    pc.beside.source_as = source;
    pc.beside.temp = r;
    pc.beside.source = sr;
  }
  return DOS_OK;
}

int dos_replace(const char* from, const char* to, const char* name_of) {
  DosPath a, b;
  int err = resolve_replace(from, to, name_of, &a, &b);
  if (err) return err;
  struct stat st;
  if (lstat_of(a, &st) != 0) return dos_fail(errno, a.drive, ErrAt::last);
  if (!S_ISREG(st.st_mode)) return DOS_EACCES;
  if (b.exists) {
    // Only a plain file is replaced (a link is replaced itself, not the
    // file it points to).
    if (lstat_of(b, &st) != 0) return dos_fail(errno, b.drive, ErrAt::last);
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) return DOS_EACCES;
    // A read-only file is not replaced, as DOS does not create over one.
    if (S_ISREG(st.st_mode) && host_dos_read_only(b.host, st)) return DOS_EACCES;
  } else if (names_is_device(b.dos_name)) {
    return DOS_EACCES;
  }
  if (host_rename_replace(a.host.c_str(), b.host.c_str()) != 0)
    return dos_fail(errno, a.drive, ErrAt::last);
  temp_files_drop(a.host.c_str());
  // An existing target keeps its host name and its short name. A new one
  // is noted in the same directory, which then takes its new time once.
  const bool noted = !b.exists;
  names_forget(a.dir, a.host_name, !noted || a.dir != b.dir);
  if (noted) names_note(b.dir, b.host_name, b.dos_name);
  return DOS_OK;
}

void dos_hold_lookups(bool on) { names_hold_dir_stats(on); }

int dos_same_file(const char* a, const char* b, int* same) {
  *same = 0;
  DosPath ra, rb;
  int err = dos_resolve(a, &ra);
  if (err) return err;
  if ((err = dos_resolve(b, &rb))) return err;
  if (!ra.exists || !rb.exists) return DOS_OK;
  struct stat sa, sb;
  if (host_stat(ra.host.c_str(), &sa) != 0) return dos_fail(errno, ra.drive, ErrAt::last);
  if (host_stat(rb.host.c_str(), &sb) != 0) return dos_fail(errno, rb.drive, ErrAt::last);
  *same = sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  return DOS_OK;
}
