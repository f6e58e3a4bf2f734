// The command-line terms.
#include "startup/command_line.h"

#include <cstring>

#include "platform/dos.h"
#include "dos/dos_services.h"
#include "fileops/drive_error_report.h"
#include "screen/layout.h"
#include "submit/macro_file.h"
#include "tables/scan.h"
#include "tables/tables_state.h"
#include "dos/sprnt.h"
#include "screen/screen_state.h"
#include "startup/startup_state.h"
#include "submit/submit_state.h"
#include "tables/tables_state.h"

// Turns the command tail into settings and directory terms in stages that depend on their order.
// The split fills the typed list and copies its pointers to the submit record; a numbered line may
// then replace that working list, which the usage test and the term pass read. The term pass only
// collects option letters, so acting on them has to come after it. A cut word is recognised by its
// address, not its text, so the pointers must be passed on unchanged.
static bool is_separator(char c) { return c == ' ' || c == '\t'; }

void split_command_tail(const char* tail, bool word_cut) {
  size_t n = 0;
  if (tail) {
    while (tail[n] && n < sizeof startup.tail_words - 1) ++n;
    memcpy(startup.tail_words, tail, n);
  }
  startup.tail_words[n] = '\0';

  startup.typed_terms[0] = startup.program_name;
  startup.typed_count = 1;
  startup.cut_term = nullptr;
  char* p = startup.tail_words;
  while (*p) {
    while (is_separator(*p)) *p++ = '\0';
    if (!*p) break;
    char* word = p;
    // Words beyond the table's end are still scanned though not stored, so the tail's last word
    // can be found below.
    if (startup.typed_count < kMaxTermEntries) startup.typed_terms[startup.typed_count++] = word;
    while (*p && !is_separator(*p)) ++p;
    // Only a word that runs up to the terminator can be the cut one; a blank after it shows that
    // it was complete.
    if (!*p && word_cut) startup.cut_term = word;
  }
  startup.typed_term_count = startup.typed_count - 1;

  for (int i = 0; i < kMaxTermEntries; ++i) submit.terms[i] = i < startup.typed_count ? startup.typed_terms[i] : nullptr;
  submit.term_count = startup.typed_count;
}

// The number a start-up line is asked for: all digits and not 0, since 0
// is the loader's request for the Alt-key macros. -1 when the term is none.
static int startup_line_number(const char* term) {
  if (!term || !*term) return -1;
  long value = 0;
  for (const char* p = term; *p; ++p) {
    if (*p < '0' || *p > '9') return -1;
    value = value * 10 + (*p - '0');
    if (value > 999999999) return -1;
  }
  // Leading zeros are accepted: "007" gives 7, while "000" is refused like "0".
  return value > 0 ? (int)value : -1;
}

int apply_startup_line() {
  if (startup.typed_count < 2) return 0;
  if (startup.typed_terms[1] == startup.cut_term) return 0;  // a cut number is not the one typed
  const int n = startup_line_number(startup.typed_terms[1]);
  if (n < 0 || !read_numbered_line(n)) return 0;
  for (int i = 2; i < startup.typed_count && submit.term_count < kMaxTermEntries; ++i)
    submit.terms[submit.term_count++] = startup.typed_terms[i];
  for (int i = submit.term_count; i < kMaxTermEntries; ++i) submit.terms[i] = nullptr;
  return 1;
}

// The count includes entry 0, the program's name.
int usage_requested() { return submit.term_count == 2 && strcmp(submit.terms[1], "?") == 0; }

static void append_option_letters(const char* letters) {
  // Letters gather across terms, "/b -s" giving "bs"; those beyond the limit are dropped without a
  // report.
  size_t used = strlen(startup.opt_letters);
  while (*letters && used < kMaxOptionLetters) startup.opt_letters[used++] = *letters++;
  startup.opt_letters[used] = '\0';
}

static void report_unknown_term(const char* term) {
  char line[300];
  dos_write_text(sprnt(line, sizeof line, "\n\tTerm unknown: %s\n", term));
  ++startup.unknown_terms;
}

void take_terms() {
  for (int i = 1; i < submit.term_count; ++i) {
    char* term = submit.terms[i];
    if (term == startup.cut_term) {
      report_unknown_term(term);  // what is left of it is not what was typed
    } else if (term[0] == '/' || term[0] == '-') {
      append_option_letters(term + 1);
    } else if (!add_directory_term(term)) {
      // A drive met on the way that could not be read is told first.
      tell_drive_error(0);
      report_unknown_term(term);
    }
  }
}

void take_option_letters() {
  for (const char* p = startup.opt_letters; *p; ++p) {
    const char c = *p;
    // A later digit replaces an earlier one, so "/24" leaves 4 files per row.
    if (c == '2' || c == '3' || c == '4' || c == '6') {
      screen.files_per_row = (int16_t)(c - '0');
      continue;
    }
    switch (dos_upper(c)) {
      case 'B': tables.opt_backup = 1; break;
      case 'F': screen.sort_key = 1; break;
      case 'E': screen.sort_key = 2; break;
      case 'S': screen.sort_key = 3; break;
      case 'D': screen.sort_key = 4; break;
      case 'M': startup.opt_mono = 1; break;
      case 'I': startup.opt_include = 1; break;
      default: {
        char line[40];
        dos_write_text(sprnt(line, sizeof line, "\n\tTerm unknown: /%c", (unsigned char)c));
        ++startup.unknown_terms;
      }
    }
  }
}
