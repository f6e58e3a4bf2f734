// The host calls the platform layer makes, one wrapper each (platform/host.h);
// `any` matches every wrapper in a fault plan.
#pragma once

enum class HostCall { open, read, write, close, stat, lstat, opendir, readdir, mkdir, rmdir,
                      unlink, rename, chmod, getxattr, setxattr, statvfs, fsync, utime,
                      fstat, lseek, ftruncate, pread, closedir, access, getcwd, realpath,
                      pipe, fork, chdir, execve, waitpid, dup2, chown, copy_range, any };
