// CD, MD and RD on DOS directories.
#include <cstdio>
#include <cstring>

#include "command/cmd_internal.h"
#include "command/cmd_io.h"
#include "command/cmd_parse.h"
#include "command/cmd_paths.h"
#include "platform/dos.h"

namespace {

// The one parameter of a directory command; false after a message when
// there is none (and one is needed) or more than one.
bool one_param(const char* rest, char* out, bool needed) {
  Word words[kMaxWords];
  const int n = split_params(rest, words, kMaxWords);
  out[0] = 0;
  if (n > 1) {
    say_line("Too many parameters");
    return false;
  }
  if (n == 0 && needed) {
    say_line("Invalid number of parameters");
    return false;
  }
  if (n) snprintf(out, kLineMax + 1, "%s", words[0].text);
  return true;
}

}  // namespace

int cmd_cd(const char* rest) {
  char param[kLineMax + 1];
  if (!one_param(rest, param, false)) return 1;
  // No directory (or only a drive): the current directory is shown.
  if (!param[0] || (param[1] == ':' && !param[2])) {
    const int drive = path_drive(param);
    if (drive < 0) {
      say_invalid_drive();
      return 1;
    }
    char cwd[64];
    dos_get_cwd(static_cast<uint8_t>(drive + 1), cwd);
    out_printf("%c:\\%s\n", 'A' + drive, cwd);
    return 0;
  }
  if (path_drive(param) < 0) {
    say_invalid_drive();
    return 1;
  }
  if (dos_chdir(param) != DOS_OK) {
    say_line("Invalid directory");
    return 1;
  }
  return 0;
}

int cmd_md(const char* rest) {
  char param[kLineMax + 1];
  if (!one_param(rest, param, true)) return 1;
  if (path_drive(param) < 0) {
    say_invalid_drive();
    return 1;
  }
  if (has_wildcards(param) || dos_mkdir(param) != DOS_OK) {
    say_line("Unable to create directory");
    return 1;
  }
  return 0;
}

int cmd_rd(const char* rest) {
  char param[kLineMax + 1];
  if (!one_param(rest, param, true)) return 1;
  if (path_drive(param) < 0) {
    say_invalid_drive();
    return 1;
  }
  if (has_wildcards(param) || dos_rmdir(param) != DOS_OK) {
    say_line("Invalid path, not directory,\nor directory not empty");
    return 1;
  }
  return 0;
}
