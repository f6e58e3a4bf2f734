// The usage screen on DOS standard output.
#include <gtest/gtest.h>

#include "dos/fatal.h"
#include "startup_fixture.h"

namespace {

using Usage = HeadlessDriveC;

// The fixture has already emptied the captured output, so show_usage must match this text whole,
// spacing included. Each carriage return and line feed comes before its line: the output opens
// with one and ends right after "6 across."
TEST_F(Usage, LinesInOrderWithLineBreaksAsCarriageReturnLineFeed) {
  show_usage();
  const std::string expected =
      "\r\n  Quillbrook"
      "\r\n"
      "\r\n     usage: velk [[/ or -]option(s)] [dir1, dir2, ......] [afn, afn, ....]"
      "\r\n"
      "\r\n     where options are:"
      "\r\n       b    - show files that need backup"
      "\r\n       i    - include subdirectorys"
      "\r\n       f    - sort files on name"
      "\r\n       e    - sort files on extension"
      "\r\n       d    - sort files on date/time  (Newest first)"
      "\r\n       s    - sort files on size       (Largest first)"
      "\r\n       m    - force monochrome colors (for LCDs)"
      "\r\n       2,3,4,6 - number of files shown per line "
      "\r\n"
      "\r\n   Terms may occur in any sequence."
      "\r\n   File names (afn's) must have a * or ? - (eg, 123.e*e)"
      "\r\n"
      "\r\n   Examples:"
      "\r\n    \"  velk \"               Show current directory, 4 across."
      "\r\n    \"  velk a:\\ c:\\ /i \"      Show all files on A and C drives."
      "\r\n    \"  velk c:\\ -i6 *.txt\"   Show all *.txt files on C drive, 6 across.";
  EXPECT_EQ(headless_take_stdout(), expected);
}

TEST_F(Usage, FatalWritesItsMessageAndEndsWithCodeOne) {
  // On the headless PC the end of the program arrives as a ProgramExit exception carrying the exit
  // code, so FAIL is reached only if fatal comes back to its caller.
  try {
    fatal("allocation failed");
    FAIL() << "fatal returned";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 1);
  }
  // Compared whole: fatal adds no prefix and no line break to the message.
  EXPECT_EQ(headless_take_stdout(), "allocation failed");
}

}  // namespace
