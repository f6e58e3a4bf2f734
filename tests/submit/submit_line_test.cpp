// The DOS prompt before the submit line, and the line's text.
#include <gtest/gtest.h>

#include "../startup/startup_fixture.h"
#include "screen/layout.h"
#include <unistd.h>

#include "screen/screen.h"
#include "submit/submit_state.h"
#include "tables/tables_state.h"
#include "dos/dos_state.h"
#include "screen/screen_state.h"

namespace {

using SubmitLine = HeadlessDriveC;

// The submit position is the prompt's length plus 80, one screen row: "C:\>" has 4 characters and
// gives 84, "C:\DOS>" has 7 and gives 87.
TEST_F(SubmitLine, PromptOfTheCurrentDirectorySetsTheSubmitPosition) {
  tables_and_prompt();
  EXPECT_STREQ(screen.dos_prompt, "C:\\>");
  EXPECT_EQ(screen.submit_pos, 84);
  EXPECT_STREQ(dos.cur_drive_text, "C:");
  EXPECT_EQ(dos.cur_drive, 3);

  make_host_dir(root.sub("dos"));
  ASSERT_EQ(start_headless_pc("C=" + root.path, root.sub("dos")), 0);
  tables_and_prompt();
  EXPECT_STREQ(screen.dos_prompt, "C:\\DOS>");
  EXPECT_EQ(screen.submit_pos, 87);
}

TEST_F(SubmitLine, TextIsBuiltFromBothPartsAndHeldToSeventySevenPlaces) {
  tables_and_prompt();
  get_video_mode();
  strcpy(submit.submit_cmd, "copy");
  strcpy(submit.submit_name, "C:\\DOC\\A.TXT");
  build_submit_line();
  // The name part starts in column 18, so "copy" is followed by 14 blanks; the rest is blank up to
  // 77 places.
  EXPECT_EQ(std::string(screen.submit_text), ("copy              C:\\DOC\\A.TXT " + std::string(77, ' ')).substr(0, 77));
  EXPECT_EQ(headless_row(1).substr(4, 30), "copy              C:\\DOC\\A.TXT");

  memset(submit.submit_cmd, 'c', 80);
  submit.submit_cmd[80] = '\0';
  strcpy(submit.submit_name, "C:\\X");
  // The 80 characters of the command part alone exceed the line: three of them are cut and the
  // name is lost altogether.
  build_submit_line();
  EXPECT_EQ(strlen(screen.submit_text), 77u);
  EXPECT_EQ(std::string(screen.submit_text), std::string(77, 'c'));
}

TEST_F(SubmitLine, UnreadableCurrentDriveEndsTheProgram) {
  allocate_tables();
  allocate_slots();
  tables.pool_next = tables.path_pool;
  // The drive's host directory goes away: the drive is no longer ready.
  TempDir gone;
  ASSERT_EQ(start_headless_pc("C=" + root.path + ",D=" + gone.path, gone.path), 0);
  rmdir(gone.path.c_str());
  // A drive-error popup may come first: find the number of keys after which
  // the program waits in the popup that names the failure.
  bool shown = false;
  // Tries 0, 1 and 2 keys. Running out of keys leaves the waiting popup on the screen, where its
  // text can be looked for; a ProgramExit means that the popup was already answered.
  for (int keys = 0; keys < 3 && !shown; ++keys) {
    for (int i = 0; i < keys; ++i) {
      headless_push_pause();
      headless_push_key(0x1C, 0x0D);
    }
    try {
      update_dos_prompt();
    } catch (const KeysExhausted&) {
      shown = screen_text().find("Default set for invalid drive") != std::string::npos;
    } catch (const ProgramExit&) {
    }
    while (headless_keys_left()) poll_key();
  }
  EXPECT_TRUE(shown) << screen_text();
  // Stays -1 if the program does not end, which keeps that apart from any real exit code. Three
  // keys are queued so that a popup before the final one is answered as well.
  int code = -1;
  for (int i = 0; i < 3; ++i) {
    headless_push_pause();
    headless_push_key(0x1C, 0x0D);
  }
  try {
    update_dos_prompt();
  } catch (const ProgramExit& e) {
    code = e.code;
  }
  EXPECT_EQ(code, 1);
}

}  // namespace
