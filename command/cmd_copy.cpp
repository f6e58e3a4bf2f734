// COPY: files and wildcards into a directory or under a template, A+B
// joined into one file, /V checking every write. Each target is written
// under a new name beside it and put in place when complete.
#include <limits.h>

#include <cstdio>
#include <cstring>

#include "command/cmd_internal.h"
#include "command/cmd_io.h"
#include "command/cmd_parse.h"
#include "command/cmd_paths.h"
#include "command/cmd_temp.h"
#include "command/command_state.h"
#include "platform/dos.h"

namespace {

constexpr int kMaxSources = 16;

// How a file is read or written: as text (a source ends at its first
// Ctrl-Z, a target gets one Ctrl-Z at its end) or as the bytes it holds.
// Unset takes the default: text when files are joined, bytes otherwise.
enum CopyMode : char { MODE_UNSET = 0, MODE_ASCII = 'A', MODE_BINARY = 'B' };

struct CopyRequest {
  int sources;
  char source[kMaxSources][kLineMax + 1];
  CopyMode source_mode[kMaxSources];
  char target[kLineMax + 1];  // "" when none was given
  CopyMode target_mode;
  bool verify;
};

// Sources joined by "+" (inside a word or standing alone) and the target.
// /A and /B apply to the file named just before them and to every file
// after them, until the other one.
bool parse_copy(const char* rest, CopyRequest* r) {
  Word words[kMaxWords];
  const int n = split_params(rest, words, kMaxWords);
  r->sources = 0;
  r->target[0] = 0;
  r->target_mode = MODE_UNSET;
  r->verify = false;
  bool join_next = false;
  CopyMode mode = MODE_UNSET;
  CopyMode* last_named = nullptr;
  for (int i = 0; i < n; ++i) {
    const char* w = words[i].text;
    if (w[0] == '/') {
      if (is_switch(words[i], 'V')) {
        r->verify = true;
      } else if (is_switch(words[i], 'A') || is_switch(words[i], 'B')) {
        mode = is_switch(words[i], 'A') ? MODE_ASCII : MODE_BINARY;
        if (last_named) *last_named = mode;
      } else {
        say_line("Invalid switch");
        return false;
      }
      continue;
    }
    const char* p = w;
    while (*p) {
      if (*p == '+') {
        join_next = true;
        ++p;
        continue;
      }
      const char* end = strchr(p, '+');
      const size_t len = end ? static_cast<size_t>(end - p) : strlen(p);
      char part[kLineMax + 1];
      snprintf(part, sizeof part, "%.*s", static_cast<int>(len), p);
      p += len;
      if (r->sources == 0 || join_next) {
        if (r->target[0] || r->sources == kMaxSources) {
          say_line("Invalid number of parameters");
          return false;
        }
        r->source_mode[r->sources] = mode;
        last_named = &r->source_mode[r->sources];
        snprintf(r->source[r->sources++], sizeof r->source[0], "%s", part);
        join_next = false;
      } else if (!r->target[0]) {
        snprintf(r->target, sizeof r->target, "%s", part);
        r->target_mode = mode;
        last_named = &r->target_mode;
      } else {
        say_line("Invalid number of parameters");
        return false;
      }
    }
  }
  if (r->sources == 0) {
    say_line("Required parameter missing");
    return false;
  }
  return true;
}

bool same_file(const char* a, const char* b) {
  char ha[PATH_MAX], hb[PATH_MAX];
  return dos_host_path(a, ha, sizeof ha) && dos_host_path(b, hb, sizeof hb) && !strcmp(ha, hb);
}

// append_file's result when Ctrl-C stopped it (no DOS error is negative).
constexpr int kCopyStopped = -1;

// Appends the file at src to the open target (as text: up to its first
// Ctrl-Z); 0, a DOS error, or kCopyStopped.
int append_file(const char* src, bool ascii, int out, uint16_t* date, uint16_t* time) {
  int in;
  int err = dos_open(src, 0, &in);
  if (err) return err;
  if (date) dos_get_file_time(in, date, time);
  // A device is read as text: its input ends at Ctrl-Z (CON: typed, then Enter).
  if (dos_device_of(src) != DOS_DEV_NONE) ascii = true;
  char* const buf = cmd.copy_buf;
  constexpr uint32_t kBufSize = sizeof cmd.copy_buf;
  uint32_t got = 0, put = 0;
  bool at_end = false;
  while (!at_end && (err = dos_read(in, buf, kBufSize, &got)) == DOS_OK && got > 0) {
    if (break_pressed()) {
      err = kCopyStopped;
      break;
    }
    if (ascii) {
      if (const void* eof = memchr(buf, 0x1A, got)) {
        got = static_cast<uint32_t>(static_cast<const char*>(eof) - buf);
        at_end = true;
      }
    }
    err = dos_write(out, buf, got, &put);
    if (!err && put < got) err = DOS_EDISKFULL;
    if (err) break;
  }
  if (!err && break_pressed()) err = -1;
  dos_close(in);
  return err;
}

uint64_t file_size(const char* path) {
  DosFindData f;
  return dos_find_first(&f, path, DOS_ATTR_READONLY | DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM) == DOS_OK
             ? dos_find_size(&f)
             : 0;
}

// The sources one after another into a device: nothing is made on disk.
int write_device(const char* const* sources, const bool* ascii, int count, const char* target,
                 int device) {
  int out;
  int err = dos_open(target, 1, &out);
  if (err == DOS_ENOTREADY) {
    say_device_missing(device);
    return 1;
  }
  if (err) {
    say_line(file_error_text(err));
    return 1;
  }
  for (int i = 0; i < count && !err; ++i) err = append_file(sources[i], ascii[i], out, nullptr, nullptr);
  dos_close(out);
  if (err > 0) say_line(file_error_text(err));
  return err ? 1 : 0;
}

// Writes the sources one after another into target (ascii[i]: source i
// read as text; ascii_target: a Ctrl-Z closes the target). Returns 0, or
// 1 after the message.
int write_target(const char* const* sources, const bool* ascii, int count, const char* target,
                 bool ascii_target) {
  if (const int device = dos_device_of(target)) return write_device(sources, ascii, count, target, device);
  uint8_t attr = 0;
  if (dos_get_attr(target, &attr) == DOS_OK && (attr & DOS_ATTR_READONLY)) {
    say_line("Access denied");
    return 1;
  }
  uint64_t need = 0;
  for (int i = 0; i < count; ++i) need += file_size(sources[i]);
  if (ascii_target) ++need;
  uint64_t free_bytes = 0;
  const int drive = path_drive(target);
  if (dos_free_space(static_cast<uint8_t>(drive + 1), &free_bytes, nullptr, nullptr) == DOS_OK &&
      need > free_bytes) {
    say_line("Insufficient disk space");
    return 1;
  }
  TempFile t;
  int err = temp_create(target, &t, count == 1 ? sources[0] : nullptr);
  if (err) {
    say_line(err == DOS_ENOPATH ? "Invalid directory" : "File creation error");
    return 1;
  }
  uint16_t date = 0, time = 0;
  for (int i = 0; i < count && !err; ++i)
    err = append_file(sources[i], ascii[i], t.handle, i == 0 ? &date : nullptr, &time);
  if (!err && ascii_target) {
    uint32_t put = 0;
    err = dos_write(t.handle, "\x1a", 1, &put);
    if (!err && put < 1) err = DOS_EDISKFULL;
  }
  // A copy that cannot have its source's date and time is not put in place.
  if (!err && count == 1) err = dos_set_file_time(t.handle, date, time);
  if (!err) err = temp_commit(&t, count == 1 ? sources[0] : nullptr);
  if (err) {
    temp_discard(&t);
    if (err > 0) say_line(err == DOS_EDISKFULL ? "Insufficient disk space" : file_error_text(err));
    return 1;
  }
  return 0;
}

// The target's full path for one source name.
void target_for(const char* target, bool target_dir, const char* name, char* out, size_t size) {
  if (target_dir) {
    const size_t n = strlen(target);
    const bool sep = n && (target[n - 1] == '\\' || target[n - 1] == ':');
    snprintf(out, size, "%s%s%s", target, sep || !n ? "" : "\\", name);
    return;
  }
  char dir[kPathMax + 8], pattern[kPathMax + 8];
  split_path(target, dir, sizeof dir, pattern, sizeof pattern);
  if (!has_wildcards(pattern)) {
    snprintf(out, size, "%s", target);
    return;
  }
  char applied[13];
  apply_template(name, pattern, applied);
  path_join(out, size, dir, applied);  // "" when it does not fit
}

int copy_files(const CopyRequest& r) {
  const char* target = r.target[0] ? r.target : "";
  const bool target_dir = !target[0] || (!has_wildcards(target) && is_directory(target));
  if (path_drive(target) < 0 || path_drive(r.source[0]) < 0) {
    say_invalid_drive();
    return 1;
  }
  // Joining: sources named with "+", or a wildcard copied onto one file.
  const bool join = r.sources > 1 || (has_wildcards(r.source[0]) && !target_dir &&
                                      !has_wildcards(target));
  char names[64][kPathMax + 16];
  const char* list[64];
  bool ascii[64];
  const CopyMode fallback = join ? MODE_ASCII : MODE_BINARY;
  auto is_ascii = [&](CopyMode m) { return (m == MODE_UNSET ? fallback : m) == MODE_ASCII; };
  int copied = 0, failed = 0;
  if (join) {
    char dest[kPathMax + 16];
    snprintf(dest, sizeof dest, "%s", target[0] ? target : r.source[0]);
    if (target_dir && target[0]) target_for(target, true, r.source[0], dest, sizeof dest);
    int count = 0;
    for (int s = 0; s < r.sources && count < 64; ++s) {
      char dir[kPathMax + 8], pat[kPathMax + 8];
      split_path(r.source[s], dir, sizeof dir, pat, sizeof pat);
      DosFindData f;
      for (int rc = dos_find_first(&f, r.source[s], 0); rc == DOS_OK && count < 64;
           rc = dos_find_next(&f)) {
        if (!path_join(names[count], sizeof names[0], dir, f.name)) continue;
        // Each source is named as it is taken, this one too.
        out_line(names[count]);
        if (same_file(names[count], dest) && count > 0) {
          say_line("Content of destination lost before copy");
          continue;
        }
        list[count] = names[count];
        ascii[count] = is_ascii(r.source_mode[s]);
        ++count;
      }
    }
    if (count == 0) {
      say_line("File not found");
      out_line("        0 File(s) copied");
      return 1;
    }
    failed = write_target(list, ascii, count, dest, is_ascii(r.target_mode));
    copied = failed ? 0 : 1;
  } else {
    char dir[kPathMax + 8], pat[kPathMax + 8];
    split_path(r.source[0], dir, sizeof dir, pat, sizeof pat);
    const bool wild = has_wildcards(r.source[0]);
    char pattern[kPathMax + 8];
    files_pattern(r.source[0], pattern, sizeof pattern);
    if (strcmp(pattern, r.source[0]) != 0) split_path(pattern, dir, sizeof dir, pat, sizeof pat);
    DosFindData f;
    int rc = dos_find_first(&f, pattern, 0);
    if (rc != DOS_OK) {
      say_line("File not found");
      out_line("        0 File(s) copied");
      return 1;
    }
    for (; rc == DOS_OK && !break_pressed(); rc = dos_find_next(&f)) {
      char src[kPathMax + 16], dest[kPathMax + 16];
      if (!path_join(src, sizeof src, dir, f.name)) continue;
      target_for(target, target_dir, f.name, dest, sizeof dest);
      if (!dest[0]) continue;
      if (wild || strcmp(pattern, r.source[0]) != 0) out_line(src);
      if (same_file(src, dest)) {
        // The copy stops here, whatever the pattern still matches.
        say_line("File cannot be copied onto itself");
        ++failed;
        break;
      }
      const char* one[1] = {src};
      const bool one_ascii[1] = {is_ascii(r.source_mode[0])};
      if (write_target(one, one_ascii, 1, dest, is_ascii(r.target_mode)) == 0) ++copied;
      else ++failed;
    }
  }
  out_printf("%9d File(s) copied\n", copied);
  return failed ? 1 : 0;
}

}  // namespace

int cmd_copy(const char* rest) {
  CopyRequest r;
  if (!parse_copy(rest, &r)) return 1;
  const int verify_before = dos_get_verify();
  if (r.verify) dos_set_verify(1);
  const int result = copy_files(r);
  dos_set_verify(verify_before);
  return result;
}
