// Every host call the platform layer makes goes through one of these
// wrappers, so that tests can inject faults (ENOSPC after N bytes, EIO,
// EROFS, a vanished drive) without touching the code that calls them.
#pragma once
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>
#include <time.h>
#include <cstddef>

#include "platform/host_call.h"

// A fault plan: when armed, the wrapper of `call` fails with `err` after
// `after` successful calls (for write: after `after` bytes have been written;
// a write that crosses the limit is short). Once it fires it keeps failing
// until the faults are cleared.
void host_fault(HostCall call, int err, long after);
// Plans that slow the wrapper instead of failing it: after `after` calls,
// every call waits `ms` milliseconds first (host_delay), or the next call
// waits until `until_path` exists and the plan is then spent (host_hold).
// A test holds the program in the middle of long work this way and lets it
// go on when it has seen what it needs.
void host_delay(HostCall call, long ms, long after);
void host_hold(HostCall call, const char* until_path, long after);
// Arms the plans named in VELK_HOST_FAULTS, entries separated by ';', each
// "call[@after]=ACTION" with ACTION an errno name such as ENOSPC, "delay:MS"
// or "hold:PATH" (for instance "unlink@50=hold:/tmp/t/go;write=delay:20").
// The variable is taken out of the environment, so programs started later
// do not inherit the plan. False when an entry could not be read.
bool host_load_fault_plan();
void host_clear_faults();
// Whether any fault plan is armed (host calls are then made one at a time,
// in order, so that the plan counts them as they come).
bool host_faults_armed();
// How many calls of a wrapper have been made since the program started, so
// that tests can see how much work an operation asked of the host.
long host_calls(HostCall call);

int host_open(const char* path, int flags, mode_t mode);
ssize_t host_read(int fd, void* buf, size_t n);
ssize_t host_pread(int fd, void* buf, size_t n, off_t offset);
ssize_t host_write(int fd, const void* buf, size_t n);
int host_close(int fd);
int host_fsync(int fd);
int host_fstat(int fd, struct stat* st);
off_t host_lseek(int fd, off_t offset, int whence);
int host_ftruncate(int fd, off_t length);
int host_futimens(int fd, const struct timespec times[2]);
// Up to n bytes from the position of in to that of out, copied inside the
// kernel (copy_file_range: a clone of the blocks where the file system
// shares them, a copy on the server of a network file system); both
// positions move on. While a fault plan on read or write is armed it fails
// with ENOSYS, so that copies go through read and write where the plan
// sees them.
ssize_t host_copy_range(int in, int out, size_t n);

int host_stat(const char* path, struct stat* st);
int host_lstat(const char* path, struct stat* st);
int host_access(const char* path, int how);
// stat (lstat with AT_SYMLINK_NOFOLLOW) of name in the directory dir_fd,
// or of a full path with AT_FDCWD; fails as stat or lstat does.
int host_fstatat(int dir_fd, const char* name, struct stat* st, int flags);
DIR* host_opendir(const char* path);
// Returns nullptr at the end (errno untouched) or on failure (errno set).
struct dirent* host_readdir(DIR* dir);
int host_closedir(DIR* dir);
int host_mkdir(const char* path, mode_t mode);
int host_rmdir(const char* path);
int host_unlink(const char* path);
int host_rename(const char* from, const char* to);
// Rename that replaces an entry at the target in one step (the complete
// copy put in place of the file it replaces); counted and faulted as rename.
int host_rename_replace(const char* from, const char* to);
// unlink without a fault plan or counting: async-signal-safe, for the
// removal of temporary files on the way out.
int host_unlink_now(const char* path);
int host_chmod(const char* path, mode_t mode);
// Owner and group of an entry (the entry itself, not a link's target).
int host_chown(const char* path, uid_t uid, gid_t gid);
// The process's file mode creation mask (read without changing it).
mode_t host_umask();
// Size of the value (or -1); a value longer than n fails with ERANGE.
ssize_t host_getxattr(const char* path, const char* name, void* value, size_t n);
// The same for name in the directory dir_fd (following links), without
// walking the directory's path again where the host allows; path is the
// entry's full path, for hosts that do not. Fails as getxattr does.
ssize_t host_getxattrat(int dir_fd, const char* name, const char* path, const char* attr,
                        void* value, size_t n);
int host_setxattr(const char* path, const char* name, const void* value, size_t n);
int host_statvfs(const char* path, struct statvfs* st);
int host_utimensat(const char* path, const struct timespec times[2]);
// Physical current directory / resolved path into out (size n); nullptr on failure.
char* host_getcwd(char* out, size_t n);
char* host_realpath(const char* path, char* out_path_max);

// The file that hands the short-name tables to started programs: a file in
// memory that started programs inherit (host_memfd), written and read at
// offsets; whether a descriptor stays open across exec. No fault plan
// counts or fails these: a plan is about the program's own work.
int host_memfd(const char* name);
ssize_t host_pwrite_file(int fd, const void* buf, size_t n, off_t offset);
ssize_t host_pread_file(int fd, void* buf, size_t n, off_t offset);
int host_truncate_file(int fd, off_t length);
int host_fd_inherited(int fd, bool inherited);
// Whether fd is open and a regular file of size (the hand-over file).
bool host_fd_regular(int fd, off_t* size);

// The names of a user and a group id (false when unnamed).
bool host_user_name(uid_t uid, char* out, size_t n);
bool host_group_name(gid_t gid, char* out, size_t n);
// Where a symbolic link leads; its length, or -1.
ssize_t host_readlink(const char* path, char* out, size_t n);

// Running a program. host_pipe gives a pair whose ends close on exec;
// host_waitpid fails as waitpid does (EINTR included). The child of
// host_fork may call only host_chdir, host_dup2, host_sigaction, host_sigprocmask,
// host_execve, host_write and host_exit_child before its exec.
int host_pipe(int fds[2]);
pid_t host_fork();
int host_chdir(const char* path);
// In the child before its exec: a descriptor made standard input or output.
int host_dup2(int from, int to);
int host_execve(const char* path, char* const argv[], char* const envp[]);
pid_t host_waitpid(pid_t pid, int* status, int options);
// The end of a started child: reads the failure report its start writes on
// report_fd (n bytes, or none when its exec succeeded) into report, then
// waits for the child; both are tried again after an interruption. Gives
// how many report bytes came; *waited and *status as waitpid gives them.
ssize_t host_await_child(pid_t child, int report_fd, void* report, size_t n, pid_t* waited,
                         int* status);
int host_sigaction(int sig, const struct sigaction* act, struct sigaction* old);
int host_sigprocmask(int how, const sigset_t* set, sigset_t* old);
// Ctrl-C and Ctrl-\ (SIGINT, SIGQUIT) given to handler (SIG_IGN while a
// child runs, SIG_DFL in the child), the old actions kept where asked; safe
// between fork and exec.
void host_set_interrupt_handlers(void (*handler)(int), struct sigaction* old_int,
                                 struct sigaction* old_quit);
[[noreturn]] void host_exit_child(int code);
