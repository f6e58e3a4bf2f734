// Every host call the platform layer makes goes through one of these
// wrappers, so that tests can inject faults (ENOSPC after N bytes, EIO,
// EROFS, a vanished drive) without touching the code that calls them.
#pragma once
#include <sys/types.h>
#include <cstddef>

// A fault plan: when armed, the wrapper of `call` fails with `err` after
// `after` successful calls (for write: after `after` bytes have been written;
// a write that crosses the limit is short).
enum class HostCall { open, read, write, close, stat, lstat, opendir, readdir, mkdir, rmdir,
                      unlink, rename, chmod, getxattr, setxattr, statvfs, fsync, utime, any };
void host_fault(HostCall call, int err, long after);
void host_clear_faults();

int host_open(const char* path, int flags, mode_t mode);
ssize_t host_read(int fd, void* buf, size_t n);
ssize_t host_write(int fd, const void* buf, size_t n);
int host_close(int fd);
int host_fsync(int fd);
