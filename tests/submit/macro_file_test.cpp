// The macro file: where it is found, the macros it defines, its numbered
// lines.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <fstream>
#include <string>
#include <vector>

#include "../startup/startup_fixture.h"
#include "platform/host.h"
#include "submit/macro_file.h"
#include "submit/submit_state.h"
#include "startup/startup_state.h"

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
  EXPECT_EQ(std::string(submit.macro_path), "C:\\VELK.MAC");
  const std::pair<const char*, std::string> expected[] = {
      {"alt-q", "dir /w"}, {"alt-w", "copy ^ a:"}, {"bk", "copy ^ A:^P^NE"},
      {"c", "x"},          {"long", long_text}, {"last", "word"},
  };
  int i = 0;
  for (const auto& [name, text] : expected) {
    EXPECT_STREQ(submit.macro_table[i].name, name) << i;
    ASSERT_NE(submit.macro_table[i].text, nullptr) << i;
    EXPECT_EQ(std::string(submit.macro_table[i].text), text) << i;
    ++i;
  }
  EXPECT_EQ(submit.macro_table[i].name[0], '\0');
  EXPECT_EQ(headless_take_stdout(), "verylongname text\r\n");
}

TEST_F(MacroFile, MissingFileGivesZeroAndAnEmptyTable) {
  tables_and_prompt();
  EXPECT_EQ(load_macros(), 0);
  EXPECT_EQ(submit.macro_table[0].name[0], '\0');
  EXPECT_EQ(read_numbered_line(3), 0);
}

TEST_F(MacroFile, MacrosBeyondTheTableAreLeftOut) {
  std::string text;
  for (int i = 1; i <= 45; ++i) text += "m" + std::to_string(i) + " cmd" + std::to_string(i) + "\n";
  write_host_file(root.sub("VELK.MAC"), text);
  tables_and_prompt();
  ASSERT_EQ(load_macros(), 1);
  EXPECT_STREQ(submit.macro_table[kMacroRecords - 1].name, "m40");
  EXPECT_STREQ(submit.macro_table[kMacroRecords - 1].text, "cmd40");
}

TEST_F(MacroFile, NumberedLineGivesItsTermsUpToTheComment) {
  write_host_file(root.sub("VELK.MAC"), "alt-q dir\n3 c:\\dos d:\\util /i ; test\n");
  tables_and_prompt();
  ASSERT_EQ(read_numbered_line(3), 1);
  ASSERT_EQ(submit.term_count, 4);
  EXPECT_STREQ(submit.terms[0], "3");
  EXPECT_STREQ(submit.terms[1], "c:\\dos");
  EXPECT_STREQ(submit.terms[2], "d:\\util");
  EXPECT_STREQ(submit.terms[3], "/i");
  EXPECT_EQ(read_numbered_line(4), 0);
}

// A macro file of 1 GB: head at its start, late at 2 MB (after a line end,
// so that it is a line of its own), NUL bytes (a hole) everywhere else.
// The loader must stop long before the end: its reads are counted at the
// host, where the DOS layer reads through.
TEST_F(MacroFile, AHugeFileIsReadOnlyAsFarAsAnythingCanBeTaken) {
  constexpr unsigned long long kMB = 1024 * 1024;
  const std::string too_big = "Macro file larger than 1024K - rest not read\r\n";
  const std::string full = "Macro table full - rest of Macro file not read\r\n";
  std::string forty_five;
  for (int i = 1; i <= 45; ++i) forty_five += "m" + std::to_string(i) + " cmd\n";
  struct Case {
    const char* what;
    std::string head, late;
    int line;          // 0: load the macros; else the numbered line looked for
    int result;
    const char* last;  // the last macro defined ("" none)
    std::string said;  // standard output
    long most_reads;
  };
  // What reading 2 MB would take at 512 bytes a read: more than reading up
  // to the size limit ever needs, a thousandth of reading the whole file.
  const long kTwoMB = static_cast<long>(2 * kMB / 512);
  const Case cases[] = {
      {"macros", "a x\nb y\n", "late z\n", 0, 1, "b", too_big, kTwoMB},
      {"numbered line missing", "a x\n", "7 c:\\x\n", 7, 0, "", too_big, kTwoMB},
      {"numbered line found", "3 c:\\dos\n", "", 3, 1, "", "", 4},
      {"table full", forty_five, "", 0, 1, "m40", full, 4},
  };
  for (const Case& k : cases) {
    SetUp();
    const std::string path = root.sub("VELK.MAC");
    write_host_file(path, k.head);
    if (!k.late.empty()) {
      resize_host_file(path, 2 * kMB);
      std::ofstream(path, std::ios::binary | std::ios::app) << "\n" << k.late;
    }
    resize_host_file(path, 1024 * kMB);
    tables_and_prompt();
    const long reads_before = host_calls(HostCall::read);
    EXPECT_EQ(k.line ? read_numbered_line(k.line) : load_macros(), k.result) << k.what;
    EXPECT_LE(host_calls(HostCall::read) - reads_before, k.most_reads) << k.what;
    EXPECT_EQ(headless_take_stdout(), k.said) << k.what;
    if (k.line == 0) {
      int used = 0;
      while (used < kMacroRecords && submit.macro_table[used].name[0]) ++used;
      ASSERT_GT(used, 0) << k.what;
      EXPECT_STREQ(submit.macro_table[used - 1].name, k.last) << k.what;
    }
  }
}

// A file of exactly the size limit is read to its last line.
TEST_F(MacroFile, AFileOfTheLimitsSizeIsReadWhole) {
  const std::string path = root.sub("VELK.MAC");
  const std::string last = "\nz y\n";
  write_host_file(path, "a x\n");
  resize_host_file(path, 1024 * 1024 - last.size());
  std::ofstream(path, std::ios::binary | std::ios::app) << last;
  tables_and_prompt();
  ASSERT_EQ(load_macros(), 1);
  EXPECT_STREQ(submit.macro_table[1].name, "z");
  EXPECT_EQ(headless_take_stdout(), "");
  std::ofstream(path, std::ios::binary | std::ios::app) << "\nb x\n";
  ASSERT_EQ(load_macros(), 1);
  EXPECT_STREQ(submit.macro_table[1].name, "z");
  EXPECT_EQ(submit.macro_table[2].name[0], '\0') << "the line beyond the limit";
  EXPECT_EQ(headless_take_stdout(), "Macro file larger than 1024K - rest not read\r\n");
}

// A line is a line: what lies beyond the piece a line is read in is
// dropped, never taken as a line of its own.
TEST_F(MacroFile, TheTailOfALongLineIsNoLineOfItsOwn) {
  const std::string pad139(139, 'c');
  const std::string text130 = "rem " + std::string(126, 'y');
  struct Case {
    std::string file;
    std::vector<std::pair<std::string, std::string>> macros;
    const char* said;
  };
  const Case cases[] = {
      {"; " + pad139 + "alt-z del *.*\nok x\n", {{"ok", "x"}}, ""},
      {"a" + pad139 + "b\nok x\n", {{"ok", "x"}}, nullptr},
      {"alt-l " + text130 + "\n", {{"alt-l", text130}}, ""},
      // A text longer than the piece would run cut short: refused.
      {"m " + std::string(150, 'z') + " alt-y del\nok x\n", {{"ok", "x"}},
       nullptr},
      // Its comment begins within the piece: the text is whole.
      {"m ab ;" + std::string(150, 'z') + "\nok x\n", {{"m", "ab"}, {"ok", "x"}}, ""},
      {"m " + std::string(137, 'z') + "\r\nok x\n", {{"m", std::string(137, 'z')}, {"ok", "x"}}, ""},
  };
  for (const Case& c : cases) {
    SetUp();
    write_host_file(root.sub("VELK.MAC"), c.file);
    tables_and_prompt();
    ASSERT_EQ(load_macros(), 1);
    size_t i = 0;
    for (; i < c.macros.size(); ++i) {
      EXPECT_STREQ(submit.macro_table[i].name, c.macros[i].first.c_str()) << c.file;
      ASSERT_NE(submit.macro_table[i].text, nullptr);
      EXPECT_EQ(std::string(submit.macro_table[i].text), c.macros[i].second) << c.file;
    }
    EXPECT_EQ(submit.macro_table[i].name[0], '\0') << c.file;
    const std::string out = headless_take_stdout();
    if (c.said) {
      EXPECT_EQ(out, c.said);
    } else {
      EXPECT_EQ(out.size(), 141u) << "the bad line, cut, on a line: " << out;
      EXPECT_EQ(out.substr(139), "\r\n");
    }
  }
  // A numbered line's tail cannot pass for another numbered line.
  SetUp();
  write_host_file(root.sub("VELK.MAC"), "1 C:\\A " + std::string(95, 'x') + "5 C:\\B\n");
  tables_and_prompt();
  EXPECT_EQ(read_numbered_line(5), 0);
  ASSERT_EQ(read_numbered_line(1), 1);
  EXPECT_EQ(submit.term_count, 3);
  EXPECT_STREQ(submit.terms[1], "C:\\A");
}

TEST_F(MacroFile, BadFilesGiveWhatTheirLinesSayAndNoMore) {
  std::string garbage;
  uint32_t x = 12345;
  for (int i = 0; i < 20000; ++i) {
    x = x * 1103515245u + 12345u;
    garbage += static_cast<char>(x >> 24);
  }
  std::string many;
  for (int i = 0; i < 10000; ++i) many += "; comment " + std::to_string(i) + "\n";
  many += "last x\n";
  struct Case {
    const char* what;
    std::string file;
    const char* first;  // the first macro's name and text ("" none)
    const char* text;
  };
  const Case cases[] = {
      {"no final newline", "a dir", "a", "dir"},
      {"NUL bytes end the text", std::string("a di\0r x\nb y\n", 11), "a", "di"},
      {"^Z in the middle", "a dir\x1A" "b y\n", "a", "dir"},
      {"10,000 lines", many, "last", "x"},
      {"a 100 KB line", "a " + std::string(100 * 1024, 'q') + "\nb y\n", "b", "y"},
      {"CR everywhere", "\r\ra\r \rdir\r\n", "a", "dir"},
  };
  for (const Case& c : cases) {
    SetUp();
    write_host_file(root.sub("VELK.MAC"), c.file);
    tables_and_prompt();
    ASSERT_EQ(load_macros(), 1) << c.what;
    EXPECT_STREQ(submit.macro_table[0].name, c.first) << c.what;
    if (c.text) {
      EXPECT_STREQ(submit.macro_table[0].text, c.text) << c.what;
    }
  }
  // Garbage: whatever it defines stays within the table and its limits.
  SetUp();
  write_host_file(root.sub("VELK.MAC"), garbage);
  tables_and_prompt();
  ASSERT_EQ(load_macros(), 1);
  for (const MacroRecord& m : submit.macro_table) {
    if (!m.name[0]) break;
    EXPECT_LE(strlen(m.name), 7u);
    ASSERT_NE(m.text, nullptr);
    EXPECT_LE(strlen(m.text), 139u);
  }
  headless_take_stdout();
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
  EXPECT_STREQ(submit.macro_path, "C:\\UTIL\\VELK.MAC");
  EXPECT_STREQ(submit.macro_table[0].name, "u");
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
  EXPECT_STREQ(submit.macro_table[0].name, "here");
  EXPECT_EQ(strlen(submit.macro_path), 75u) << submit.macro_path;
}

}  // namespace
