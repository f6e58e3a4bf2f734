// The macro file: where it is found, the macros it defines, its numbered
// lines.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>

#include "../startup/startup_fixture.h"
#include "submit/macro_file.h"

namespace {

using MacroFile = HeadlessDriveC;

TEST_F(MacroFile, LinesDefineMacrosCommentsAndNumberedLinesDoNot) {
  const std::string long_text(100, 'x');
  write_host_file(root.sub("VELK.MAC"),
                  "alt-q   dir /w   ; list wide\n"
                  "alt-w\tcopy ^ a:\n"
                  "  ; alt-x del ^\n"
                  "\n"
                  "bk copy ^ A:^P^NE\r\n"
                  "verylongname text\n"
                  "c x\n"
                  "3 c:\\dos d:\\util /i ; test\n"
                  "long " + long_text + "\n"
                  "last\tword\x1A" "after end of file\n");
  tables_and_prompt();
  ASSERT_EQ(load_macros(), 1);
  EXPECT_EQ(std::string(macro_path), "C:\\VELK.MAC");
  const std::pair<const char*, std::string> expected[] = {
      {"alt-q", "dir /w"}, {"alt-w", "copy ^ a:"}, {"bk", "copy ^ A:^P^NE"},
      {"c", "x"},          {"long", long_text.substr(0, 75)}, {"last", "word"},
  };
  int i = 0;
  for (const auto& [name, text] : expected) {
    EXPECT_STREQ(macro_table[i].name, name) << i;
    ASSERT_NE(macro_table[i].text, nullptr) << i;
    EXPECT_EQ(std::string(macro_table[i].text), text) << i;
    ++i;
  }
  EXPECT_EQ(macro_table[i].name[0], '\0');
  EXPECT_EQ(headless_take_stdout(), "verylongname text\r\n");
}

TEST_F(MacroFile, MissingFileGivesZeroAndAnEmptyTable) {
  tables_and_prompt();
  EXPECT_EQ(load_macros(), 0);
  EXPECT_EQ(macro_table[0].name[0], '\0');
  EXPECT_EQ(read_numbered_line(3), 0);
}

TEST_F(MacroFile, MacrosBeyondTheTableAreLeftOut) {
  std::string text;
  for (int i = 1; i <= 45; ++i) text += "m" + std::to_string(i) + " cmd" + std::to_string(i) + "\n";
  write_host_file(root.sub("VELK.MAC"), text);
  tables_and_prompt();
  ASSERT_EQ(load_macros(), 1);
  EXPECT_STREQ(macro_table[kMacroRecords - 1].name, "m40");
  EXPECT_STREQ(macro_table[kMacroRecords - 1].text, "cmd40");
}

TEST_F(MacroFile, NumberedLineGivesItsTermsUpToTheComment) {
  write_host_file(root.sub("VELK.MAC"), "alt-q dir\n3 c:\\dos d:\\util /i ; test\n");
  tables_and_prompt();
  ASSERT_EQ(read_numbered_line(3), 1);
  ASSERT_EQ(term_count, 4);
  EXPECT_STREQ(terms[0], "3");
  EXPECT_STREQ(terms[1], "c:\\dos");
  EXPECT_STREQ(terms[2], "d:\\util");
  EXPECT_STREQ(terms[3], "/i");
  EXPECT_EQ(read_numbered_line(4), 0);
}

struct MacroFileOnPath : HeadlessDriveC {
  std::string saved_path;
  void SetUp() override {
    HeadlessDriveC::SetUp();
    saved_path = getenv("PATH") ? getenv("PATH") : "";
  }
  void TearDown() override { setenv("PATH", saved_path.c_str(), 1); }
  void start_in(const std::string& host_path, const std::string& start_dir) {
    setenv("PATH", host_path.c_str(), 1);
    ASSERT_EQ(start_headless_pc("C=" + root.path, start_dir), 0);
    tables_and_prompt();
  }
};

TEST_F(MacroFileOnPath, FoundInTheFirstPathDirectoryThatHoldsIt) {
  make_host_dir(root.sub("dos"));
  make_host_dir(root.sub("util"));
  make_host_dir(root.sub("work"));
  write_host_file(root.sub("util/VELK.MAC"), "u dir\n");
  start_in(root.sub("dos") + ":" + root.sub("util"), root.sub("work"));
  EXPECT_EQ(load_macros(), 1);
  EXPECT_STREQ(macro_path, "C:\\UTIL\\VELK.MAC");
  EXPECT_STREQ(macro_table[0].name, "u");
}

TEST_F(MacroFileOnPath, CurrentDirectoryComesFirstEvenWhenDeep) {
  // Current directory of 63 characters: the file's path is then longer than
  // a directory path may be, and must still be found.
  std::string rel = "aaaaaaa/bbbbbbb/ccccccc/ddddddd/eeeeeee/fffffff/ggggggg/hhhhhhh";
  make_host_dir(root.sub(rel));
  make_host_dir(root.sub("util"));
  write_host_file(root.sub("util/VELK.MAC"), "u dir\n");
  write_host_file(root.sub(rel + "/VELK.MAC"), "here dir\n");
  start_in(root.sub("util"), root.sub(rel));
  EXPECT_EQ(load_macros(), 1);
  EXPECT_STREQ(macro_table[0].name, "here");
  EXPECT_EQ(strlen(macro_path), 75u) << macro_path;
}

}  // namespace
