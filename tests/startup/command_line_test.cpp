// Command-line terms: splitting, option letters, directory terms, the
// numbered start-up line and the usage request.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "startup_fixture.h"
#include "submit/macro_file.h"
#include "screen/screen_state.h"
#include "startup/startup_state.h"
#include "submit/submit_state.h"
#include "tables/tables_state.h"

namespace {

std::vector<std::string> term_list() {
  std::vector<std::string> v;
  for (int i = 0; i < submit.term_count; ++i) v.push_back(submit.terms[i]);
  return v;
}

using CommandLine = HeadlessDriveC;

struct OptionCase {
  const char* tail;
  int16_t sort_key, files_per_row, backup, include, mono, unknown;
  const char* output;
};

TEST_F(CommandLine, OptionLettersSetTheirSwitchesAndLaterLettersWin) {
  const OptionCase cases[] = {
      {"/fd", 4, 4, 0, 0, 0, 0, ""},
      {"/df", 1, 4, 0, 0, 0, 0, ""},
      {"-i6", 0, 6, 0, 1, 0, 0, ""},
      {"/B -m /e", 2, 4, 1, 0, 1, 0, ""},
      {"/s2 -3", 3, 3, 0, 0, 0, 0, ""},
      {"/x", 0, 4, 0, 0, 0, 1, "\r\n\tTerm unknown: /x"},
      {"-X5", 0, 4, 0, 0, 0, 2, "\r\n\tTerm unknown: /X\r\n\tTerm unknown: /5"},
  };
  for (const OptionCase& c : cases) {
    SCOPED_TRACE(c.tail);
    reset_program_state();
    split_command_tail(c.tail);
    take_terms();
    take_option_letters();
    EXPECT_EQ(screen.sort_key, c.sort_key);
    EXPECT_EQ(screen.files_per_row, c.files_per_row);
    EXPECT_EQ(tables.opt_backup, c.backup);
    EXPECT_EQ(startup.opt_include, c.include);
    EXPECT_EQ(startup.opt_mono, c.mono);
    EXPECT_EQ(startup.unknown_terms, c.unknown);
    EXPECT_EQ(headless_take_stdout(), c.output);
  }
}

TEST_F(CommandLine, OptionLettersBeyondFifteenAreDropped) {
  split_command_tail("/bbbbbbbbbbbbbb -ixxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx /x");
  take_terms();
  EXPECT_STREQ(startup.opt_letters, "bbbbbbbbbbbbbbi");
  take_option_letters();
  EXPECT_EQ(startup.opt_include, 1);
  EXPECT_EQ(startup.unknown_terms, 0);
}

TEST_F(CommandLine, TailSplitsAtBlanksAndTabsAndKeepsTwentyThreeTerms) {
  split_command_tail("  a\tb  \t c");
  EXPECT_EQ(term_list(), (std::vector<std::string>{"VELK", "a", "b", "c"}));
  EXPECT_EQ(startup.typed_term_count, 3);

  std::string tail;
  for (int i = 1; i <= 30; ++i) tail += "t" + std::to_string(i) + " ";
  split_command_tail(tail.c_str());
  EXPECT_EQ(submit.term_count, 24);
  EXPECT_STREQ(submit.terms[23], "t23");

  split_command_tail("");
  EXPECT_EQ(submit.term_count, 1);
  EXPECT_EQ(startup.typed_term_count, 0);
}

TEST_F(CommandLine, UsageOnlyForASingleQuestionMark) {
  const std::pair<const char*, int> cases[] = {{"?", 1}, {" ? ", 1}, {"? c:\\", 0}, {"??", 0}, {"", 0}};
  for (const auto& [tail, usage] : cases) {
    split_command_tail(tail);
    EXPECT_EQ(usage_requested(), usage) << tail;
  }
}

TEST_F(CommandLine, DirectoryTermsAndAfnsAndTermsNotTaken) {
  make_host_dir(root.sub("sub"));
  tables_and_prompt();
  split_command_tail("sub nosuch c:\\*.txt *.txt");
  take_terms();
  EXPECT_EQ(startup.unknown_terms, 2);
  EXPECT_EQ(headless_take_stdout(),
            "\r\n\tTerm unknown: NOSUCH\r\n\r\n\tTerm unknown: C:\\*.TXT\r\n");
  EXPECT_EQ(tables.last_dir_no, 1);
  EXPECT_STREQ(tables.dir_first->path, "C:\\SUB");
  EXPECT_EQ(tables.afn_count, 1);
}

struct StartupLine : HeadlessDriveC {
  void SetUp() override {
    HeadlessDriveC::SetUp();
    write_host_file(root.sub("VELK.MAC"),
                    "alt-q dir\r\n"
                    "  ; 3 a comment\n"
                    "3 c:\\ /i *.bat ;comment\n"
                    "3 second line with the same number\n"
                    "5 a1 a2 a3 a4 a5 a6 a7 a8 a9 a10 a11 a12 a13 a14 a15 a16 a17 a18 a19 a20 a21\n"
                    "7x one\n");
    strcpy(screen.dos_prompt, "C:\\>");
  }
  std::vector<std::string> apply(const char* tail) {
    split_command_tail(tail);
    apply_startup_line();
    return term_list();
  }
};

TEST_F(StartupLine, NumberedLineReplacesTheTermsAndTypedTermsFollow) {
  EXPECT_EQ(apply("3"), (std::vector<std::string>{"3", "c:\\", "/i", "*.bat"}));
  EXPECT_EQ(startup.typed_term_count, 1);
  EXPECT_EQ(apply("03 /fd extra"),
            (std::vector<std::string>{"3", "c:\\", "/i", "*.bat", "/fd", "extra"}));
  EXPECT_EQ(apply("7 x"), (std::vector<std::string>{"7x", "one", "x"}));
}

TEST_F(StartupLine, WithoutSuchLineTheCommandLineStays) {
  for (const char* tail : {"4 x", "0", "3a", "99999999999999999999"}) {
    split_command_tail(tail);
    const auto before = term_list();
    EXPECT_EQ(apply_startup_line(), 0) << tail;
    EXPECT_EQ(term_list(), before) << tail;
  }
}

TEST_F(StartupLine, TermsAreLimitedToTwentyThree) {
  // Index 0 is the "5", a1 to a20 fill 1 to 20, and b1 to b3 take the last three places; a21, b4
  // and b5 are lost.
  const auto t = apply("5 b1 b2 b3 b4 b5");
  ASSERT_EQ(t.size(), 24u);
  EXPECT_EQ(t[20], "a20");  // the line gives at most 20 terms
  EXPECT_EQ(t[21], "b1");
  EXPECT_EQ(t[23], "b3");
}

}  // namespace
