// The key loop: help, the directory index, the program's end, the message
// area, the handler dispatch, Alt-key macro names and Form.
#include "nav_fixture.h"

#include "nav/form.h"
#include "screen/screen_state.h"
#include "submit/submit_keys.h"

namespace {

// Checks the key loop from outside: each test queues BIOS keys, runs main_loop_pass, then reads
// the display rows and the shared screen and submit records. The tables hold F01 to F10 in C:\WORK
// and G01 to G03 in C:\WORK\B, painted with the first directory header under the cursor, so one
// Down reaches F01. When the key queue runs dry the pass throws KeysExhausted, which is how a
// popup still waiting for a key is recognised. Keys a popup needs must therefore be queued before
// the pass that opens it.
class LoopTest : public NavTest {
 protected:
  DirEntry *work, *b;
  void SetUp() override {
    NavTest::SetUp();
    work = add_dir("C:\\WORK");
    add_files(work, "F", 10);
    b = add_dir("C:\\WORK\\B");
    add_files(b, "G", 3);
    paint();
  }
  // Entry 0 of a help table is its prompt. It stands one blank in from the left, and the padding
  // to 80 makes the comparison cover the whole row.
  static std::string prompt_row(const char* const* table) {
    std::string s = " " + std::string(table[0]);
    s.resize(80, ' ');
    return s;
  }
  static bool shows(const std::string& text) { return screen_now().find(text) != std::string::npos; }
};

TEST_F(LoopTest, F1ShowsTheHelpOfTheItemUnderTheCursor) {
  ASSERT_TRUE(pass_waits(kF1));
  EXPECT_TRUE(shows(help_dir[1])) << screen_now();
  EXPECT_FALSE(shows(help_file[1]));
  EXPECT_EQ(row(24), prompt_row(help_dir)) << "the prompt line stays";

  // The pass above was left by an exception with the help box open, so the machine and tables are
  // built afresh.
  SetUp();
  press(kDown);
  const std::string on_file = screen_now();
  // Both keys go in before one pass: F1 opens the box and the blank closes it. With F1 alone the
  // pass would throw.
  headless_push_key(kF1.scan, kF1.ch);
  headless_push_key(kSpace.scan, kSpace.ch);
  main_loop_pass();
  EXPECT_EQ(screen_now(), on_file) << "the help box goes without a trace";
  ASSERT_TRUE(pass_waits(kF1));
  EXPECT_TRUE(shows(help_file[1]));
  EXPECT_TRUE(shows(help_file[17]));

  SetUp();
  press(kEsc);  // the submit line: the editor hands F1 back
  ASSERT_TRUE(pass_waits(kF1));
  EXPECT_TRUE(shows(help_submit[2])) << screen_now();
  EXPECT_FALSE(shows(help_dir[1]));
}

TEST_F(LoopTest, EditingTheSubmitLineMakesItsFirstWordTheCommandPart) {
  press(kEsc);  // to the submit line
  std::strcpy(submit.submit_cmd, "OLD");
  // The characters are only queued here; the single pass started by Up takes them all. From "  DIR
  // /W" the leading blanks and everything after the first word are dropped, leaving "DIR".
  for (char c : std::string("  DIR /W")) headless_push_key(0, static_cast<uint8_t>(c));
  press(kUp);
  EXPECT_STREQ(submit.submit_cmd, "DIR");

  // A function key is handed back at once: the command part stays.
  SetUp();
  press(kEsc);
  std::strcpy(submit.submit_cmd, "OLD");
  headless_push_key(0, 'X');
  ASSERT_TRUE(pass_waits(kF1));
  EXPECT_STREQ(submit.submit_cmd, "OLD");
}

TEST_F(LoopTest, PromptLineIsRedrawnOnlyWhenTheKindOfItemChanges) {
  press(kDown);
  EXPECT_EQ(row(24), prompt_row(help_file));
  // Spoil row 24 on the display: a move between two files leaves it, a
  // move onto a header draws it again.
  uint8_t* video = bios_video_memory();
  // A cell is two bytes, character then attribute, so row 24, column 5 is at byte (24 * 80 + 5) *
  // 2 = 3850.
  video[(24 * 80 + 5) * 2] = '#';
  press(kRight);
  EXPECT_EQ(row(24)[5], '#');
  EXPECT_EQ(screen.prompt_shown, help_file);
  // The first Left undoes the Right, the second goes on to the header.
  press(kLeft);
  press(kLeft);  // the header
  EXPECT_EQ(row(24), prompt_row(help_dir));
  // The prompt used up entry 0, so the help text starts at entry 1.
  EXPECT_EQ(screen.help_table_next, help_dir + 1);
}

TEST_F(LoopTest, F7TogglesTheDirectoryIndex) {
  press(kF7);
  EXPECT_EQ(screen.show_index, 1);
  EXPECT_EQ(row(3).substr(0, 12), " <1> C:\\WORK");
  press(kF7);
  EXPECT_EQ(screen.show_index, 0);
  EXPECT_EQ(row(3), std::string(80, ' '));
}

TEST_F(LoopTest, F10AndCtrlCEndTheProgramWithExitCodeZero) {
  for (BiosKey k : {kF10, kCtrlC}) {
    // The program's end is an exception that leaves the pass halfway, so the second key needs a
    // fresh start.
    SetUp();
    headless_push_key(k.scan, k.ch);
    headless_push_key(0, 'x');  // typed ahead: thrown away
    try {
      main_loop_pass();
      FAIL() << "the program did not end";
    } catch (const ProgramExit& e) {
      EXPECT_EQ(e.code, 0);
    }
    EXPECT_EQ(headless_keys_left(), 0) << "waiting keys are discarded";
    EXPECT_EQ(row(24), std::string(80, ' '));
  }
}

TEST_F(LoopTest, SubmitKeysInsAndUnknownKeysDoNothingInTheList) {
  press(kDown);
  const std::string before = screen_now();
  // Scan codes of F3, F4 and Ins, and the digit 1 with its character.
  for (BiosKey k : {BiosKey{0x3D, 0}, BiosKey{0x3E, 0}, BiosKey{0x52, 0}, BiosKey{0x02, '1'}}) {
    press(k);
    EXPECT_EQ(screen_now(), before) << int(k.scan);
    EXPECT_EQ(screen.cur_item_no, no_of("F01"));
  }
}

TEST_F(LoopTest, JShowsTheTreeAndEscLeavesTheListAsItWas) {
  press(kDown);
  const std::string before = screen_now();
  headless_push_key(0x24, 'j');
  headless_push_pause();
  headless_push_key(kEsc.scan, kEsc.ch);
  main_loop_pass();
  EXPECT_EQ(screen_now(), before);
  EXPECT_EQ(screen.cur_item_no, no_of("F01"));
  // Before Esc the tree stood there, with its prompt.
  EXPECT_TRUE(pass_waits({0x24, 'j'})) << "J waits for a directory number";
  EXPECT_TRUE(shows("Enter directory #:")) << screen_now();
}

TEST_F(LoopTest, F2WithoutMacroFileExplainsTheReducedCapabilities) {
  // The box waits for a key, so press() would let KeysExhausted escape and fail the test.
  ASSERT_TRUE(pass_waits(kF2));
  EXPECT_TRUE(shows("Capabilities of Quillbrook reduced")) << screen_now();
  EXPECT_TRUE(shows("   as Macro file  - VELK.MAC"));
  EXPECT_TRUE(shows("   not found on current Path"));
}

TEST_F(LoopTest, GroupWithoutTagsShowsAMessageUntilTheNextKey) {
  type('g');
  EXPECT_EQ(row(1).substr(59, 18), "  Nothing tagged  ");
  EXPECT_EQ(screen.message_shown, 1);
  press({0x52, 0});  // Ins does nothing, but clears the message first
  // The cleared area is wider than the message: columns 48 to 76 must be blank, while the text
  // took only 59 to 76.
  EXPECT_EQ(row(1).substr(48, 29), std::string(29, ' '));
  EXPECT_EQ(screen.message_shown, 0);
}

int handler_key = 0;
// Records the key it was given and returns both outcomes: a blank asks for the next item, any
// other key stays.
SlotOutcome test_handler(uint8_t key) {
  handler_key = key;
  return key == ' ' ? SlotOutcome::next : SlotOutcome::stay;
}

TEST_F(LoopTest, OtherKeysGoUpperCasedToTheHandlerOfTheItem) {
  SlotHandler saved = screen.file_command_handler;
  screen.file_command_handler = test_handler;
  // Painting after the swap also puts the cursor back on the header, so Down lands on F01.
  paint();
  press(kDown);
  type('c');
  EXPECT_EQ(handler_key, 'C');
  EXPECT_EQ(screen.cur_item_no, no_of("F01"));
  type(' ');
  EXPECT_EQ(handler_key, ' ');
  EXPECT_EQ(screen.cur_item_no, no_of("F02")) << "a result of 1 moves down the column";
  handler_key = 0;
  move_highlight(320);
  type('c');
  EXPECT_NE(handler_key, 'C') << "a header has the directory handler";
  screen.file_command_handler = saved;
}

TEST_F(LoopTest, MergedListShowsTheDirectoryOfTheEntry) {
  screen.by_dir = 0;
  // The slot is looked up after this repaint, because its position belongs to the merged layout.
  repaint(1);
  move_highlight(slot_of_file(no_of("G02"))->pos);
  // The field is as wide as the longest path, 9 characters, plus a blank on each side. C:\WORK has
  // 7 and is set to the right, giving three blanks in front.
  EXPECT_EQ(row(1).substr(66, 11), " C:\\WORK\\B ") << row(1);
  // Screen order is row by row: Left from G02 (third column) reaches F08.
  press(kLeft);
  // Thirteen files in four columns make four rows, filled downwards: F05 to F08 is the second
  // column and F09, F10, G01, G02 the third. G02 and F08 share the last row.
  EXPECT_EQ(screen.cur_item_no, no_of("F08"));
  EXPECT_EQ(row(1).substr(66, 11), "   C:\\WORK ");
  press(kTab);
  EXPECT_EQ(screen.cur_item_no, no_of("F08")) << "Tab does nothing in the merged list";
}

TEST(AltMacroName, FollowsTheKeyCodes) {
  // Codes run through the function keys, then the letters by keyboard row: ten from 0xAA, nine
  // from 0xB4, seven from 0xBD. The codes just outside, 0x9F and 0xC4, give an empty name.
  struct {
    uint8_t key;
    const char* name;
  } cases[] = {{0xA0, "alt-f1"}, {0xA9, "alt-f10"}, {0xAA, "alt-q"}, {0xB3, "alt-p"},
               {0xB4, "alt-a"},  {0xBC, "alt-l"},   {0xBD, "alt-z"}, {0xC3, "alt-m"},
               {0xC4, ""},       {0x9F, ""}};
  // The longest name, "alt-f10", fills this exactly with its NUL.
  char out[8];
  for (auto& c : cases) EXPECT_STREQ(alt_macro_name(c.key, out, sizeof out), c.name) << int(c.key);
  // Room for four characters and the NUL, so the name is cut to "alt-".
  char small[5];
  EXPECT_STREQ(alt_macro_name(0xA9, small, sizeof small), "alt-");
}

// Form: the entry is typed into the popup; Enter applies it.
class FormTest : public LoopTest {
 protected:
  // Opening key, entry and Enter are all taken in one pass. Pass enter as false for an entry that
  // is applied without it; a key left over fails the check.
  void form(const char* entry, bool enter = true) {
    headless_push_key(0, 'f');
    headless_push_pause();
    headless_push_text(entry);
    if (enter) headless_push_key(kEnter.scan, kEnter.ch);
    main_loop_pass();
    EXPECT_EQ(headless_keys_left(), 0);
  }
};

TEST_F(FormTest, SettingsTypedTogether) {
  // The rows run in order on one screen, so settings not typed carry over from the row before.
  // "n6" gives 4 per row, as the merged list does not take 6; in "n2yf" the later y overrides the
  // n, and the fourth character applies the entry without Enter; "15x" holds no valid choice and
  // changes nothing.
  struct {
    const char* entry;
    bool enter;
    int per_row, grouped, key;
    const char* heading;
  } cases[] = {
      {"6yd", true, 6, 1, 4, " Filename Ext"},
      {"n6", true, 4, 0, 4, "Dir  Filename Ext  "},
      {"y", true, 4, 1, 4, "Filename Ext  Sz-K "},
      {"n2yf", false, 2, 1, 1, "  Filename Ext   Date   Time    Size  "},
      {"dd", true, 2, 1, 4, "  Filename Ext   Date   Time    Size  "},
      {"15x", true, 2, 1, 4, "  Filename Ext   Date   Time    Size  "},
      {"3e", true, 3, 1, 2, "   Filename  Ext Time Sz-K"},
      {"4s", true, 4, 1, 3, "Filename Ext  Sz-K "},
  };
  // Indexed by sort_key, which starts at 1; entry 0 is a filler.
  const char* names[] = {"", "File", "Ext ", "Size", "Date"};
  for (auto& c : cases) {
    form(c.entry, c.enter);
    EXPECT_EQ(screen.files_per_row, c.per_row) << c.entry;
    EXPECT_EQ(screen.by_dir, c.grouped) << c.entry;
    EXPECT_EQ(screen.sort_key, c.key) << c.entry;
    EXPECT_NE(row(2).find(c.heading), std::string::npos) << c.entry << "\n" << row(2);
    EXPECT_EQ(row(0).substr(51, 4), names[c.key]) << c.entry;
  }
}

TEST_F(FormTest, EscChangesNothingAndDoesNotRepaint) {
  // A mark in a blank cell, in the image and on the display: a repaint
  // would wipe it.
  const int cell = 3 * 80 + 79;
  screen.screen_image[cell * 2] = '#';
  bios_video_memory()[cell * 2] = '#';
  const std::string before = screen_now();
  // Queued by hand because form() can end only with Enter or with nothing.
  headless_push_key(0, 'f');
  headless_push_pause();
  headless_push_text("6n");
  headless_push_key(kEsc.scan, kEsc.ch);
  main_loop_pass();
  EXPECT_EQ(screen_now(), before);
  EXPECT_EQ(screen.files_per_row, 4);
  EXPECT_EQ(screen.by_dir, 1);
  EXPECT_EQ(screen.sort_key, 1);
  // The counterpart: Enter alone keeps the settings but wipes the mark, which proves the mark
  // would have shown a repaint after Esc.
  form("");
  EXPECT_EQ(row(3)[79], ' ') << "an empty entry repaints";
}

TEST_F(FormTest, PopupTextAsGiven) {
  headless_push_key(0, 'f');
  try {
    main_loop_pass();
    FAIL() << "the popup did not wait";
  } catch (const KeysExhausted&) {
  }
  const char* lines[] = {"Change the display format:", "  Select from: ",
                         "   Files per row - (2), (3), (4), (6)",
                         "   Sort By Directory  - (y)es, (n)o", "   Sort sequence:",
                         "      (f)ile, (e)xtension, (d)ate, (s)ize", "            ESC for no change"};
  for (int i = 0; i < 7; ++i) {
    std::string want = lines[i];
    // 41 is the length of the longest line, the sort choices; padding the others also checks that
    // the rest of the popup row is blank.
    want.resize(41, ' ');
    EXPECT_EQ(row(9 + i).substr(33, 41), want) << i << "\n" << screen_now();
  }
}

}  // namespace
