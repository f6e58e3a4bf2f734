// Finding programs and running host programs.
#include "command/cmd_host.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "command/cmd_io.h"
#include "command/cmd_parse.h"
#include "command/cmd_paths.h"
#include "command/command_state.h"
#include "platform/dos.h"
#include "platform/dos_programs.h"
#include "platform/host.h"
#include "platform/platform.h"

namespace {

// The DOS programs of our own that come with the interpreter, beside it:
// found after the DOS PATH and ahead of host programs of the same name.
const char* const kOwnPrograms[] = {"find.exe", "more.com", "sort.exe"};

// The order is the order of search: in one directory FOO.COM hides FOO.EXE, and both hide FOO.BAT.
// The comparisons against this table are exact, so a word's extension has to be in upper case to
// match.
const char* const kExtensions[] = {".COM", ".EXE", ".BAT"};

// Directories and volume labels have attributes too, but a directory called TOOLS.COM must not be
// taken for a program.
bool exists_file(const char* dos_path) {
  uint8_t attr = 0;
  return dos_get_attr(dos_path, &attr) == DOS_OK && !(attr & (DOS_ATTR_DIR | DOS_ATTR_LABEL));
}

// A .COM or .EXE file is run by the host only when it is one of the
// host's own programs (a binary of the host's format or a script).
bool host_runnable(const std::string& host) {
  if (host_access(host.c_str(), X_OK) != 0) return false;
  // O_NONBLOCK keeps the open from waiting for a writer when the path is a named pipe.
  int fd = host_open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK, 0);
  if (fd < 0) return false;
  char head[4] = {0, 0, 0, 0};
  // A short file is no error: the count decides which of the two signatures can be tested, 4 bytes
  // for ELF and 2 for "#!".
  const ssize_t n = host_read(fd, head, sizeof head);
  host_close(fd);
  return (n == 4 && !memcmp(head, "\x7f" "ELF", 4)) || (n >= 2 && head[0] == '#' && head[1] == '!');
}

// The extension settles a batch file before its contents are looked at, and host_path is then left
// unset. For the other kinds host_path is filled in, even when the host cannot run the file.
ProgramKind kind_of(const char* dos_path, std::string* host_path) {
  const char* dot = strrchr(dos_path, '.');
  if (dot && !strcmp(dot, ".BAT")) return ProgramKind::batch;
  char host[PATH_MAX];
  if (!dos_host_path(dos_path, host, sizeof host)) return ProgramKind::none;
  *host_path = host;
  return host_runnable(*host_path) ? ProgramKind::host : ProgramKind::dos_binary;
}

// The word in a directory: as it is when it has one of the extensions,
// else with each in turn.
ProgramKind look_in(const char* dir, const char* word, bool has_ext, char* dos_path,
                    size_t dos_size, std::string* host_path) {
  const size_t n = strlen(dir);
  // No separator after an empty directory, a root or a bare drive: C:\DOS gives C:\DOS\EDIT.COM,
  // while C: gives C:EDIT.COM, which stays relative to that drive's current directory.
  const char* sep = n && dir[n - 1] != '\\' && dir[n - 1] != ':' ? "\\" : "";
  for (const char* ext : kExtensions) {
    // dos_path is overwritten by each candidate, so it means something to the caller only when the
    // result is not none.
    snprintf(dos_path, dos_size, "%s%s%s%s", dir, sep, word, has_ext ? "" : ext);
    if (exists_file(dos_path)) return kind_of(dos_path, host_path);
    if (has_ext) break;
  }
  return ProgramKind::none;
}

// Blanks, control characters, anything beyond ASCII, wildcards and an empty word are refused.
// Refusing '/' also matters later, when the word is put after a host directory: it can then only
// be a name in that directory.
bool plain_text(const char* word) {
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(word); *p; ++p)
    if (*p < 0x21 || *p > 0x7E || *p == '*' || *p == '?' || *p == '/') return false;
  return *word != 0;
}

}  // namespace

// Has to run before a command can change the DOS PATH, because host_search_path compares against
// the copy taken here. If the interpreter's own path cannot be resolved, own_dir stays empty and
// its companion programs are neither looked for nor recognised.
void remember_host_path() {
  const char* p = getenv("PATH");
  cmd.host_path = p ? p : "";
  const char* dos = env_get("PATH");
  cmd.start_dos_path = dos ? dos : "";
  char self[PATH_MAX];
  cmd.own_dir.clear();
  if (host_realpath("/proc/self/exe", self)) {
    char* slash = strrchr(self, '/');
    if (slash) {
      *slash = 0;
      cmd.own_dir = self;
    }
  }
}

std::string host_search_path() {
  const char* dos = env_get("PATH");
  const std::string now = dos ? dos : "";
  // The texts are compared, not the fact of a change: a PATH set back to its first value gives the
  // host's own list again.
  if (now == cmd.start_dos_path) return cmd.host_path;
  // Changed in the run: its directories in host form first, then the
  // host's own directories that no drive holds (the DOS form leaves them out).
  std::string out;
  // Empty entries are dropped because in a host PATH an empty entry means the current directory.
  auto add = [&](const std::string& dir) {
    if (dir.empty()) return;
    if (!out.empty()) out += ':';
    out += dir;
  };
  // Entries that are empty, too long or without a host form are skipped. For "C:\BIN;;D:\T" the
  // middle piece is empty and only the other two are tried.
  for (size_t at = 0; at < now.size();) {
    size_t end = now.find(';', at);
    if (end == std::string::npos) end = now.size();
    const std::string entry = now.substr(at, end - at);
    at = end + 1;
    char host[PATH_MAX];
    if (!entry.empty() && entry.size() < kPathMax && dos_host_path(entry.c_str(), host, sizeof host))
      add(host);
  }
  // A host directory that does have a DOS form is left out here. It counts only if the DOS PATH
  // still names it, so taking it out of the DOS PATH takes it out of the host search as well.
  for (size_t at = 0; at <= cmd.host_path.size();) {
    size_t end = cmd.host_path.find(':', at);
    if (end == std::string::npos) end = cmd.host_path.size();
    const std::string dir = cmd.host_path.substr(at, end - at);
    at = end + 1;
    char in_drive[kPathMax + 8];
    if (!dir.empty() && !platform_dos_path(dir.c_str(), in_drive, sizeof in_drive)) add(dir);
  }
  return out;
}

// An exact comparison is enough, since find_program builds the path of these programs in the same
// way, from own_dir, a slash and the table's name.
bool is_own_program(const std::string& host_path) {
  if (cmd.own_dir.empty()) return false;
  for (const char* name : kOwnPrograms)
    if (host_path == cmd.own_dir + "/" + name) return true;
  return false;
}

void own_program_arguments(const char* text, std::vector<std::string>* args) {
  Word words[kMaxWords];
  const int n = split_args(text, words, kMaxWords);
  for (int i = 0; i < n; ++i) args->emplace_back(words[i].text);
}

// The order of search is the current directory, the DOS PATH, the interpreter's own programs, then
// the host's PATH; the first hit wins. On a host program found in the last two steps dos_path is
// set empty, as it has no DOS name.
ProgramKind find_program(const char* word, char* dos_path, size_t dos_size,
                         std::string* host_path) {
  if (!plain_text(word)) return ProgramKind::none;
  const char* dot = strrchr(word, '.');
  const char* slash = strrchr(word, '\\');
  bool has_ext = false;
  // A dot ahead of the last backslash belongs to a directory: in A.B\FOO the word has no
  // extension.
  if (dot && (!slash || dot > slash)) {
    for (const char* ext : kExtensions) has_ext = has_ext || !strcmp(dot, ext);
    if (!has_ext && dot[1]) return ProgramKind::none;  // only those three extensions run
  }
  const bool located = strchr(word, '\\') || word[1] == ':';
  // A word with a drive or a directory is looked up in that one place. It never falls through to
  // the PATH or to the host's programs.
  if (located) {
    char dir[kPathMax + 8], name[kPathMax + 8];
    split_path(word, dir, sizeof dir, name, sizeof name);
    return look_in(dir, name, has_ext, dos_path, dos_size, host_path);
  }
  ProgramKind k = look_in("", word, has_ext, dos_path, dos_size, host_path);
  if (k != ProgramKind::none) return k;
  const char* path = env_get("PATH");
  // Each entry is len characters up to ';' or the end. An entry that does not fit in dir is passed
  // over rather than cut, since a cut path could name another directory.
  for (const char* p = path ? path : ""; *p;) {
    const char* end = strchr(p, ';');
    const size_t len = end ? static_cast<size_t>(end - p) : strlen(p);
    char dir[kPathMax + 8];
    if (len && len < sizeof dir) {
      snprintf(dir, sizeof dir, "%.*s", static_cast<int>(len), p);
      k = look_in(dir, word, has_ext, dos_path, dos_size, host_path);
      if (k != ProgramKind::none) return k;
    }
    p += len;
    if (*p == ';') ++p;
  }
  // A host program, by its name in lower case: our own ones first.
  std::string name = word;
  // A host program with capitals in its file name is therefore not found here.
  for (char& c : name) c = dos_lower(c);
  if (!cmd.own_dir.empty()) {
    for (const char* own : kOwnPrograms) {
      const char* own_dot = strchr(own, '.');
      const std::string base(own, static_cast<size_t>(own_dot - own));
      // Both forms are accepted: "find" and "find.exe" lead to the same file.
      if (name != base && name != own) continue;
      const std::string candidate = cmd.own_dir + "/" + own;
      struct stat st;
      if (host_stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
          host_access(candidate.c_str(), X_OK) == 0) {
        *host_path = candidate;
        dos_path[0] = 0;
        return ProgramKind::host;
      }
    }
  }
  const std::string search = host_search_path();
  for (size_t at = 0; at <= search.size();) {
    size_t end = search.find(':', at);
    if (end == std::string::npos) end = search.size();
    const std::string dir = search.substr(at, end - at);
    at = end + 1;
    // Relative entries are skipped, so the result does not depend on the directory the interpreter
    // itself is in.
    if (dir.empty() || dir[0] != '/') continue;
    const std::string candidate = dir + "/" + name;
    struct stat st;
    // The regular file test is needed because X_OK also holds for a directory that may be entered.
    if (host_stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        host_access(candidate.c_str(), X_OK) == 0) {
      *host_path = candidate;
      dos_path[0] = 0;
      return ProgramKind::host;
    }
  }
  return ProgramKind::none;
}

// Quoted words go through as they are, patterns become their matches, and words with a drive or
// backslash become host paths. A bare name such as README.TXT is left as typed, since it could
// just as well be an option or plain text.
void host_arguments(const char* text, std::vector<std::string>* args) {
  Word words[kMaxWords];
  const int n = split_args(text, words, kMaxWords);
  for (int i = 0; i < n; ++i) {
    const char* w = words[i].text;
    if (words[i].quoted) {
      args->emplace_back(w);
      continue;
    }
    // Setting bit 0x20 turns a capital into its small letter, so one range test covers both: 'C'
    // is 0x43 and becomes 0x63.
    const bool located = strchr(w, '\\') || (((w[0] | 0x20) >= 'a' && (w[0] | 0x20) <= 'z') && w[1] == ':');
    if (has_wildcards(w)) {
      char dir[kPathMax + 8], name[kPathMax + 8];
      split_path(w, dir, sizeof dir, name, sizeof name);
      DosFindData f;
      size_t before = args->size();
      for (int rc = dos_find_first(&f, w, DOS_ATTR_DIR); rc == DOS_OK; rc = dos_find_next(&f)) {
        // The search includes directories, so the two dot entries turn up and have to be dropped.
        if (!strcmp(f.name, ".") || !strcmp(f.name, "..") || (f.attr & DOS_ATTR_LABEL)) continue;
        char dos[kPathMax + 16], host[PATH_MAX];
        if (!path_join(dos, sizeof dos, dir, f.name)) continue;
        if (!dos_host_path(dos, host, sizeof host)) continue;
        // A pattern in the current directory gives names, as a shell does.
        const char* base = strrchr(host, '/');
        // This works because the program is started in the host form of the current DOS directory.
        args->emplace_back(located || !base ? host : base + 1);
      }
      // A pattern without a match is passed on as typed, so the program can report it or use it in
      // its own way.
      if (args->size() == before) args->emplace_back(w);
      continue;
    }
    char host[PATH_MAX];
    if (located && dos_host_path(w, host, sizeof host)) args->emplace_back(host);
    else args->emplace_back(w);
  }
}

namespace {

// What the child writes to the report pipe when it cannot start the program. The record is far
// below the size up to which a pipe write is atomic, so the parent gets it whole or not at all.
struct StartFailure {
  int err;
};

// The host environment for a program: the interpreter's variables with
// PATH in the host's form.
std::vector<std::string> program_environment() {
  std::vector<std::string> vars;
  // The block is a row of null-terminated strings ended by an empty one. The two variables left
  // out are given fresh values below, so the program does not see either of them twice.
  for (const char* e = cmd.env; *e; e += strlen(e) + 1)
    if (strncmp(e, "PATH=", 5) != 0 && strncmp(e, "VELK_CWDS=", 10) != 0) vars.emplace_back(e);
  vars.push_back("PATH=" + host_search_path());
  const std::string dirs = dos_drive_dirs_text();
  if (!dirs.empty()) vars.push_back("VELK_CWDS=" + dirs);
  return vars;
}

bool current_host_dir(char* out, size_t size) {
  char here[kPathMax + 8];
  char cwd[64];
  // 0 stands for the current drive. The text comes without drive and leading backslash, which are
  // put in front before the translation.
  dos_get_cwd(0, cwd);
  snprintf(here, sizeof here, "%c:\\%s", 'A' + dos_get_drive(), cwd);
  return dos_host_path(here, out, size);
}

// Hands what comes through the pipe to relay until every writer closed it.
void relay_output(int fd, void (*relay)(const char*, size_t)) {
  char buf[16384];
  for (;;) {
    const ssize_t n = host_read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    relay(buf, static_cast<size_t>(n));
  }
}

}  // namespace

int run_host_program(const std::string& path, const std::vector<std::string>& argv, int in_fd,
                     int out_fd, int* signal_end, void (*relay)(const char*, size_t)) {
  *signal_end = 0;
  char dir[PATH_MAX];
  if (!current_host_dir(dir, sizeof dir)) {
    say_line("Invalid directory");
    return kNotStarted;
  }
  // The lists are built ahead of the fork, so the child has nothing to allocate. envp and args
  // only point into vars and argv, so neither may change before the exec.
  std::vector<std::string> vars = program_environment();
  std::vector<char*> envp, args;
  for (std::string& v : vars) envp.push_back(v.data());
  envp.push_back(nullptr);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // This pipe tells a failed start from a program that ran and itself ended with 127: only the
  // failed start sends a record.
  int report[2];
  if (host_pipe(report) != 0) {
    say_line("Insufficient memory");
    return kNotStarted;
  }
  int output[2] = {-1, -1};
  if (relay) {
    if (host_pipe(output) != 0) {
      host_close(report[0]);
      host_close(report[1]);
      say_line("Insufficient memory");
      return kNotStarted;
    }
    out_fd = output[1];
  }
  // While the program runs, Ctrl-C and Ctrl-\ are its own.
  struct sigaction old_int, old_quit;
  host_set_interrupt_handlers(SIG_IGN, &old_int, &old_quit);
  const pid_t child = host_fork();
  if (child == 0) {
    // Ignored signals and the signal mask are both inherited through an exec. Without these steps
    // the program would start deaf to Ctrl-C.
    host_set_interrupt_handlers(SIG_DFL, nullptr, nullptr);
    sigset_t none;
    sigemptyset(&none);
    host_sigprocmask(SIG_SETMASK, &none, nullptr);
    StartFailure failure{0};
    // The chain stops at the first step that fails, and execve returns only on failure, so errno
    // below belongs to that step. It is saved before the write can change it.
    if ((in_fd == 0 || host_dup2(in_fd, 0) == 0) && (out_fd == 1 || host_dup2(out_fd, 1) == 1) &&
        host_chdir(dir) == 0)
      host_execve(path.c_str(), args.data(), envp.data());
    failure.err = errno;
    host_write(report[1], &failure, sizeof failure);
    host_exit_child(127);
  }
  // The parent must give up its own write ends, or its reads would never see the end of either
  // pipe.
  host_close(report[1]);
  if (relay) host_close(output[1]);
  int code = kNotStarted;
  if (child < 0) {
    say_line("Insufficient memory");
  } else {
    StartFailure failure{0};
    int status = 0;
    pid_t waited;
    ssize_t reported = 0;
    if (relay) {
      // The start's report comes first (its pipe closes at the exec), then
      // the output, then the end.
      do {
        reported = host_read(report[0], &failure, sizeof failure);
      } while (reported < 0 && errno == EINTR);
      // The output is drained before the wait. A program that fills the pipe would otherwise block
      // in its write while the interpreter waits for it to end.
      relay_output(output[0], relay);
      host_close(output[0]);
    }
    ssize_t got = host_await_child(child, report[0], &failure, sizeof failure, &waited, &status);
    // The report was already taken from the pipe above, so the first count is the one that tells
    // whether the start failed.
    if (relay) got = reported;
    if (got == static_cast<ssize_t>(sizeof failure)) {
      say_line(failure.err == E2BIG    ? "Too many parameters"
               : failure.err == EACCES ? "Access denied"
                                       : "Bad command or file name");
    } else if (waited == child && WIFEXITED(status)) {
      code = WEXITSTATUS(status);
    } else if (waited == child && WIFSIGNALED(status)) {
      code = 0;
      *signal_end = WTERMSIG(status);
    } else {
      say_line("General failure");  // how the program ended could not be seen
    }
  }
  host_close(report[0]);
  // The handlers go back only after the wait, so a Ctrl-C meant for the program does not reach the
  // interpreter.
  host_sigaction(SIGINT, &old_int, nullptr);
  host_sigaction(SIGQUIT, &old_quit, nullptr);
  return code;
}
