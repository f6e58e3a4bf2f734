// The host wrappers and their fault plans.
#include "platform/host.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <stdint.h>
#include <string.h>
#include <grp.h>
#include <pwd.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>

#include "platform/platform_state.h"

namespace {

// The first armed match in slot order wins, so a plan for HostCall::any in an earlier slot hides a
// later one for the call itself. The pointer is into pc.faults, and callers count the budget down
// through it.
FaultPlan* plan_for(HostCall call) {
  for (FaultPlan& f : pc.faults)
    if (f.armed && (f.call == call || f.call == HostCall::any)) return &f;
  return nullptr;
}

void pause_ms(long ms) {
  // 1500 ms becomes 1 s and 500000000 ns; tv_nsec has to stay below one second.
  struct timespec t{ms / 1000, (ms % 1000) * 1000000L};
  // nanosleep writes the time still to go back into t, so a wait broken by a signal goes on for
  // the remainder instead of starting over.
  while (nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
}

// A plan that slows or holds the call instead of failing it: waits as the
// plan says. A hold waits once, then the plan is spent.
void wait_for_plan(FaultPlan* f) {
  if (f->kind == FaultKind::delay) {
    // The plan stays armed with its budget at 0, so later calls it matches wait too.
    pause_ms(f->delay_ms);
    return;
  }
  // The polling stat fails until the path appears and sets errno each time; the caller of the
  // wrapper must not see that. It calls ::stat directly, as host_stat would count the polls and
  // could run into a plan itself.
  int saved = errno;
  struct stat st;
  while (::stat(f->hold_path, &st) != 0) pause_ms(5);
  errno = saved;
  f->armed = false;
}

// True when the call must fail now (errno is set); counts the call against
// its plan otherwise. Every call is counted in pc.host_calls.
bool faulted(HostCall call) {
  // Counted under the wrapper's own call even when a plan for any answers it, and before the plan
  // is looked at, so calls made to fail count as well.
  pc.host_calls[static_cast<int>(call)].fetch_add(1, std::memory_order_relaxed);
  FaultPlan* f = plan_for(call);
  if (!f) return false;
  // With after = 2 the first two calls lower it to 1 and 0 and go through; the third is the first
  // to fail or wait.
  if (f->after > 0) {
    f->after--;
    return false;
  }
  // A delay or hold ends in false: once the wait is over the wrapper makes the real call.
  if (f->kind != FaultKind::fail) {
    wait_for_plan(f);
    return false;
  }
  // The plan is left armed with after at 0, which is why it goes on failing until it is cleared or
  // replaced.
  errno = f->err;
  return true;
}

// Takes the first slot that is unarmed or already has a plan for the same call. An older plan for
// that call can therefore only sit in the same slot, where it is overwritten, or in a later one,
// where plan_for finds the new plan first. Gives nullptr when the slots are all armed for other
// calls.
FaultPlan* free_plan(HostCall call) {
  for (FaultPlan& f : pc.faults)
    if (!f.armed || f.call == call) return &f;
  return nullptr;
}

// Names of the wrappers in VELK_HOST_FAULTS, in the order of HostCall.
constexpr const char* kCallNames[] = {
    "open",  "read",    "write",   "close",     "stat",    "lstat",  "opendir",
    "readdir", "mkdir", "rmdir",   "unlink",    "rename",  "chmod",  "getxattr",
    "setxattr", "statvfs", "fsync", "utime",    "fstat",   "lseek",  "ftruncate",
    "pread", "closedir", "access", "getcwd",    "realpath", "pipe",  "fork",
    "chdir", "execve",  "waitpid", "dup2",      "chown", "copy_range", "any"};
// The + 1 is for "any", the last name. This catches a name added or left out, but not two names
// swapped: the position in the table is the enum value.
static_assert(sizeof kCallNames / sizeof kCallNames[0] == static_cast<size_t>(HostCall::any) + 1);

struct ErrName {
  const char* name;
  int err;
};
// The errors a plan can name. None of them is 0, so parse_plan_entry can take err == 0 to mean
// that no name matched.
constexpr ErrName kErrNames[] = {
    {"EIO", EIO},         {"ENOSPC", ENOSPC}, {"EACCES", EACCES}, {"EPERM", EPERM},
    {"ENOENT", ENOENT},   {"EROFS", EROFS},   {"ENOTDIR", ENOTDIR}, {"EEXIST", EEXIST},
    {"EXDEV", EXDEV},     {"EMFILE", EMFILE}, {"EDQUOT", EDQUOT}, {"ENXIO", ENXIO},
    {"ENOMEDIUM", ENOMEDIUM}, {"EBADF", EBADF}, {"EINTR", EINTR}, {"ENOMEM", ENOMEM},
    {"ENOTEMPTY", ENOTEMPTY}, {"ENAMETOOLONG", ENAMETOOLONG}, {"ELOOP", ELOOP},
    {"EISDIR", EISDIR},   {"ESTALE", ESTALE}, {"ENODATA", ENODATA}, {"ENOTSUP", ENOTSUP},
    {"ECHILD", ECHILD}};

// One entry "call[@after]=ACTION": ACTION is an errno name (fail), "delay:MS"
// (every call from then on waits MS milliseconds) or "hold:PATH" (the next
// call waits until PATH exists). False when the entry cannot be read.
bool parse_plan_entry(const char* p, size_t len) {
  char entry[320];
  // The entry is copied because it is cut up in place below; one byte of the buffer is kept for
  // the terminator.
  if (len == 0 || len >= sizeof entry) return false;
  memcpy(entry, p, len);
  entry[len] = 0;
  // The first '=' divides the entry, so a hold path may contain '=' itself. Cutting here also
  // keeps the search for '@' inside the call part: in "open=hold:/tmp/a@b" the '@' belongs to the
  // path.
  char* eq = strchr(entry, '=');
  if (!eq) return false;
  *eq = 0;
  const char* action = eq + 1;
  long after = 0;
  if (char* at = strchr(entry, '@')) {
    *at = 0;
    char* end = nullptr;
    after = strtol(at + 1, &end, 10);
    // Refuses a count with no digits ("open@"), with trailing characters ("open@5x") or below
    // zero.
    if (end == at + 1 || *end || after < 0) return false;
  }
  int call = -1;
  for (size_t i = 0; i < sizeof kCallNames / sizeof kCallNames[0]; i++)
    if (strcmp(entry, kCallNames[i]) == 0) call = static_cast<int>(i);
  if (call < 0) return false;
  // Built apart from the slots, so that an entry refused further down leaves the armed plans as
  // they were.
  FaultPlan plan{true, static_cast<HostCall>(call), 0, after, FaultKind::fail, 0, {}};
  if (strncmp(action, "delay:", 6) == 0) {
    char* end = nullptr;
    plan.delay_ms = strtol(action + 6, &end, 10);
    if (end == action + 6 || *end || plan.delay_ms < 0 || plan.delay_ms > 60000) return false;
    plan.kind = FaultKind::delay;
  } else if (strncmp(action, "hold:", 5) == 0) {
    size_t n = strlen(action + 5);
    // The path must fit with its terminator, which the copy of n + 1 bytes brings along.
    if (n == 0 || n >= sizeof plan.hold_path) return false;
    memcpy(plan.hold_path, action + 5, n + 1);
    plan.kind = FaultKind::hold;
  } else {
    for (const ErrName& e : kErrNames)
      if (strcmp(action, e.name) == 0) plan.err = e.err;
    if (plan.err == 0) return false;
  }
  FaultPlan* slot = free_plan(plan.call);
  if (!slot) return false;
  *slot = plan;
  return true;
}

}  // namespace

// A negative after counts as 0, so the very next call fails. When no slot is free, nothing is
// armed and the caller is not told.
void host_fault(HostCall call, int err, long after) {
  if (FaultPlan* f = free_plan(call))
    *f = FaultPlan{true, call, err, after < 0 ? 0 : after, FaultKind::fail, 0, {}};
}

void host_delay(HostCall call, long ms, long after) {
  if (FaultPlan* f = free_plan(call))
    *f = FaultPlan{true, call, 0, after < 0 ? 0 : after, FaultKind::delay, ms < 0 ? 0 : ms, {}};
}

void host_hold(HostCall call, const char* until_path, long after) {
  FaultPlan* f = free_plan(call);
  size_t n = strlen(until_path);
  // Checked before the slot is written: a path that is empty or too long arms nothing and leaves a
  // plan already in that slot alone.
  if (!f || n == 0 || n >= sizeof f->hold_path) return;
  *f = FaultPlan{true, call, 0, after < 0 ? 0 : after, FaultKind::hold, 0, {}};
  memcpy(f->hold_path, until_path, n + 1);
}

bool host_load_fault_plan() {
  const char* plan = getenv("VELK_HOST_FAULTS");
  if (!plan || !*plan) return true;
  bool ok = true;
  for (const char* p = plan; *p;) {
    const char* e = strchr(p, ';');
    size_t len = e ? static_cast<size_t>(e - p) : strlen(p);
    // Empty entries, as in "a;;b" or after a last ';', are skipped without being an error. An
    // unreadable entry makes the result false, but the ones after it are still armed.
    if (len > 0 && !parse_plan_entry(p, len)) ok = false;
    if (!e) break;
    p = e + 1;
  }
  // Only after the loop, since plan and p point into the environment's own text.
  unsetenv("VELK_HOST_FAULTS");
  return ok;
}

bool host_faults_armed() {
  for (const FaultPlan& f : pc.faults)
    if (f.armed) return true;
  return false;
}

long host_calls(HostCall call) {
  int i = static_cast<int>(call);
  // The wrappers count under their own call, never under any, so asking for any gives 0, as does a
  // value out of range.
  return i >= 0 && i < static_cast<int>(HostCall::any) ? pc.host_calls[i].load(std::memory_order_relaxed) : 0;
}

void host_clear_faults() {
  for (FaultPlan& f : pc.faults) f.armed = false;
}

int host_open(const char* path, int flags, mode_t mode) {
  if (faulted(HostCall::open)) return -1;
  return ::open(path, flags, mode);
}

ssize_t host_read(int fd, void* buf, size_t n) {
  if (faulted(HostCall::read)) return -1;
  return ::read(fd, buf, n);
}

ssize_t host_copy_range(int in, int out, size_t n) {
  if (faulted(HostCall::copy_range)) return -1;
  // A plan for any matches here too. The test looks only at whether a plan is armed, so the copy
  // is refused even while the plan still has budget left. ENOSYS is what a kernel without the call
  // would give.
  if (plan_for(HostCall::read) || plan_for(HostCall::write)) {
    errno = ENOSYS;
    return -1;
  }
  // Null offsets make the kernel use and advance the file positions of both descriptors.
  return ::copy_file_range(in, nullptr, out, nullptr, n, 0);
}

ssize_t host_pread(int fd, void* buf, size_t n, off_t offset) {
  if (faulted(HostCall::pread)) return -1;
  return ::pread(fd, buf, n, offset);
}

ssize_t host_write(int fd, const void* buf, size_t n) {
  // Does its own counting instead of calling faulted, which would take one call off the budget
  // where a write has to take bytes. Under a plan for any, a write thus uses up as many units as
  // it writes, other calls one each.
  pc.host_calls[static_cast<int>(HostCall::write)].fetch_add(1, std::memory_order_relaxed);
  FaultPlan* f = plan_for(HostCall::write);
  if (f && f->kind != FaultKind::fail) {
    // Slowed or held writes: the budget is in bytes as for a failing plan.
    if (f->after > 0) {
      // Shortened so that the wait begins exactly at the planned byte; the caller gets a short
      // write and has to come back for the rest.
      if (static_cast<long>(n) > f->after) n = static_cast<size_t>(f->after);
      ssize_t done = ::write(fd, buf, n);
      if (done > 0) f->after -= done;
      return done;
    }
    wait_for_plan(f);
    return ::write(fd, buf, n);
  }
  if (f) {
    // The budget of a write plan is in bytes: a write that crosses it is
    // short, the next one fails.
    if (f->after <= 0) {
      errno = f->err;
      return -1;
    }
    // With after = 10, a write of 8 passes and leaves 2, the next write of 8 puts out 2 bytes and
    // leaves 0, and the one after that fails with err.
    if (static_cast<long>(n) > f->after) n = static_cast<size_t>(f->after);
    ssize_t done = ::write(fd, buf, n);
    // Only bytes really written are taken off, so a host error or a short write does not use up
    // the budget.
    if (done > 0) f->after -= done;
    return done;
  }
  return ::write(fd, buf, n);
}

int host_close(int fd) {
  if (faulted(HostCall::close)) {
    // The real close may set errno as well; the planned error is the one the caller must see.
    int saved = errno;
    ::close(fd);  // the descriptor is gone either way, as with a real failure
    errno = saved;
    return -1;
  }
  return ::close(fd);
}

int host_fsync(int fd) {
  if (faulted(HostCall::fsync)) return -1;
  return ::fsync(fd);
}

int host_fstat(int fd, struct stat* st) {
  if (faulted(HostCall::fstat)) return -1;
  return ::fstat(fd, st);
}

off_t host_lseek(int fd, off_t offset, int whence) {
  if (faulted(HostCall::lseek)) return -1;
  return ::lseek(fd, offset, whence);
}

int host_ftruncate(int fd, off_t length) {
  if (faulted(HostCall::ftruncate)) return -1;
  return ::ftruncate(fd, length);
}

// Shares the utime plan and count with host_utimensat.
int host_futimens(int fd, const struct timespec times[2]) {
  if (faulted(HostCall::utime)) return -1;
  return ::futimens(fd, times);
}

int host_stat(const char* path, struct stat* st) {
  if (faulted(HostCall::stat)) return -1;
  return ::stat(path, st);
}

int host_lstat(const char* path, struct stat* st) {
  if (faulted(HostCall::lstat)) return -1;
  return ::lstat(path, st);
}

int host_fstatat(int dir_fd, const char* name, struct stat* st, int flags) {
  // Counted as the call it stands for, so a plan on stat or lstat works the same whether the
  // caller uses a path or a directory descriptor.
  if (faulted(flags & AT_SYMLINK_NOFOLLOW ? HostCall::lstat : HostCall::stat)) return -1;
  return ::fstatat(dir_fd, name, st, flags);
}

int host_access(const char* path, int how) {
  if (faulted(HostCall::access)) return -1;
  return ::access(path, how);
}

DIR* host_opendir(const char* path) {
  if (faulted(HostCall::opendir)) return nullptr;
  return ::opendir(path);
}

struct dirent* host_readdir(DIR* dir) {
  if (faulted(HostCall::readdir)) return nullptr;
  return ::readdir(dir);
}

int host_closedir(DIR* dir) {
  if (faulted(HostCall::closedir)) {
    // As in host_close, the stream is released even when the call is made to fail, so the caller
    // must not use dir again.
    int saved = errno;
    ::closedir(dir);
    errno = saved;
    return -1;
  }
  return ::closedir(dir);
}

int host_mkdir(const char* path, mode_t mode) {
  if (faulted(HostCall::mkdir)) return -1;
  return ::mkdir(path, mode);
}

int host_rmdir(const char* path) {
  if (faulted(HostCall::rmdir)) return -1;
  return ::rmdir(path);
}

int host_unlink(const char* path) {
  if (faulted(HostCall::unlink)) return -1;
  return ::unlink(path);
}

int host_rename(const char* from, const char* to) {
  if (faulted(HostCall::rename)) return -1;
  // Never replace an entry that appeared at the target meanwhile; file
  // systems that cannot promise that get the plain rename (the caller has
  // looked for the target just before).
  if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
  // Only these two mean that the no-replace form is not available. Other errors, EEXIST for a
  // target that exists among them, are the answer and must not lead on to the plain rename, which
  // would replace the target.
  if (errno != EINVAL && errno != ENOSYS) return -1;
  return ::rename(from, to);
}

int host_rename_replace(const char* from, const char* to) {
  if (faulted(HostCall::rename)) return -1;
  return ::rename(from, to);
}

int host_unlink_now(const char* path) { return ::unlink(path); }

int host_chmod(const char* path, mode_t mode) {
  if (faulted(HostCall::chmod)) return -1;
  return ::chmod(path, mode);
}

int host_chown(const char* path, uid_t uid, gid_t gid) {
  if (faulted(HostCall::chown)) return -1;
  return ::lchown(path, uid, gid);
}

mode_t host_umask() {
  // The mask can only be read by setting it: set and given back at once.
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

ssize_t host_getxattr(const char* path, const char* name, void* value, size_t n) {
  if (faulted(HostCall::getxattr)) return -1;
  return ::getxattr(path, name, value, n);
}

// getxattrat (Linux 6.13): one number on every architecture that shares
// the common system call table.
#if !defined(__NR_getxattrat) && defined(__linux__) &&                                   \
    (defined(__x86_64__) || defined(__aarch64__) || defined(__i386__) || defined(__arm__) || \
     defined(__riscv) || defined(__loongarch__) || defined(__s390x__) || defined(__powerpc64__))
#define __NR_getxattrat 464
#endif

ssize_t host_getxattrat(int dir_fd, const char* name, const char* path, const char* attr,
                        void* value, size_t n) {
  // Checked once for both routes, so falling back to the path does not count a second call.
  if (faulted(HostCall::getxattr)) return -1;
#ifdef __NR_getxattrat
  // An older kernel (or a filter) without the call; asked from several threads.
  if (!pc.getxattrat_refused.load(std::memory_order_relaxed) && dir_fd != AT_FDCWD) {
    // The argument block the system call expects: the buffer address as 64 bits on 32-bit hosts
    // too, then its size and the flags. Its own size is passed along with it.
    struct {
      uint64_t value;
      uint32_t size;
      uint32_t flags;
    } args = {reinterpret_cast<uintptr_t>(value), static_cast<uint32_t>(n), 0};
    long got = ::syscall(__NR_getxattrat, dir_fd, name, 0, attr, &args, sizeof args);
    // ENOSYS and EPERM are taken as a refusal of the call itself. Other errors, such as ENODATA
    // for a missing attribute, are the result for this entry and go back to the caller.
    if (got >= 0 || (errno != ENOSYS && errno != EPERM)) return got;
    // From here on calls go straight to the path form. Relaxed order is enough, as the flag guards
    // no other data: a thread that sees it late only tries the call once more.
    pc.getxattrat_refused.store(true, std::memory_order_relaxed);
  }
#else
  (void)dir_fd;
  (void)name;
#endif
  return ::getxattr(path, attr, value, n);
}

int host_setxattr(const char* path, const char* name, const void* value, size_t n) {
  if (faulted(HostCall::setxattr)) return -1;
  return ::setxattr(path, name, value, n, 0);
}

int host_statvfs(const char* path, struct statvfs* st) {
  if (faulted(HostCall::statvfs)) return -1;
  return ::statvfs(path, st);
}

// Flags of 0 follow a symbolic link, so the times set are those of its target.
int host_utimensat(const char* path, const struct timespec times[2]) {
  if (faulted(HostCall::utime)) return -1;
  return ::utimensat(AT_FDCWD, path, times, 0);
}

char* host_getcwd(char* out, size_t n) {
  if (faulted(HostCall::getcwd)) return nullptr;
  return ::getcwd(out, n);
}

// realpath is given no size, so the buffer must hold PATH_MAX bytes.
char* host_realpath(const char* path, char* out_path_max) {
  if (faulted(HostCall::realpath)) return nullptr;
  return ::realpath(path, out_path_max);
}

int host_pipe(int fds[2]) {
  if (faulted(HostCall::pipe)) return -1;
  return ::pipe2(fds, O_CLOEXEC);
}

// The copy made by dup2 does not carry close-on-exec, so an end from host_pipe placed on standard
// input or output stays open in the started program. When from equals to, nothing changes and the
// flag stays.
int host_dup2(int from, int to) {
  if (faulted(HostCall::dup2)) return -1;
  return ::dup2(from, to);
}

pid_t host_fork() {
  if (faulted(HostCall::fork)) return -1;
  return ::fork();
}

int host_chdir(const char* path) {
  if (faulted(HostCall::chdir)) return -1;
  return ::chdir(path);
}

// Returns only on failure; on success the new program has taken the process over.
int host_execve(const char* path, char* const argv[], char* const envp[]) {
  if (faulted(HostCall::execve)) return -1;
  return ::execve(path, argv, envp);
}

pid_t host_waitpid(pid_t pid, int* status, int options) {
  if (faulted(HostCall::waitpid)) return -1;
  return ::waitpid(pid, status, options);
}

// The read ends when the report arrives or when the last write end closes, which a successful exec
// does for the child's end. The parent must have closed its own write end before, or the read
// would never see the end. The child is waited for even when the read failed, so it does not stay
// behind as a zombie.
ssize_t host_await_child(pid_t child, int report_fd, void* report, size_t n, pid_t* waited,
                         int* status) {
  ssize_t got;
  do {
    got = host_read(report_fd, report, n);
  } while (got < 0 && errno == EINTR);
  do {
    *waited = host_waitpid(child, status, 0);
  } while (*waited < 0 && errno == EINTR);
  return got;
}

int host_sigaction(int sig, const struct sigaction* act, struct sigaction* old) {
  return ::sigaction(sig, act, old);
}

void host_set_interrupt_handlers(void (*handler)(int), struct sigaction* old_int,
                                 struct sigaction* old_quit) {
  struct sigaction act;
  // Leaves sa_flags at 0, without SA_RESTART: a blocking call interrupted by a handler function
  // may return EINTR, which host_await_child expects.
  memset(&act, 0, sizeof act);
  act.sa_handler = handler;
  sigemptyset(&act.sa_mask);
  host_sigaction(SIGINT, &act, old_int);
  host_sigaction(SIGQUIT, &act, old_quit);
}

int host_sigprocmask(int how, const sigset_t* set, sigset_t* old) {
  return ::sigprocmask(how, set, old);
}

// _exit runs no atexit handlers and flushes no stdio buffers; those are copies of the parent's,
// and output waiting in them would appear twice.
void host_exit_child(int code) { ::_exit(code); }

// Starts out closed on exec; host_fd_inherited has to clear the flag before a started program can
// see the file.
int host_memfd(const char* name) { return ::memfd_create(name, MFD_CLOEXEC); }

// All or nothing for the caller: the result is n or -1, though after -1 some of the bytes may be
// in the file. The descriptor's own position is neither used nor moved.
ssize_t host_pwrite_file(int fd, const void* buf, size_t n, off_t offset) {
  const char* p = static_cast<const char*>(buf);
  size_t done = 0;
  while (done < n) {
    ssize_t w = ::pwrite(fd, p + done, n - done, offset + static_cast<off_t>(done));
    if (w < 0 && errno == EINTR) continue;
    // A write of 0 bytes counts as failure, as the loop could otherwise go round without end.
    if (w <= 0) return -1;
    done += static_cast<size_t>(w);
  }
  return static_cast<ssize_t>(done);
}

ssize_t host_pread_file(int fd, void* buf, size_t n, off_t offset) {
  char* p = static_cast<char*>(buf);
  size_t done = 0;
  while (done < n) {
    ssize_t r = ::pread(fd, p + done, n - done, offset + static_cast<off_t>(done));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return -1;
    // End of file: the result is then less than n, and the caller has to compare.
    if (r == 0) break;
    done += static_cast<size_t>(r);
  }
  return static_cast<ssize_t>(done);
}

int host_truncate_file(int fd, off_t length) { return ::ftruncate(fd, length); }

int host_fd_inherited(int fd, bool inherited) {
  int flags = ::fcntl(fd, F_GETFD);
  if (flags < 0) return -1;
  // Changes the one bit and writes the other descriptor flags back as they were read.
  flags = inherited ? (flags & ~FD_CLOEXEC) : (flags | FD_CLOEXEC);
  return ::fcntl(fd, F_SETFD, flags);
}

// False for a closed descriptor too, as fstat fails on it; *size is written only when the result
// is true.
bool host_fd_regular(int fd, off_t* size) {
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  *size = st.st_size;
  return true;
}

bool host_user_name(uid_t uid, char* out, size_t n) {
  struct passwd pw, *found = nullptr;
  char buf[4096];
  // An id without an entry is no error to getpwuid_r: it returns 0 and leaves found null. An entry
  // too large for buf gives false as well.
  if (getpwuid_r(uid, &pw, buf, sizeof buf, &found) != 0 || !found) return false;
  // The name lies in buf, so it has to be copied out before returning; one longer than n - 1
  // characters is cut.
  snprintf(out, n, "%s", found->pw_name);
  return true;
}

bool host_group_name(gid_t gid, char* out, size_t n) {
  struct group gr, *found = nullptr;
  char buf[4096];
  if (getgrgid_r(gid, &gr, buf, sizeof buf, &found) != 0 || !found) return false;
  snprintf(out, n, "%s", found->gr_name);
  return true;
}

// Counted and faulted as lstat. readlink adds no terminator and cuts a target longer than n, so
// the caller must go by the returned length.
ssize_t host_readlink(const char* path, char* out, size_t n) {
  if (faulted(HostCall::lstat)) return -1;
  return ::readlink(path, out, n);
}
