// DEL, REN and TYPE on DOS names, with wildcards.
#include <cstdio>
#include <cstring>

#include "command/cmd_internal.h"
#include "command/cmd_io.h"
#include "command/cmd_parse.h"
#include "command/cmd_paths.h"
#include "platform/dos.h"

namespace {

// Whether a pattern's name part matches every name.
bool all_files(const char* pattern) {
  // Only the name part decides. C:\WORK\*.* gives *.*, which is nothing but wildcards and a dot
  // with something after it, so it counts as every file; *.TXT stops at its T.
  char dir[kPathMax + 8], name[kPathMax + 8];
  split_path(pattern, dir, sizeof dir, name, sizeof name);
  for (const char* p = name; *p; ++p)
    if (*p != '*' && *p != '?' && *p != '.') return false;
  const char* dot = strchr(name, '.');
  // "*" alone is "*." in DOS terms: the names without an extension.
  return dot && dot[1] != 0;
}

// The parameters that are not switches; false after a message when there
// are not exactly `want`.
bool plain_params(const char* rest, Word* words, int want, int* count) {
  *count = split_params(rest, words, kMaxWords);
  // The words are closed up in place. n never passes i, so a word is not overwritten before it is
  // read: "/P A.TXT" leaves A.TXT in words[0] and a count of 1.
  int n = 0;
  for (int i = 0; i < *count; ++i) {
    if (words[i].text[0] == '/') continue;
    words[n++] = words[i];
  }
  *count = n;
  if (n == 0 && want > 0) {
    say_line("Required parameter missing");
    return false;
  }
  if (n != want) {
    say_line("Invalid number of parameters");
    return false;
  }
  return true;
}

}  // namespace

// A code without a text of its own gets the general one, so the result is never null and can be
// printed as it is.
const char* file_error_text(int dos_error) {
  switch (dos_error) {
    case DOS_ENOFILE: return "File not found";
    case DOS_ENOPATH: return "Path not found";
    case DOS_EACCES: return "Access denied";
    case DOS_EDISKFULL: return "Insufficient disk space";
    case DOS_EMFILE: return "Too many open files";
    case DOS_ENOTREADY: return "Device not ready";
    default: return "General failure";
  }
}

// The search yields bare names, so each match is joined to the directory part again before it is
// erased. A file that cannot be erased is reported and makes the result 1, but the loop goes on
// with the next match.
int cmd_del(const char* rest) {
  Word words[kMaxWords];
  int n;
  if (!plain_params(rest, words, 1, &n)) return 1;
  if (path_drive(words[0].text) < 0) {
    say_invalid_drive();
    return 1;
  }
  char pattern[kPathMax + 8];
  files_pattern(words[0].text, pattern, sizeof pattern);
  char dir[kPathMax + 8], name[kPathMax + 8];
  split_path(pattern, dir, sizeof dir, name, sizeof name);
  // This comes ahead of the search, so a refusal touches nothing and still returns 0. End of input
  // and Ctrl-C both count as N.
  if (all_files(pattern) && ask_yes_no_line("Are you sure (Y/N)? ", cmd.in, 'N') != 'Y') return 0;
  DosFindData f;
  int rc = dos_find_first(&f, pattern, 0);
  if (rc != DOS_OK) {
    say_line(rc == DOS_ENOPATH ? "Path not found" : "File not found");
    return 1;
  }
  int result = 0;
  for (; rc == DOS_OK && !break_pressed(); rc = dos_find_next(&f)) {
    char path[kPathMax + 16];
    if (!path_join(path, sizeof path, dir, f.name)) continue;
    const int err = dos_erase(path);
    if (err) {
      say_line(file_error_text(err));
      result = 1;
    }
  }
  return result;
}

int cmd_ren(const char* rest) {
  Word words[kMaxWords];
  int n;
  if (!plain_params(rest, words, 2, &n)) return 1;
  const char* to = words[1].text;
  // The second parameter is a template for the name alone. The target path takes its directory
  // from the first parameter, so a file is never moved.
  if (strchr(to, '\\') || strchr(to, ':')) {
    say_line("Invalid parameter");
    return 1;
  }
  char dir[kPathMax + 8], name[kPathMax + 8];
  split_path(words[0].text, dir, sizeof dir, name, sizeof name);
  DosFindData f;
  int rc = dos_find_first(&f, words[0].text, 0);
  bool failed = rc != DOS_OK;
  for (; rc == DOS_OK && !break_pressed(); rc = dos_find_next(&f)) {
    // Room for an 8.3 name: 8 + 1 + 3 characters and the closing null.
    char new_name[13];
    apply_template(f.name, to, new_name);
    char from_path[kPathMax + 16], to_path[kPathMax + 16];
    if (!path_join(from_path, sizeof from_path, dir, f.name)) continue;
    if (!path_join(to_path, sizeof to_path, dir, new_name)) continue;
    if (!new_name[0] || dos_rename(from_path, to_path) != DOS_OK) failed = true;
  }
  if (failed) {
    say_line("Duplicate file name or File not found");
    return 1;
  }
  return 0;
}

int cmd_type(const char* rest) {
  Word words[kMaxWords];
  int n;
  if (!plain_params(rest, words, 1, &n)) return 1;
  if (has_wildcards(words[0].text)) {
    say_line("Invalid filename or file not found");
    return 1;
  }
  int handle;
  const int err = dos_open(words[0].text, 0, &handle);
  // Tested ahead of the other errors so that the message can name the device; file_error_text has
  // only a general text for it.
  if (err == DOS_ENOTREADY) {
    say_device_missing(dos_device_of(words[0].text));
    return 1;
  }
  if (err) {
    say_line(err == DOS_ENOPATH ? "File not found" : file_error_text(err));
    return 1;
  }
  char buf[4096];
  uint32_t got = 0;
  // The text ends at the first Ctrl-Z, as DOS types it.
  while (!break_pressed() && dos_read(handle, buf, sizeof buf, &got) == DOS_OK && got > 0) {
    // With 10 bytes read and Ctrl-Z at index 4, only the first 4 go out and the loop ends. The
    // bytes are passed on by count, so nulls and line ends stay as they are in the file.
    const char* eof = static_cast<const char*>(memchr(buf, 0x1A, got));
    out_bytes(buf, eof ? static_cast<size_t>(eof - buf) : got);
    if (eof) break;
  }
  dos_close(handle);
  return 0;
}
