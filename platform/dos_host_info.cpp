// What the host holds under a DOS path: its full host path, where a link
// leads, size, permissions, owner, time and DOS attributes.
#include <errno.h>
#include <string.h>
#include <time.h>

#include <cstdio>

#include "platform/dos_internal.h"
#include "platform/host.h"

// Resolves a DOS path and fills the caller's record from the host entry behind it. The record is
// zeroed first and filled only after the last error return, so a failure leaves it blank. Mode,
// owner, group and time come from lstat, so for a link they describe the link itself.
int dos_host_info(const char* path, DosHostInfo* out) {
  memset(out, 0, sizeof *out);
  DosPath r;
  int err = dos_resolve(path, &r);
  if (err) return err;
  // Resolving succeeds even when the last component is missing, so that case is turned into an
  // error here.
  if (!r.at_root && !r.exists) return dos_fail(ENOENT, r.drive, ErrAt::last);
  struct stat lst;
  if (host_lstat(r.host.c_str(), &lst) != 0) return dos_fail(errno, r.drive, ErrAt::last);
  snprintf(out->host, sizeof out->host, "%s", r.host.c_str());
  if (S_ISLNK(lst.st_mode)) {
    ssize_t n = host_readlink(r.host.c_str(), out->link, sizeof out->link - 1);
    // readlink writes no terminator: the byte held back above leaves room for it, and a result of
    // -1 gives an empty string.
    out->link[n > 0 ? n : 0] = 0;
  }
  uint64_t size = 0;
  struct stat target;
  out->attr = r.at_root ? static_cast<uint8_t>(DOS_ATTR_DIR)
                        : host_dos_attr(r.host, r.host_name, lst, &target, &size);
  out->size = r.at_root ? 0 : size;
  out->mode = static_cast<uint32_t>(lst.st_mode);
  if (!host_user_name(lst.st_uid, out->owner, sizeof out->owner))
    snprintf(out->owner, sizeof out->owner, "%u", static_cast<unsigned>(lst.st_uid));
  if (!host_group_name(lst.st_gid, out->group, sizeof out->group))
    snprintf(out->group, sizeof out->group, "%u", static_cast<unsigned>(lst.st_gid));
  struct tm tm;
  time_t t = lst.st_mtime;
  if (localtime_r(&t, &tm)) {
    // tm_year counts from 1900 and tm_mon from 0: 99 and 0 become 1999 and 1.
    out->year = static_cast<uint16_t>(tm.tm_year + 1900);
    out->month = static_cast<uint8_t>(tm.tm_mon + 1);
    out->day = static_cast<uint8_t>(tm.tm_mday);
    out->hour = static_cast<uint8_t>(tm.tm_hour);
    out->minute = static_cast<uint8_t>(tm.tm_min);
    out->second = static_cast<uint8_t>(tm.tm_sec);
  }
  return DOS_OK;
}
