// Host errors as DOS results, and the critical-error hook.
#include <errno.h>
#include <unistd.h>

#include "platform/dos_internal.h"
#include "platform/host.h"
#include "platform/platform_state.h"

// Turns a failed host call into a DOS result code, from its errno, the drive and the step it
// failed at. The drive's root is tested before the errno is mapped, so a lost drive outranks the
// error itself. Failures of the drive or medium also reach the hook held in pc, if one is set,
// before the caller gets its result.
void dos_set_critical_hook(CriticalHook hook) { pc.critical_hook = hook; }

bool drive_root_ready(int drive) {
  if (drive < 0 || drive >= kDriveCount || !pc.drives[drive].mapped) return false;
  struct stat st;
  const char* root = pc.drives[drive].root;
  if (host_stat(root, &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  return host_access(root, R_OK | X_OK) == 0;
}

// The hook is only told: whatever it does, the caller gets DOS_EGENERAL.
static int critical(int code, int drive) {
  if (pc.critical_hook) pc.critical_hook(code, drive);
  return DOS_EGENERAL;
}

// err comes by value because the root test makes host calls that can overwrite errno. A drive of
// -1 skips that test.
int dos_fail(int err, int drive, ErrAt at) {
  // A drive whose root has gone or cannot be read is not ready, whatever
  // the request itself ran into.
  if (drive >= 0 && drive < kDriveCount && pc.drives[drive].mapped && !drive_root_ready(drive))
    return critical(CRIT_NOT_READY, drive);
  // Must come before the switch, where both would fall to the default and raise a critical error.
  if (at == ErrAt::exec && (err == EAGAIN || err == E2BIG)) return DOS_ENOMEM;
  switch (err) {
    case ENOEXEC:
      return DOS_EBADFMT;
    case ENOENT:
      // A missing last name is a missing file; at parent or make_dir, ENOENT means a missing
      // directory instead.
      return at == ErrAt::last || at == ErrAt::create_new || at == ErrAt::exec ? DOS_ENOFILE
                                                                               : DOS_ENOPATH;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return DOS_ENOPATH;
    case EMFILE:
    case ENFILE:
      return DOS_EMFILE;
    case EEXIST:
      return at == ErrAt::create_new ? DOS_EEXIST : DOS_EACCES;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ENOTEMPTY:
    case EBUSY:
    case ETXTBSY:
    case EINVAL:
    case EMLINK:
    case ENOTSUP:
      return DOS_EACCES;
    case EBADF:
      return DOS_EBADF;
    case ENOMEM:
      return DOS_ENOMEM;
    case EXDEV:
      return DOS_EXDEV;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return DOS_EDISKFULL;
    case EROFS:
      return critical(CRIT_WRITE_PROTECT, drive);
    case ENOMEDIUM:
    case ENXIO:
    case ENODEV:
    case ETIMEDOUT:
    case ESTALE:
    case ENOTCONN:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENETUNREACH:
      return critical(CRIT_NOT_READY, drive);
    case EMEDIUMTYPE:
    case EUCLEAN:
      return critical(CRIT_UNKNOWN_MEDIUM, drive);
    default:
      // EIO and whatever else a device reports.
      return critical(CRIT_GENERAL, drive);
  }
}
