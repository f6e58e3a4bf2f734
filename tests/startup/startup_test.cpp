// The whole start-up sequence on the headless PC, up to the main loop.
#include <gtest/gtest.h>

#include <stdlib.h>

#include "screen/layout.h"
#include "screen/screen.h"
#include "startup_fixture.h"
#include "screen/screen_state.h"
#include "startup/startup_state.h"
#include "tables/tables_state.h"
#include "submit/submit_state.h"
#include "nav/nav_state.h"

namespace {

struct StartUp : HeadlessDriveC {
  // Runs start-up with the given terms until the program ends or waits for
  // a key that was not queued. Returns the exit code, or -1 for the wait.
  int run(std::vector<const char*> args) {
    args.insert(args.begin(), "velk");
    platform_set_command_tail((int)args.size(), const_cast<char**>(args.data()));
    try {
      start_program();
    } catch (const ProgramExit& e) {
      return e.code;
    } catch (const KeysExhausted&) {
      return -1;
    }
    return -2;
  }
};

TEST_F(StartUp, NoTermsListsTheCurrentDirectoryAndWelcomes) {
  write_host_file(root.sub("readme.txt"), "hello");
  headless_push_pause();
  headless_push_key(0x1C, 0x0D);  // closes "Macro file not found ..."
  EXPECT_EQ(run({}), -1);
  const std::string out = headless_take_stdout();
  EXPECT_NE(out.find("\r\n\t Reading disk(s) ...\r\n\t Sorting ..."), std::string::npos) << out;
  EXPECT_EQ(submit.macro_status, 0);
  EXPECT_EQ(screen.sort_key, 1);
  EXPECT_EQ(screen.files_per_row, 4);
  EXPECT_EQ(tables.dir_count, 1);
  EXPECT_EQ(screen.start_dir_no, tables.dir_first->dir_no);
  EXPECT_STREQ(tables.dir_first->path, "C:\\");
  EXPECT_EQ(tables.file_count, 1);
  // The first directory is current: its header is painted and highlighted.
  EXPECT_EQ(headless_row(4).rfind(" C:\\ ", 0), 0u) << headless_row(4);
  EXPECT_EQ(screen.cur_on_header, 1);
  EXPECT_EQ(screen.cur_item_no, tables.dir_first->dir_no);
  const std::string screen = screen_text();
  for (const char* line : {"Welcome to Quillbrook", "  * Safe  - Prompts before Overwriting Data ",
                           "  * Quick - Range easily over multiple drives. ",
                           "  for this cursor position (Press F1 for HELP). ", "-- Enjoy --"})
    EXPECT_NE(screen.find(line), std::string::npos) << line << "\n" << screen;
}

TEST_F(StartUp, UnknownOptionIsReportedThenThePopupWaits) {
  write_host_file(root.sub("VELK.MAC"), "; no macros\n");
  EXPECT_EQ(run({"/x"}), -1);
  const std::string screen = screen_text();
  EXPECT_NE(screen.find("Term unknown: /x"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Unknown terms ignored"), std::string::npos) << screen;
}

TEST_F(StartUp, QuestionMarkAloneShowsUsageAndEndsWithOne) {
  EXPECT_EQ(run({"?"}), 1);
  const std::string out = headless_take_stdout();
  EXPECT_EQ(out.rfind("\r\n  Quillbrook\r\n", 0), 0u) << out;
  EXPECT_NE(out.find("6 across."), std::string::npos);
}

TEST_F(StartUp, StartupLineActsAsTypedTermsAndShowsNoWelcome) {
  write_host_file(root.sub("VELK.MAC"), "3 c:\\ /i *.bat ;comment\n");
  make_host_dir(root.sub("a/b"));
  write_host_file(root.sub("a/b/x.bat"), "");
  write_host_file(root.sub("a/y.txt"), "");
  EXPECT_EQ(run({"3", "/6"}), -1);
  EXPECT_EQ(submit.macro_status, 1);
  EXPECT_EQ(startup.opt_include, 1);
  EXPECT_EQ(screen.files_per_row, 6);
  EXPECT_EQ(tables.afn_count, 1);
  EXPECT_EQ(screen.start_dir_no, 0);
  ASSERT_EQ(tables.dir_count, 3);
  EXPECT_STREQ(tables.dir_first[2].path, "C:\\A\\B");
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(tables.dir_first[i].flags & DIR_FILTERED) << i;
  int bat = 0, txt = 0;
  for (FileEntry* f = tables.file_first; f < tables.file_end; ++f) {
    if (std::string(f->ext, 3) == "bat") ++bat;
    if (std::string(f->ext, 3) == "txt") ++txt;
  }
  EXPECT_EQ(bat, 1);
  EXPECT_EQ(txt, 0);
  const std::string screen = screen_text();
  EXPECT_EQ(screen.find("Welcome"), std::string::npos);
  EXPECT_NE(screen.find(" C:\\A\\B "), std::string::npos) << screen;
  EXPECT_NE(screen.find(" X       .bat"), std::string::npos) << screen;
}

// DOS hands a program at most 127 characters of command tail. A longer
// command line is cut there: the terms before the cut are taken, the term
// the cut goes through is reported unknown, and nothing after it counts.
TEST_F(StartUp, OverlongCommandLineIsCutWhereDosCutsIt) {
  write_host_file(root.sub("VELK.MAC"), "; no macros\n");
  make_host_dir(root.sub("sub"));
  write_host_file(root.sub("sub/x.txt"), "");
  const std::string huge(5000, 'y');
  const std::string afn = std::string(60, 'a') + "*";
  const std::string digits(140, '1');
  struct Case {
    std::vector<const char*> args;
    std::string cut;  // what reached the tail of the cut term (at most 80 shown)
    int16_t include, afns;
    int32_t dirs;
  } cases[] = {
      {{huge.c_str()}, std::string(80, 'y'), 0, 0, 2},  // C:\ and SUB, not read
      {{"/i", "sub", afn.c_str(), huge.c_str(), "/6"}, std::string(58, 'y'), 1, 1, 1},
      {{"sub", digits.c_str()}, std::string(80, '1'), 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cut.size());
    reset_program_state();
    ASSERT_EQ(start_headless_pc("C=" + root.path, root.path), 0);
    headless_take_stdout();
    headless_push_pause();
    headless_push_key(0x1C, 0x0D);  // closes "Unknown terms ignored"; a second popup would wait
    EXPECT_EQ(run(c.args), -1);
    const std::string out = headless_take_stdout();
    EXPECT_NE(out.find("\r\n\tTerm unknown: " + c.cut + "\r\n"), std::string::npos) << out;
    EXPECT_EQ(startup.unknown_terms, 1);
    EXPECT_EQ(startup.opt_include, c.include);
    EXPECT_EQ(tables.afn_count, c.afns);
    EXPECT_EQ(screen.files_per_row, 4);  // the /6 behind the cut is not taken
    EXPECT_EQ(tables.dir_count, c.dirs);
    EXPECT_EQ(screen_text().find("Welcome"), std::string::npos) << screen_text();
  }
}

TEST_F(StartUp, FloppiesFromTheEquipmentWordAndOptionMTakesMonochrome) {
  write_host_file(root.sub("VELK.MAC"), "; no macros\n");
  TempDir a, b;
  const std::pair<std::string, int16_t> cases[] = {
      {"C=" + root.path, 0},
      {"A=" + a.path + ",C=" + root.path, 1},
      {"A=" + a.path + ",B=" + b.path + ",C=" + root.path, 2},
  };
  for (const auto& [drives, floppies] : cases) {
    reset_program_state();
    ASSERT_EQ(start_headless_pc(drives, root.path), 0);
    EXPECT_EQ(run({"c:\\", "/m"}), -1) << drives;
    EXPECT_EQ(nav.floppy_count, floppies) << drives;
    EXPECT_EQ(screen.attr_list, 0x07);
    EXPECT_EQ(screen.attr_cursor, 0x70);
  }
}

TEST_F(StartUp, OldDosIsRefused) {
  setenv("VELK_DOS_VERSION", "1.10", 1);
  const int code = run({});
  unsetenv("VELK_DOS_VERSION");
  EXPECT_EQ(code, 1);
  EXPECT_EQ(headless_take_stdout(), "Dos 2.x required");
}

}  // namespace
