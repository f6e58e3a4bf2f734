// FIND: the lines of its input or of the files it names that hold a
// string (/V: that do not), counted (/C) or numbered (/N).
//   FIND [/V] [/C] [/N] "string" [file ...]
// Exit code 0 when a line was shown or counted, 1 when none, 2 after an
// error.
#include <cstdio>
#include <cstring>

#include "platform/dos.h"
#include "command/filters/filter_io.h"
#include "platform/platform.h"

namespace {

// Filled by main from the command line and only read by scan; text points at the argument itself
// and is not copied.
struct FindOptions {
  bool invert, count, number;
  const char* text;
  size_t text_len;
};

// Scans one input; returns the lines that qualified.
long scan(LineSource* src, const FindOptions& o) {
  char* const line = filter.line;
  size_t len = 0;
  long number = 0, hits = 0;
  while (next_text_line(src, line, &len)) {
    ++number;
    bool found = false;
    // An empty string counts as held by every line: all lines qualify, or none with /V.
    if (o.text_len == 0) {
      found = true;
    } else {
      // The bound keeps the comparison inside the line; a string longer than the line is not
      // compared at all. Case matters here.
      for (size_t i = 0; i + o.text_len <= len && !found; ++i)
        found = !memcmp(line + i, o.text, o.text_len);
    }
    // Without /V this skips lines that lack the string, with /V those that hold it.
    if (found == o.invert) continue;
    ++hits;
    // Comes before the numbering, so /N has no effect together with /C.
    if (o.count) continue;
    if (o.number) {
      char tag[32];
      snprintf(tag, sizeof tag, "[%ld]", number);
      filter_out_text(tag);
    }
    filter_out(line, len);
    filter_out("\r\n", 2);
  }
  return hits;
}

}  // namespace

int main(int argc, char** argv) {
  FindOptions o{false, false, false, nullptr, 0};
  const char* files[64];
  int nfiles = 0;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (a[0] == '/' && a[1]) {
      // One word may hold several options, as in /V/N or /VN; the slashes between them are
      // skipped.
      for (const char* p = a; *p; ++p) {
        const char c = dos_upper(*p);
        if (c == '/') continue;
        if (c == 'V') o.invert = true;
        else if (c == 'C') o.count = true;
        else if (c == 'N') o.number = true;
        else {
          char msg[160];
          snprintf(msg, sizeof msg, "FIND: Invalid parameter %.100s", a);
          filter_say(msg);
          return 2;
        }
      }
    } else if (!o.text) {
      // The first word that is not an option is the string, later ones are files; options may
      // stand anywhere among them.
      o.text = a;
      o.text_len = strlen(a);
    } else if (nfiles < static_cast<int>(sizeof files / sizeof files[0])) {
      files[nfiles++] = a;
    } else {
      filter_say("FIND: Too many parameters");
      return 2;
    }
  }
  if (!o.text) {
    filter_say("FIND: Invalid number of parameters");
    return 2;
  }
  LineSource& src = filter.src;
  long total = 0;
  if (nfiles == 0) {
    line_source_fd(&src, 0);
    const long hits = scan(&src, o);
    if (o.count) {
      char n[32];
      snprintf(n, sizeof n, "%ld\r\n", hits);
      filter_out_text(n);
    }
    return hits ? 0 : 1;
  }
  // Needed only for named files, which are opened through the DOS layer; standard input is read
  // from the host descriptor.
  if (platform_init_drives() != 0) return 2;
  int result = 0;
  for (int f = 0; f < nfiles; ++f) {
    char shown[96];
    size_t k = 0;
    for (const char* p = files[f]; *p && k + 1 < sizeof shown; ++p) shown[k++] = dos_upper(*p);
    shown[k] = 0;
    int handle = -1;
    if (dos_open(files[f], 0, &handle) != DOS_OK) {
      char msg[160];
      snprintf(msg, sizeof msg, "FIND: File not found %s", shown);
      filter_say(msg);
      // The remaining files are still searched, but the exit code stays 2 whatever they hold.
      result = 2;
      continue;
    }
    char head[128];
    snprintf(head, sizeof head, "\r\n---------- %s", shown);
    filter_out_text(head);
    // With /C the heading's line is left open for the count, giving "---------- A.TXT: 3".
    if (!o.count) filter_out("\r\n", 2);
    line_source_dos(&src, handle);
    const long hits = scan(&src, o);
    dos_close(handle);
    if (o.count) {
      char n[32];
      snprintf(n, sizeof n, ": %ld\r\n", hits);
      filter_out_text(n);
    }
    total += hits;
  }
  if (result) return result;
  return total ? 0 : 1;
}
