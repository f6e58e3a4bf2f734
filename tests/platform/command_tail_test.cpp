// The command tail: the host's words after the program name, joined by one
// blank, held to DOS's 127 characters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"

namespace {

void set_tail(std::vector<std::string> words) {
  std::vector<char*> argv;
  static char name[] = "velk";
  argv.push_back(name);
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  platform_set_command_tail(static_cast<int>(argv.size()) - 1, argv.data());
}

// The cut is told only when it goes through a word; words wholly behind it
// are lost, as DOS loses them.
TEST(CommandTail, HeldToDosLengthAndCutInsideTheWordThatCrossesIt) {
  struct Case {
    std::vector<std::string> words;
    std::string tail;
    bool cut;
  } cases[] = {
      {{}, "", false},
      {{"a", "/i", "*.txt"}, "a /i *.txt", false},
      {{std::string(127, 'x')}, std::string(127, 'x'), false},
      {{std::string(128, 'x')}, std::string(127, 'x'), true},
      {{std::string(5000, 'x')}, std::string(127, 'x'), true},
      {{"ab", std::string(200, 'c'), "d"}, "ab " + std::string(124, 'c'), true},
      {{std::string(126, 'a'), "b"}, std::string(126, 'a') + " ", false},
      {{std::string(127, 'a'), "b"}, std::string(127, 'a'), false},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.tail.size());
    set_tail(c.words);
    EXPECT_EQ(platform_command_tail(), c.tail);
    EXPECT_EQ(platform_command_tail_cut(), c.cut);
  }
}

}  // namespace
