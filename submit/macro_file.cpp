// The macro file VELK.MAC.
//
// The file is looked for in the current directory of the current drive and
// then in each directory of the PATH. It is read as text a line at a time,
// each line up to the length of a piece; what a longer line holds beyond it
// is dropped, so that no tail of a line passes for a line of its own. CR
// characters are ignored
// wherever they stand and a ^Z ends the file. The file is opened and closed
// within each operation. Reading stops once nothing more can be taken: the
// macro table full, the numbered line found, or the size no macro file
// reaches; a stop before the end is said on standard output.
#include "submit/macro_file.h"

#include <cstring>

#include "dos/dos_services.h"
#include "submit/environment.h"
#include "submit/submit_line.h"
#include "tables/tables.h"
#include "dos/sprnt.h"
#include "submit/submit_state.h"
#include "screen/screen_state.h"


namespace {

constexpr int kMacroPiece = 139;     // characters per piece when loading macros
constexpr int kNumberedPiece = 99;   // and when looking for a numbered line
constexpr int kMaxLineTerms = 20;
constexpr long kLargestNumber = 999999999;
// No macro file reaches this size: 40 macros and any number of numbered
// lines fit many times over. A larger file is read up to it and no further,
// so that a huge file cannot hold up the start.
constexpr uint32_t kMacroFileLimit = 1024 * 1024;

struct TextReader {
  int handle;
  char buf[4096];
  uint32_t len;
  uint32_t pos;
  bool ended;
  uint32_t taken;  // bytes of the file read so far
  bool cut;        // the file goes on beyond kMacroFileLimit
  bool line_cut;   // the last line read was longer than its piece
};

TextReader text_reader(int handle) { return TextReader{handle, {}, 0, 0, false, 0, false, false}; }

// The next block of the file into the buffer; false at its end (or at the
// size limit).
bool fill(TextReader* r) {
  if (r->ended) return false;
  const long done = file_read(r->handle, r->buf, sizeof r->buf);
  // Bytes beyond the limit are not taken; that there are any is told.
  const uint32_t room = kMacroFileLimit - r->taken;
  if (done > 0 && (uint32_t)done > room) r->cut = true;
  r->len = done <= 0 ? 0 : (uint32_t)done > room ? room : (uint32_t)done;
  r->taken += r->len;
  r->pos = 0;
  if (r->len == 0) r->ended = true;
  return r->len > 0;
}

// Skips what is left of a line, up to and with the LF that ends it (a ^Z
// ends the file there).
void skip_rest_of_line(TextReader* r) {
  while (!r->ended) {
    if (r->pos == r->len && !fill(r)) return;
    const char* run = r->buf + r->pos;
    uint32_t k = r->len - r->pos;
    const void* lf = memchr(run, '\n', k);
    if (lf) k = (uint32_t)((const char*)lf - run);
    if (memchr(run, 0x1A, k)) {
      r->ended = true;
      return;
    }
    r->pos += k;
    if (lf) {
      ++r->pos;
      return;
    }
  }
}

// One line: at most max characters of it, with the LF that ends it when
// that fits; CRs left out, a ^Z ends the file, the rest of a longer line is
// dropped; out holds max + 1 bytes. 0 at the end of the file. The
// characters up to the first mark are taken as one run.
int read_piece(TextReader* r, char* out, int max) {
  int n = 0;
  r->line_cut = false;
  while (n < max && !r->ended) {
    if (r->pos == r->len && !fill(r)) break;
    const char* run = r->buf + r->pos;
    uint32_t avail = r->len - r->pos;
    if (avail > (uint32_t)(max - n)) avail = (uint32_t)(max - n);
    uint32_t k = avail;
    static const char kMarks[] = {'\n', '\r', 0x1A};
    for (char mark : kMarks) {
      const void* at = memchr(run, mark, k);
      if (at) k = (uint32_t)((const char*)at - run);
    }
    memcpy(out + n, run, k);
    n += (int)k;
    r->pos += k;
    if (k == avail) continue;
    const char mark = r->buf[r->pos++];
    if (mark == 0x1A) {
      r->ended = true;
    } else if (mark == '\n') {
      out[n++] = '\n';
      out[n] = '\0';
      return n;
    }
  }
  if (n == max && !r->ended) {
    // Only CRs, then a line end, a ^Z or the file's end may follow the
    // piece.
    for (;;) {
      if (r->pos == r->len && !fill(r)) break;
      const char c = r->buf[r->pos];
      if (c == '\r') {
        ++r->pos;
        continue;
      }
      if (c != '\n' && c != 0x1A) r->line_cut = true;
      break;
    }
    skip_rest_of_line(r);
  }
  out[n] = '\0';
  return n;
}

bool is_white(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

char* skip_white(char* p) {
  while (is_white(*p)) ++p;
  return p;
}

void append(char* dst, size_t cap, const char* src, size_t n) {
  size_t used = strlen(dst);
  while (n-- && *src && used + 1 < cap) dst[used++] = *src++;
  dst[used] = '\0';
}

// Blanks and doubled backslashes go (the root's "C:\" and the name joined
// to it would otherwise give "C:\\VELK.MAC").
void squeeze_path(char* path) {
  char* w = path;
  for (const char* r = path; *r; ++r) {
    if (*r == ' ') continue;
    if (*r == '\\' && w > path && w[-1] == '\\') continue;
    *w++ = *r;
  }
  *w = '\0';
}

int try_open(const char* candidate) {
  const int handle = file_open_read(candidate);
  if (handle < 0) return -1;
  submit.macro_path[0] = '\0';
  append(submit.macro_path, sizeof submit.macro_path, candidate, strlen(candidate));
  return handle;
}

// The leading number of a line (digits at p), or -1 when it is too large
// to name any line.
long leading_number(const char* p) {
  long value = 0;
  for (; is_digit(*p); ++p) {
    if (value >= 0) value = value * 10 + (*p - '0');
    if (value > kLargestNumber) value = -1;
  }
  return value;
}

// Says on standard output that the rest of a file over the size limit was
// not read.
void tell_if_cut(const TextReader& r) {
  if (!r.cut) return;
  char line[64];
  dos_write_text(sprnt(line, sizeof line, "Macro file larger than %dK - rest not read\n",
                       (int)(kMacroFileLimit / 1024)));
}

}  // namespace

int open_macro_file() {
  submit.macro_path[0] = '\0';
  char candidate[sizeof submit.macro_path];
  candidate[0] = '\0';
  size_t n = strlen(screen.dos_prompt);
  if (n && screen.dos_prompt[n - 1] == '>') --n;
  append(candidate, sizeof candidate, screen.dos_prompt, n);
  append(candidate, sizeof candidate, "\\VELK.MAC", 9);
  squeeze_path(candidate);
  int handle = try_open(candidate);
  if (handle >= 0) return handle;

  char path_value[160];
  if (!find_env("PATH", path_value, sizeof path_value)) return -1;
  const char* element = path_value;
  while (*element && *element != ';') {
    const char* end = element;
    while (*end && *end != ';') ++end;
    candidate[0] = '\0';
    append(candidate, sizeof candidate, element, (size_t)(end - element));
    if (end[-1] != '\\') append(candidate, sizeof candidate, "\\", 1);
    append(candidate, sizeof candidate, "VELK.MAC", 8);
    handle = try_open(candidate);
    if (handle >= 0) return handle;
    if (!*end) break;
    element = end + 1;
  }
  return -1;
}

int load_macros() {
  for (MacroRecord& m : submit.macro_table) {
    m.name[0] = '\0';
    m.text = nullptr;
  }
  const int handle = open_macro_file();
  if (handle < 0) return 0;

  TextReader reader = text_reader(handle);
  char line[kMacroPiece + 1];
  int used = 0;
  bool full = false;
  while (!full && read_piece(&reader, line, kMacroPiece) > 0) {
    char* p = skip_white(line);
    if (!*p || *p == ';' || is_digit(*p)) continue;
    char* name = p;
    while (*p && !is_white(*p)) ++p;
    const size_t name_len = (size_t)(p - name);
    // A name too long, or a text that goes on beyond the piece (it would
    // run cut short): the line is written out and left.
    const bool cut_text = reader.line_cut && !strchr(p, ';');
    if (name_len >= sizeof submit.macro_table[0].name || cut_text) {
      dos_write_text(line);
      if (line[strlen(line) - 1] != '\n') dos_write_text("\n");
      continue;
    }
    if (*p) ++p;  // the white space that ended the name
    while (*p == ' ') ++p;
    char* text = p;
    char* end = text;
    while (*end && *end != ';') ++end;
    while (end > text && is_white(end[-1])) --end;
    *end = '\0';
    // A macro beyond the table's records: nothing more can be taken.
    if (used >= kMacroRecords) {
      dos_write_text("Macro table full - rest of Macro file not read\n");
      full = true;
      continue;
    }
    memcpy(submit.macro_table[used].name, name, name_len);
    submit.macro_table[used].name[name_len] = '\0';
    submit.macro_table[used].text = pool_add(text, 0);
    ++used;
  }
  if (!full) tell_if_cut(reader);
  file_close(handle);
  return 1;
}

int read_numbered_line(int n) {
  const int handle = open_macro_file();
  if (handle < 0) return 0;

  TextReader reader = text_reader(handle);
  // The line's words serve as command-line terms for the whole run.
  char* const words = submit.numbered_words;
  static_assert(sizeof submit.numbered_words >= kNumberedPiece + 1);
  char line[kNumberedPiece + 1];
  int found = 0;
  while (!found && read_piece(&reader, line, kNumberedPiece) > 0) {
    char* p = skip_white(line);
    if (!is_digit(*p) || leading_number(p) != n) continue;
    memcpy(words, p, strlen(p) + 1);
    int count = 0;
    char* w = words;
    while (*w && count <= kMaxLineTerms) {
      w = skip_white(w);
      if (!*w || (count > 0 && *w == ';')) break;
      submit.terms[count++] = w;
      while (*w && !is_white(*w)) ++w;
      if (*w) *w++ = '\0';
    }
    for (int i = count; i < (int)(sizeof submit.terms / sizeof submit.terms[0]); ++i) submit.terms[i] = nullptr;
    submit.term_count = (int16_t)count;
    found = 1;
  }
  if (!found) tell_if_cut(reader);
  file_close(handle);
  return found;
}
