// 4Bh EXEC: a program run as a child and waited for, and its exit code as
// 4Dh gives it. The program is started directly, with its command tail as
// one argument: no shell sees the tail, so no file name in it can change
// what runs.
#include <errno.h>
#include <limits.h>
#include <string.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/dos_internal.h"
#include "platform/host.h"
#include "platform/platform.h"
#include "platform/platform_state.h"

extern char** environ;

// VELK_CWDS: the current directory of every drive but the current one
// ("D:\\SUB,E:\\"), so that a program started here finds each drive where
// this one left it (the current drive's is the directory it starts in).
std::string dos_drive_dirs_text() {
  std::string dirs;
  for (int i = 0; i < kDriveCount; ++i) {
    const DosDrive& d = pc.drives[i];
    if (!d.mapped || i == pc.cur_drive || !d.cwd[0]) continue;
    if (!dirs.empty()) dirs += ',';
    dirs += static_cast<char>('A' + i);
    dirs += ":\\";
    dirs += d.cwd;
  }
  return dirs;
}

namespace {

// Kinds of a program's end in the high byte of 4Dh's answer.
constexpr int kEndedByCtrlC = 1;
constexpr int kEndedByCriticalError = 2;

// What a child that could not start tells its parent before it ends.
struct StartFailure {
  int stage;  // 0 entering the directory, 1 starting the program
  int err;
};
constexpr int kCannotStart = 127;

// The environment block's variables as the host wants them: each
// "NAME=value" string of the block, PATH in the host's own form (the
// block gives the DOS rendering of it).
// VELK_DRIVES as the layer has mapped the drives (with the letters it gave
// the start directory and the interpreter's folder), so that a command
// interpreter started here sees the same drives; "" when a host root holds
// a comma, which the variable cannot carry.
std::string drive_map_text() {
  std::string map;
  for (int i = 0; i < kDriveCount; ++i) {
    const DosDrive& d = pc.drives[i];
    if (!d.mapped) continue;
    if (strchr(d.root, ',')) return "";
    if (!map.empty()) map += ',';
    map += static_cast<char>('A' + i);
    if (d.label[0]) map += std::string(":") + d.label;
    map += '=';
    map += d.root;
  }
  return map;
}

std::vector<std::string> child_environment() {
  std::vector<std::string> vars;
  const char* host_path = nullptr;
  for (char** e = environ; e && *e; ++e)
    if (strncmp(*e, "PATH=", 5) == 0) host_path = *e;
  const std::string map = drive_map_text();
  for (const char* v = dos_environment(); *v; v += strlen(v) + 1) {
    if (strncmp(v, "PATH=", 5) == 0) {
      if (host_path) vars.emplace_back(host_path);
    } else if (strncmp(v, "VELK_NAME_TABLES=", 17) == 0 || strncmp(v, "VELK_CWDS=", 10) == 0) {
      continue;  // the layer names its own hand-over file and places below
    } else if (strncmp(v, "VELK_DRIVES=", 12) != 0 || map.empty()) {
      vars.emplace_back(v);
    }
  }
  if (!map.empty()) vars.push_back("VELK_DRIVES=" + map);
  const std::string dirs = dos_drive_dirs_text();
  if (!dirs.empty()) vars.push_back("VELK_CWDS=" + dirs);
  // The short names handed out here, for the program to use the same.
  std::string names = names_handover_var();
  if (!names.empty()) vars.push_back(names);
  return vars;
}

// The host directory the current drive's current directory stands for.
bool current_host_dir(std::string* out) {
  int d = pc.cur_drive;
  if (d < 0 || d >= kDriveCount || !pc.drives[d].mapped) return false;
  std::string dos = std::string(1, static_cast<char>('A' + d)) + ":\\" + pc.drives[d].cwd;
  DosPath p;
  if (dos_resolve(dos.c_str(), &p) != 0 || !p.exists) return false;
  *out = p.host;
  return true;
}

// In the child, between fork and exec: only calls that are safe there.
[[noreturn]] void start_child(int report_fd, const char* dir, const char* program,
                              char* const argv[], char* const envp[]) {
  host_set_interrupt_handlers(SIG_DFL, nullptr, nullptr);
  sigset_t none;
  sigemptyset(&none);
  host_sigprocmask(SIG_SETMASK, &none, nullptr);
  StartFailure failure{0, 0};
  if (host_chdir(dir) == 0) {
    host_execve(program, argv, envp);
    failure.stage = 1;
  }
  failure.err = errno;
  host_write(report_fd, &failure, sizeof failure);
  host_exit_child(kCannotStart);
}

// 4Dh's answer for a child's wait status.
int exit_code_of(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status) & 0xFF;
  int kind = WIFSIGNALED(status) && WTERMSIG(status) == SIGINT ? kEndedByCtrlC
                                                               : kEndedByCriticalError;
  return kind << 8;
}

// What a program needs to start: its host path, the directory it starts
// in, its arguments and its environment, all built before it starts.
struct Launch {
  DosPath p;
  std::string dir;
  std::string tail_arg;
  std::vector<std::string> vars;
  std::vector<char*> argv;
  std::vector<char*> envp;
};

int prepare_launch(const char* program, const char* tail, Launch* l) {
  int rc = dos_resolve(program, &l->p);
  if (rc != DOS_OK) return rc;
  if (!l->p.exists) return dos_fail(ENOENT, l->p.drive, ErrAt::last);
  struct stat st;
  if (lstat_of(l->p, &st) == 0 && S_ISLNK(st.st_mode) && link_leaves_drive(l->p.host.c_str()))
    return DOS_EACCES;  // never run through a link out of the drive
  if (!current_host_dir(&l->dir)) return DOS_ENOPATH;
  l->vars = child_environment();
  for (std::string& v : l->vars) l->envp.push_back(v.data());
  l->envp.push_back(nullptr);
  l->tail_arg = tail ? tail : "";
  l->argv.push_back(l->p.host.data());
  if (!l->tail_arg.empty()) l->argv.push_back(l->tail_arg.data());
  l->argv.push_back(nullptr);
  return DOS_OK;
}

}  // namespace

int dos_exec_replace(const char* program, const char* tail) {
  Launch l;
  int rc = prepare_launch(program, tail, &l);
  if (rc != DOS_OK) return rc;
  char here[PATH_MAX];
  const bool have_here = host_getcwd(here, sizeof here) != nullptr;
  if (host_chdir(l.dir.c_str()) != 0) return dos_fail(errno, -1, ErrAt::parent);
  // The command gets the terminal in its normal modes and the usual
  // handling of Ctrl-C and Ctrl-\, as if the shell had started it.
  platform_restore_terminal();
  struct sigaction old_int, old_quit;
  host_set_interrupt_handlers(SIG_DFL, &old_int, &old_quit);
  sigset_t none, old_mask;
  sigemptyset(&none);
  host_sigprocmask(SIG_SETMASK, &none, &old_mask);
  host_execve(l.p.host.c_str(), l.argv.data(), l.envp.data());
  // It could not start: velk carries on as before.
  const int err = errno;
  host_sigprocmask(SIG_SETMASK, &old_mask, nullptr);
  host_sigaction(SIGINT, &old_int, nullptr);
  host_sigaction(SIGQUIT, &old_quit, nullptr);
  if (have_here) host_chdir(here);
  platform_resume_terminal();
  return dos_fail(err, l.p.drive, ErrAt::exec);
}

int dos_exec(const char* program, const char* tail, int* exit_code) {
  Launch l;
  int rc = prepare_launch(program, tail, &l);
  if (rc != DOS_OK) return rc;
  DosPath& p = l.p;
  std::string& dir = l.dir;
  std::vector<char*>& argv = l.argv;
  std::vector<char*>& envp = l.envp;

  int report[2];
  if (host_pipe(report) != 0) return dos_fail(errno, p.drive, ErrAt::exec);

  // The terminal is the program's while it runs; velk keeps out of the way
  // of Ctrl-C and Ctrl-\ meant for it.
  struct sigaction old_int, old_quit;
  host_set_interrupt_handlers(SIG_IGN, &old_int, &old_quit);
  platform_restore_terminal();
  pid_t child = host_fork();
  if (child == 0) start_child(report[1], dir.c_str(), p.host.c_str(), argv.data(), envp.data());
  int fork_err = errno;
  host_close(report[1]);

  int result = DOS_OK;
  if (child < 0) {
    result = dos_fail(fork_err, p.drive, ErrAt::exec);
  } else {
    StartFailure failure{0, 0};
    int status = 0;
    pid_t waited;
    const ssize_t got = host_await_child(child, report[0], &failure, sizeof failure, &waited, &status);
    if (got == static_cast<ssize_t>(sizeof failure)) {
      result = dos_fail(failure.err, failure.stage == 0 ? -1 : p.drive,
                        failure.stage == 0 ? ErrAt::parent : ErrAt::exec);
    } else if (waited < 0) {
      result = dos_fail(errno, p.drive, ErrAt::exec);
    } else if (exit_code) {
      *exit_code = exit_code_of(status);
    }
  }
  host_close(report[0]);
  // The names the program handed out are this program's too.
  if (child >= 0) names_take_back();
  platform_resume_terminal();
  host_sigaction(SIGINT, &old_int, nullptr);
  host_sigaction(SIGQUIT, &old_quit, nullptr);
  return result;
}
