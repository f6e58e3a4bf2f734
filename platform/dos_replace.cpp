// Putting a complete new file in place of another: the temporary file it
// is written into, the replacing rename, and whether two paths name one
// host file.
#include <errno.h>
#include <sys/stat.h>

#include "platform/dos_internal.h"
#include "platform/host.h"
#include "platform/temp_files.h"

int dos_create_temp(const char* path, uint8_t attr, int* handle) {
  DosPath r;
  int err = dos_resolve(path, &r);
  if (err) return err;
  if (r.exists) return DOS_EEXIST;
  // Noted before it exists, so that no moment is left in which a signal
  // could end the program with the file made but not noted.
  if (!temp_files_add(r.host.c_str())) return DOS_EMFILE;
  err = dos_create_resolved(r, attr, handle, true);
  if (err) temp_files_drop(r.host.c_str());
  return err;
}

int dos_replace(const char* from, const char* to, const char* name_of) {
  DosPath a, b;
  int err = dos_resolve_rename(from, to, &a, &b, name_of);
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
    if (S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR)) return DOS_EACCES;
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
