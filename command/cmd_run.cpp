// Command lines: each stage of a pipe with its redirections, run as an
// internal command, a batch file or a host program.
#include "command/cmd_run.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "command/cmd_host.h"
#include "command/cmd_internal.h"
#include "command/cmd_io.h"
#include "command/cmd_paths.h"
#include "command/cmd_temp.h"
#include "platform/dos.h"
#include "platform/dos_programs.h"
#include "platform/host.h"

namespace {

// The redirections of one stage while it runs.
struct Redirection {
  CmdStream saved_in, saved_out;
  int null_fd;
  int in_handle;
  bool out_temp;
  TempFile temp;
  int saved_error;  // the write error of the stream this redirection stands in for
};

// The device a redirection names, with or without a directory, an
// extension or a closing colon.
int device_of(const char* name) {
  char t[kLineMax + 1];
  trim_copy(name, t, sizeof t);
  return dos_device_of(t);
}

// The bytes of an existing file at the start of a new one (for >>): all
// of them or an error, so that appending never drops what was there.
int copy_existing(const char* path, int out) {
  int in;
  int err = dos_open(path, 0, &in);
  if (err == DOS_ENOFILE) return DOS_OK;  // nothing there yet
  if (err) return err;
  char buf[8192];
  uint32_t got = 0, put = 0;
  while ((err = dos_read(in, buf, sizeof buf, &got)) == DOS_OK && got > 0) {
    err = dos_write(out, buf, got, &put);
    if (!err && put < got) err = DOS_EDISKFULL;
    if (err) break;
  }
  dos_close(in);
  return err;
}

// The message for a file that could not be written in full.
void say_write_failed(int err) {
  say_line(err == DOS_EDISKFULL ? "Insufficient disk space" : file_error_text(err));
}

int open_output(const Stage& s, Redirection* r) {
  if (const int device = device_of(s.out)) {
    if (device == DOS_DEV_NUL) {
      r->null_fd = host_open("/dev/null", O_WRONLY | O_CLOEXEC, 0);
      if (r->null_fd >= 0) cmd.out = CmdStream{-1, r->null_fd};
      return 0;
    }
    if (device == DOS_DEV_CON) {
      cmd.out = CmdStream{-1, 1};
      return 0;
    }
    say_device_missing(device);
    return 1;
  }
  char full[kPathMax + 16];
  if (path_drive(s.out) < 0) {
    say_invalid_drive();
    return 1;
  }
  if (has_wildcards(s.out) || !full_path(s.out, full, sizeof full) || is_directory(full)) {
    say_line("File creation error");
    return 1;
  }
  uint8_t attr = 0;
  if (dos_get_attr(full, &attr) == DOS_OK && (attr & DOS_ATTR_READONLY)) {
    say_line("Access denied");
    return 1;
  }
  int err = temp_create(full, &r->temp);
  if (!err && s.append) {
    err = copy_existing(full, r->temp.handle);
    if (err) temp_discard(&r->temp);
  }
  if (err) {
    if (s.append && err != DOS_EACCES && err != DOS_ENOPATH) say_write_failed(err);
    else say_line("File creation error");
    return 1;
  }
  r->out_temp = true;
  cmd.out = CmdStream{r->temp.handle, -1};
  return 0;
}

int open_input(const Stage& s, Redirection* r) {
  if (const int device = device_of(s.in)) {
    if (device == DOS_DEV_NUL) {
      r->null_fd = host_open("/dev/null", O_RDONLY | O_CLOEXEC, 0);
      if (r->null_fd >= 0) cmd.in = CmdStream{-1, r->null_fd};
      return 0;
    }
    if (device == DOS_DEV_CON) {
      cmd.in = CmdStream{-1, 0};
      return 0;
    }
    say_device_missing(device);
    return 1;
  }
  if (path_drive(s.in) < 0) {
    say_invalid_drive();
    return 1;
  }
  if (has_wildcards(s.in) || dos_open(s.in, 0, &r->in_handle) != DOS_OK) {
    r->in_handle = -1;
    say_line("File not found");
    return 1;
  }
  cmd.in = CmdStream{r->in_handle, -1};
  return 0;
}

// Ends a stage's redirections: its output file takes the target's place
// only when every byte reached it. 0, or 1 after the message when the
// output could not be written (the target is then as it was).
int close_redirection(Redirection* r) {
  int failed = 0;
  if (r->out_temp) {
    if (cmd.out_error) {
      temp_discard(&r->temp);
      if (cmd.out_error > 0) say_write_failed(cmd.out_error);
      failed = 1;
    } else if (temp_commit(&r->temp) != DOS_OK) {
      say_line("File creation error");
      failed = 1;
    }
  }
  r->out_temp = false;
  if (r->in_handle >= 0) dos_close(r->in_handle);
  if (r->null_fd >= 0) host_close(r->null_fd);
  cmd.in = r->saved_in;
  cmd.out = r->saved_out;
  cmd.out_error = r->saved_error;
  return failed;
}

int open_redirection(const Stage& s, Redirection* r) {
  r->saved_in = cmd.in;
  r->saved_out = cmd.out;
  r->saved_error = cmd.out_error;
  if (s.out[0]) cmd.out_error = 0;
  r->null_fd = -1;
  r->in_handle = -1;
  r->out_temp = false;
  // The input first: a missing input file leaves the output file alone.
  if (s.in[0] && open_input(s, r)) {
    close_redirection(r);
    return 1;
  }
  if (s.out[0] && open_output(s, r)) {
    close_redirection(r);
    return 1;
  }
  return 0;
}

// The host descriptor a stream stands for.
int stream_fd(const CmdStream& s) {
  if (s.dos_handle >= kFirstHandle && s.dos_handle < kFirstHandle + kHandleCount)
    return dos_handle_host_fd(s.dos_handle);
  return s.fd;
}

int run_program(const char* name, const char* typed, const char* rest) {
  char dos_path[kPathMax + 16];
  std::string host;
  switch (find_program(name, dos_path, sizeof dos_path, &host)) {
    case ProgramKind::batch:
      return run_batch(dos_path, typed, rest, false);
    case ProgramKind::host: {
      std::vector<std::string> argv;
      const char* base = strrchr(host.c_str(), '/');
      argv.emplace_back(base ? base + 1 : host.c_str());
      if (is_own_program(host)) own_program_arguments(rest, &argv);
      else host_arguments(rest, &argv);
      int signal_end = 0;
      // Into a file, the program's output passes through the interpreter,
      // which sees whether every byte was written.
      const bool relay = cmd.out.dos_handle >= 0;
      const int code = run_host_program(host, argv, stream_fd(cmd.in), relay ? -1 : stream_fd(cmd.out),
                                        &signal_end, relay ? out_bytes : nullptr);
      cmd.signal_end = signal_end;
      if (signal_end == SIGINT) cmd.break_flag = 1;
      else if (code != kNotStarted) clear_break();  // the program took any Ctrl-C itself
      // Only a program that ran and ended sets ERRORLEVEL.
      if (code != kNotStarted) cmd.errorlevel = code;
      // A program that did not start (or whose end was not seen) leaves
      // its output file as it was.
      if (code == kNotStarted && relay && !cmd.out_error) cmd.out_error = kOutNeverRan;
      return code == kNotStarted ? 1 : code;
    }
    default:
      say_line("Bad command or file name");
      return 1;
  }
}

// Whether a stage's command is there to run (internal, a drive, a batch
// file or a host program); false after the message.
bool command_exists(const Stage& s) {
  char name[kLineMax + 1];
  const char* rest = "";
  split_command(s.text, name, sizeof name, &rest, is_internal_name);
  if (!name[0] || (name[1] == ':' && !name[2]) || find_internal(name)) return true;
  char dos_path[kPathMax + 16];
  std::string host;
  const ProgramKind kind = find_program(name, dos_path, sizeof dos_path, &host);
  if (kind == ProgramKind::batch || kind == ProgramKind::host) return true;
  say_line("Bad command or file name");
  return false;
}

int run_stage(const Stage& s) {
  // A command that is not there touches no file its redirections name.
  if (!command_exists(s)) return 1;
  char name[kLineMax + 1];
  const char* rest = "";
  split_command(s.text, name, sizeof name, &rest, is_internal_name);
  // The command word as it was typed (a batch file's %0 keeps its case).
  const char* start = s.text;
  while (*start == ' ' || *start == '\t') ++start;
  char typed[kLineMax + 1];
  snprintf(typed, sizeof typed, "%.*s", static_cast<int>(rest - start), start);
  Redirection r;
  if (open_redirection(s, &r)) return 1;
  int code = 0;
  if (!name[0]) {
    code = 0;
  } else if (name[1] == ':' && !name[2]) {
    if (path_drive(name) < 0 || dos_set_drive(static_cast<uint8_t>(name[0] - 'A')) != DOS_OK) {
      say_line("Invalid drive specification");
      code = 1;
    }
  } else if (const InternalCommand* c = find_internal(name)) {
    code = c->run(rest);
  } else {
    code = run_program(name, typed, rest);
  }
  // A command stopped by Ctrl-C or a signal leaves its output file as it
  // was, as does output that did not reach it (which fails the command).
  if (r.out_temp && (cmd.signal_end || break_pressed()) && !cmd.out_error) cmd.out_error = kOutNeverRan;
  if (close_redirection(&r) && code == 0) code = 1;
  return code;
}

// A pipe: every stage at once, each but the last writing into the next.
int run_pipe(const Pipeline& p) {
  // Nothing runs when one of the commands is not there.
  for (int i = 0; i < p.count; ++i)
    if (!command_exists(p.stages[i])) return 1;
  pid_t pids[kMaxStages];
  int started = 0;
  int prev_read = -1;
  struct sigaction ignore, old_int;
  memset(&ignore, 0, sizeof ignore);
  ignore.sa_handler = SIG_IGN;
  host_sigaction(SIGINT, &ignore, &old_int);
  for (int i = 0; i < p.count; ++i) {
    int fds[2] = {-1, -1};
    const bool last = i == p.count - 1;
    if (!last && host_pipe(fds) != 0) break;
    const pid_t pid = host_fork();
    if (pid == 0) {
      host_sigaction(SIGINT, &old_int, nullptr);
      if (prev_read >= 0) cmd.in = CmdStream{-1, prev_read};
      if (!last) {
        host_close(fds[0]);
        cmd.out = CmdStream{-1, fds[1]};
      }
      const int code = run_stage(p.stages[i]);
      if (cmd.signal_end || break_pressed()) {
        temp_remove_all();
        signal(cmd.signal_end && cmd.signal_end != SIGINT ? SIGTERM : SIGINT, SIG_DFL);
        raise(cmd.signal_end && cmd.signal_end != SIGINT ? SIGTERM : SIGINT);
      }
      _exit(code & 0xFF);
    }
    if (!last) host_close(fds[1]);
    if (prev_read >= 0) host_close(prev_read);
    prev_read = last ? -1 : fds[0];
    if (pid < 0) break;
    pids[started++] = pid;
  }
  if (prev_read >= 0) host_close(prev_read);
  int code = 1;
  bool unseen = false;
  cmd.signal_end = 0;
  bool program_last = false;  // the last stage ran a program, not an internal command
  {
    char name[kLineMax + 1];
    const char* rest = "";
    split_command(p.stages[p.count - 1].text, name, sizeof name, &rest, is_internal_name);
    program_last = name[0] && !(name[1] == ':' && !name[2]) && !find_internal(name);
  }
  for (int i = 0; i < started; ++i) {
    int status = 0;
    pid_t w;
    do {
      w = host_waitpid(pids[i], &status, 0);
    } while (w < 0 && errno == EINTR);
    if (w != pids[i]) unseen = true;
    if (w == pids[i] && WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) cmd.signal_end = SIGINT;
    if (i == started - 1 && w == pids[i]) {
      code = WIFEXITED(status) ? WEXITSTATUS(status) : 0;
      if (WIFSIGNALED(status) && !cmd.signal_end) cmd.signal_end = WTERMSIG(status);
    }
  }
  host_sigaction(SIGINT, &old_int, nullptr);
  if (program_last && started == p.count) cmd.errorlevel = code;
  if (started < p.count) say_line("Insufficient memory");
  else if (unseen) say_line("General failure");  // how a command ended could not be seen
  if (cmd.signal_end == SIGINT) cmd.break_flag = 1;
  return code;
}

}  // namespace

int run_line(const char* line) {
  cmd.signal_end = 0;
  // The line's exit code is kept for the end of the run; ERRORLEVEL is
  // only what a program that ended left (internal commands keep it).
  if (strlen(line) > kLineMax) {
    say_line("Line too long");
    return cmd.last_code = 1;
  }
  // A remark's redirections are acted on like any other command's.
  Pipeline pipeline;
  Pipeline* use = &pipeline;
  if (parse_pipeline(line, use) != PARSE_OK) {
    say_line("Syntax error");
    return cmd.last_code = 1;
  }
  const int code = use->count == 1 ? run_stage(use->stages[0]) : run_pipe(*use);
  cmd.last_code = code;
  return code;
}

void prompt_text(char* out, size_t out_size) {
  const char* spec = env_get("PROMPT");
  if (!spec || !*spec) spec = "$n$g";
  size_t n = 0;
  auto put = [&](const char* s) {
    while (*s && n + 1 < out_size) out[n++] = *s++;
  };
  char buf[96];
  for (const char* p = spec; *p; ++p) {
    if (*p != '$' || !p[1]) {
      const char c[2] = {*p, 0};
      put(c);
      continue;
    }
    const char code = dos_upper(*++p);
    uint16_t year;
    uint8_t month, day, weekday, hour, minute, second, cs;
    switch (code) {
      case 'P': {
        char cwd[64];
        dos_get_cwd(0, cwd);
        snprintf(buf, sizeof buf, "%c:\\%s", 'A' + dos_get_drive(), cwd);
        put(buf);
        break;
      }
      case 'N': snprintf(buf, sizeof buf, "%c", 'A' + dos_get_drive()); put(buf); break;
      case 'G': put(">"); break;
      case 'L': put("<"); break;
      case 'B': put("|"); break;
      case 'Q': put("="); break;
      case '$': put("$"); break;
      case '_': put("\r\n"); break;
      case 'E': put("\x1b"); break;
      case 'H': put("\b \b"); break;
      case 'V': {
        const uint16_t v = dos_version();
        snprintf(buf, sizeof buf, "VELK DOS Version %d.%02d", v & 0xFF, v >> 8);
        put(buf);
        break;
      }
      case 'D':
        dos_get_date(&year, &month, &day, &weekday);
        snprintf(buf, sizeof buf, "%02d-%02d-%04d", month, day, year);
        put(buf);
        break;
      case 'T':
        dos_get_time(&hour, &minute, &second, &cs);
        snprintf(buf, sizeof buf, "%2d:%02d:%02d.%02d", hour, minute, second, cs);
        put(buf);
        break;
      default: break;
    }
  }
  out[n] = 0;
}
