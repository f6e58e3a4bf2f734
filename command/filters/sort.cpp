// SORT: the lines of its input in order, letters compared without case,
// from column n on (/+n), backwards with /R.
//   SORT [/R] [/+n]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "command/filters/filter_io.h"

namespace {

// The most text sorted in one run.
constexpr size_t kSortMax = 16u << 20;

}  // namespace

// Reads the whole input before writing any of it, so when the text is too large the run ends with
// a message and no partial output.
int main(int argc, char** argv) {
  bool reverse = false;
  size_t column = 1;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (a[0] == '/' && dos_upper(a[1]) == 'R' && !a[2]) {
      reverse = true;
    } else if (a[0] == '/' && a[1] == '+' && a[2] >= '0' && a[2] <= '9') {
      char* end = nullptr;
      const long n = strtol(a + 2, &end, 10);
      // Refuses trailing characters (/+3x) and columns outside 1 to 65535; a number too large for
      // a long comes back from strtol as the largest long and is refused too.
      if (*end || n < 1 || n > 65535) {
        filter_say("SORT: Invalid parameter");
        return 1;
      }
      column = static_cast<size_t>(n);
    } else {
      filter_say("SORT: Invalid parameter");
      return 1;
    }
  }
  LineSource& src = filter.src;
  line_source_fd(&src, 0);
  std::vector<std::string> lines;
  char* const line = filter.line;
  size_t len = 0, total = 0;
  while (next_text_line(&src, line, &len)) {
    // The extra byte per line makes empty lines count toward the limit as well.
    total += len + 1;
    if (total > kSortMax) {
      filter_say("SORT: Insufficient memory");
      return 1;
    }
    lines.emplace_back(line, len);
  }
  const size_t from = column - 1;
  auto less = [&](const std::string& a, const std::string& b) {
    // A line that ends before the column has an empty key: with /+5, "abc" compares as length 0
    // and comes first, or last with /R.
    const size_t na = a.size() > from ? a.size() - from : 0;
    const size_t nb = b.size() > from ? b.size() - from : 0;
    const char* pa = a.data() + (a.size() > from ? from : a.size());
    const char* pb = b.data() + (b.size() > from ? from : b.size());
    for (size_t i = 0; i < na && i < nb; ++i) {
      // Unsigned, so that bytes above 127 sort after the ASCII letters and not before them.
      const unsigned char ca = static_cast<unsigned char>(dos_upper(pa[i]));
      const unsigned char cb = static_cast<unsigned char>(dos_upper(pb[i]));
      if (ca != cb) return reverse ? ca > cb : ca < cb;
    }
    // When one key begins the other, the shorter comes first, or last with /R. Equal keys must
    // give false both ways, as the sort needs a strict order.
    return reverse ? na > nb : na < nb;
  };
  // Lines with equal keys keep their input order, with /R too, since the comparison is turned
  // round and not the finished list.
  std::stable_sort(lines.begin(), lines.end(), less);
  for (const std::string& l : lines) {
    filter_out(l.data(), l.size());
    filter_out("\r\n", 2);
  }
  return 0;
}
