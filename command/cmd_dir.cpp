// DIR and VOL: listings in DOS's layout, one entry a line or five a line
// (/W), a pause after each screenful (/P).
#include <cstdio>
#include <cstring>

#include "command/cmd_internal.h"
#include "command/cmd_io.h"
#include "command/cmd_parse.h"
#include "command/cmd_paths.h"
#include "platform/dos.h"

namespace {

// Lines on a page before /P pauses; the listing's header and the "continuing" header count towards
// it.
constexpr int kPageLines = 23;
constexpr uint64_t kFreeFieldMax = 999999999;

struct Listing {
  bool wide;
  bool paged;
  int lines;   // lines since the last pause
  int column;  // entries on the current /W line
  // Directory named again after each pause, already in upper case.
  char shown[kPathMax + 1];
};

// Ends the current line and, under /P, counts it; without /P the test stops before the increment.
// The count starts at 4 in cmd_dir, so the first pause comes after 19 listing lines (4 + 19 = 23),
// later ones after 21.
void line_done(Listing* l) {
  out_bytes("\r\n", 2);
  if (!l->paged || ++l->lines < kPageLines) return;
  l->lines = 0;
  say("Strike a key when ready . . . ");
  in_key();
  say("\n");
  char more[kPathMax + 32];
  snprintf(more, sizeof more, "\n(continuing %s)", l->shown);
  out_line(more);
  // The leading newline and the "continuing" text have already used two lines of the new page.
  l->lines = 2;
}

void entry_line(Listing* l, const DosFindData& f) {
  char name[13];
  listing_name(f.name, name);
  if (l->wide) {
    // Entries of a wide line are apart by a tab (a tab stop every 16 columns).
    if (l->column) out_bytes("\t", 1);
    out_text(name);
    // The fifth entry ends the row and resets the column, so a row left unfinished is the caller's
    // to end.
    if (++l->column == 5) {
      l->column = 0;
      line_done(l);
    }
    return;
  }
  char size[24];
  if (f.attr & DOS_ATTR_DIR) {
    snprintf(size, sizeof size, " <DIR>   ");
  } else {
    snprintf(size, sizeof size, "%9llu", static_cast<unsigned long long>(dos_find_size(&f)));
  }
  // The date packs years since 1980 in the top 7 bits, then 4 bits of month and 5 of day: 0x5A21
  // gives 125, 1 and 1, shown as " 1-01-25".
  const int year = 80 + (f.date >> 9), month = (f.date >> 5) & 0x0F, day = f.date & 0x1F;
  const int hour = f.time >> 11, minute = (f.time >> 5) & 0x3F;
  // Hour 0 shows as 12 with "a", 12 as 12 with "p", 13 as 1 with "p".
  const int h12 = hour % 12 == 0 ? 12 : hour % 12;
  out_printf("%s%s  %2d-%02d-%02d  %2d:%02d%c", name, size, month, day, year % 100, h12, minute,
             hour < 12 ? 'a' : 'p');
  line_done(l);
}

// The pattern DIR lists for its parameter: a directory's *.*, a name
// without an extension as NAME.*.
void dir_pattern(const char* param, char* out, size_t out_size) {
  files_pattern(param, out, out_size);
  // A pattern that files_pattern changed is already expanded and must not get a second extension.
  if (!param[0] || strcmp(out, param) != 0 || has_wildcards(param)) return;
  char dir[kPathMax + 1], name[kPathMax + 1];
  split_path(param, dir, sizeof dir, name, sizeof name);
  if (name[0] && !strchr(name, '.')) snprintf(out, out_size, "%s.*", param);
}

}  // namespace

void say_volume(int drive) {
  char label[12];
  if (volume_label(drive, label))
    out_printf(" Volume in drive %c is %s\n", 'A' + drive, label);
  else
    out_printf(" Volume in drive %c has no label\n", 'A' + drive);
}

int cmd_dir(const char* rest) {
  Word words[kMaxWords];
  const int n = split_params(rest, words, kMaxWords);
  Listing l{};
  const char* param = "";
  for (int i = 0; i < n; ++i) {
    if (is_switch(words[i], 'W')) l.wide = true;
    else if (is_switch(words[i], 'P')) l.paged = true;
    else if (words[i].text[0] == '/') {
      say_line("Invalid switch");
      return 1;
    } else if (param[0]) {
      say_line("Too many parameters");
      return 1;
    } else {
      param = words[i].text;
    }
  }
  const int drive = path_drive(param);
  if (drive < 0) {
    say_invalid_drive();
    return 1;
  }
  char pattern[kPathMax + 8], full[kPathMax + 8];
  dir_pattern(param, pattern, sizeof pattern);
  if (!full_path(pattern, full, sizeof full)) {
    say_line("File not found");
    return 1;
  }
  char dir[kPathMax + 8], name[16];
  split_path(full, dir, sizeof dir, name, sizeof name);
  size_t dn = strlen(dir);
  // A root such as "C:\" is three characters long and keeps its backslash; "C:\SUB\" loses it.
  if (dn > 3 && dir[dn - 1] == '\\') dir[--dn] = 0;
  for (char* p = dir; *p; ++p) *p = dos_upper(*p);
  snprintf(l.shown, sizeof l.shown, "%s", dir);

  out_text("\n");
  say_volume(drive);
  out_printf(" Directory of  %s\n\n", dir);
  // The blank line, the volume line, the directory line and the blank after it.
  l.lines = 4;
  unsigned long files = 0;
  DosFindData f;
  int rc = dos_find_first(&f, full, DOS_ATTR_DIR);
  for (; rc == DOS_OK && !break_pressed(); rc = dos_find_next(&f)) {
    if (f.attr & DOS_ATTR_LABEL) continue;
    entry_line(&l, f);
    ++files;
  }
  // Ends a last /W row of one to four entries; a full row has already set the column back to 0.
  if (l.wide && l.column) line_done(&l);
  if (files == 0) {
    say_line("File not found");
    return 1;
  }
  uint64_t free_bytes = 0;
  // Drives count from 0 for A here, but from 1 in this call.
  dos_free_space(static_cast<uint8_t>(drive + 1), &free_bytes, nullptr, nullptr);
  // The figure stays inside its nine columns: a larger disk shows the most
  // the field holds.
  if (free_bytes > kFreeFieldMax) free_bytes = kFreeFieldMax;
  out_printf("%9lu File(s) %9llu bytes free\n", files, static_cast<unsigned long long>(free_bytes));
  return 0;
}

int cmd_vol(const char* rest) {
  Word words[kMaxWords];
  const int n = split_params(rest, words, kMaxWords);
  const int drive = path_drive(n ? words[0].text : "");
  // A parameter must be exactly two characters, as "C:"; a longer path is refused even on a valid
  // drive.
  if (drive < 0 || (n && strlen(words[0].text) != 2)) {
    say_line("Invalid drive specification");
    return 1;
  }
  out_text("\n");
  say_volume(drive);
  return 0;
}
