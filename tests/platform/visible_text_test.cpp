// Visible text: every byte that could act on a terminal is shown escaped.
#include "platform/visible_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string shown(const std::string& in, size_t room = 256) {
  char out[256];
  return visible_text(in.data(), in.size(), out, room);
}

TEST(VisibleText, EscapesEveryByteThatIsNotPrintableAscii) {
  struct Case {
    std::string in;
    const char* out;
  } cases[] = {
      {"C:LABEL=/srv/dos", "C:LABEL=/srv/dos"},
      {"\x1b]0;title\x07", "\\x1b]0;title\\x07"},
      {"a\\b", "a\\\\b"},
      {"tab\there\nline\rback", "tab\\there\\nline\\rback"},
      {std::string("nul\0x", 5), "nul\\x00x"},
      {"\x7f\x9b\xc3\xa9\xff", "\\x7f\\x9b\\xc3\\xa9\\xff"},
      {"~ !\"", "~ !\""},
  };
  for (const Case& c : cases) EXPECT_EQ(shown(c.in), c.out) << c.out;
}

TEST(VisibleText, ShortOutputEndsBeforeAnEscapeThatDoesNotFit) {
  EXPECT_EQ(shown("ab\x1b", 6), "ab");        // "\x1b" needs four places and the NUL
  EXPECT_EQ(shown("ab\x1b", 7), "ab\\x1b");
  EXPECT_EQ(shown("abcdef", 4), "abc");
  char out[1] = {'z'};
  EXPECT_STREQ(visible_text("abc", 3, out, sizeof out), "");
}

}  // namespace
