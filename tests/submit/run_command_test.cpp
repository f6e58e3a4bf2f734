// Running a command: the interpreter COMSPEC names, the command tail it is
// given, the popups after it, F4's pause, keys typed meanwhile, and what
// is read again afterwards. A small shell script stands in for the
// interpreter: it records its argument and acts on two commands of its own
// ("mk NAME" makes a file in its current directory, "exit N" ends with N).
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <string>

#include "../startup/startup_fixture.h"
#include "screen/list_place.h"
#include "screen/screen.h"
#include "submit/macro_expand.h"
#include "submit/macro_file.h"
#include "submit/run_command.h"
#include "submit/submit_keys.h"
#include "submit/submit_line.h"
#include "support/bios_keys.h"
#include "tables/scan.h"
#include "tables/sort.h"
#include "screen/screen_state.h"
#include "submit/submit_state.h"
#include "tables/tables_state.h"
#include "nav/main_loop.h"
#include "screen/highlight.h"

namespace {

// Fixture that makes a recording shell script the interpreter: SetUp puts it on the mapped drive
// as C:\BIN\REC.SH and points COMSPEC at it, and the tests then read its log through tails(). The
// environment belongs to the whole process, so TearDown puts the former COMSPEC back for the tests
// that run later.
struct RunCommand : HeadlessDriveC {
  std::string saved_comspec;
  bool had_comspec = false;
  void SetUp() override {
    HeadlessDriveC::SetUp();
    const char* c = getenv("COMSPEC");
    // Kept apart from the text because an unset COMSPEC and an empty one are different things to
    // find_interpreter(), and TearDown has to restore the right one.
    had_comspec = c != nullptr;
    if (c) saved_comspec = c;
    // Each run appends its first argument and the argument count, so DIR gives "/cDIR|1"; a count
    // of 1 proves that the tail was not split at its blanks. For "/cmk new1.txt" the script strips
    // "/cmk " and creates new1.txt. The log is named by its host path, so it does not depend on
    // the directory the command runs in.
    const std::string script =
        "#!/bin/sh\n"
        "printf '%s|%s\\n' \"$1\" \"$#\" >> '" + root.sub("tails.log") + "'\n"
        "case \"$1\" in\n"
        "  /cmk\\ *) : > \"${1#/cmk }\" ;;\n"
        "  /cexit\\ *) exit \"${1#/cexit }\" ;;\n"
        "esac\n"
        "exit 0\n";
    make_host_dir(root.sub("bin"));
    write_host_file(root.sub("bin/rec.sh"), script);
    // A file written through a stream has no execute permission, and without it the script could
    // not be started.
    chmod(root.sub("bin/rec.sh").c_str(), 0755);
    setenv("COMSPEC", "C:\\BIN\\REC.SH", 1);
    tables_and_prompt();
    get_video_mode();
    blank_line();
  }
  void TearDown() override {
    if (had_comspec) {
      setenv("COMSPEC", saved_comspec.c_str(), 1);
    } else {
      unsetenv("COMSPEC");
    }
  }
  // The submit text has a fixed width: 77 blanks and a NUL, however short the command is.
  static void blank_line() {
    memset(screen.submit_text, ' ', 77);
    screen.submit_text[77] = '\0';
  }
  // Copies the text without its NUL, so the blanks behind it remain as padding. The text must not
  // exceed 77 characters; nothing here checks that.
  static void line(const std::string& text) {
    blank_line();
    memcpy(screen.submit_text, text.data(), text.size());
  }
  // Empty also when no command has run yet, since a log that cannot be opened reads as "".
  std::string tails() { return read_host_file(root.sub("tails.log")); }
  static void answer(BiosKey k) {
    headless_push_pause();
    headless_push_key(k.scan, k.ch);
  }
  static bool shows(const std::string& text) { return screen_text().find(text) != std::string::npos; }
  // Reads a directory (C:\ unless told) into the tables and paints it, as
  // start-up leaves it.
  void list_dir(const char* dir = "C:\\") {
    screen.by_dir = 1;
    screen.files_per_row = 4;
    screen.sort_key = 1;
    // add_directory_term() is handed a writable copy, which holds at most 15 characters of the
    // path.
    char term[16];
    snprintf(term, sizeof term, "%s", dir);
    ASSERT_TRUE(add_directory_term(term));
    sort_directories();
    // The end is fetched anew on each pass, so a directory appended while another is being read
    // gets its turn too.
    for (DirEntry* d = tables.dir_first; d < tables.dir_end; ++d) read_directory(d);
    sort_directories();
    tables.dir_end = tables.dir_first + tables.dir_count;
    tables.file_end = tables.file_cur;
    tables.file_count = static_cast<int32_t>(tables.file_end - tables.file_first);
    update_path_width();
    tables.drives_in_use = 1;
    tables.dir_cur = select_dir(tables.dir_first);
    repaint(1);
  }
  // Compares the name without its extension and ignores case; entries marked erased do not count.
  static bool listed(const char* name) {
    for (FileEntry* f = tables.file_first; f < tables.file_end; ++f)
      if (!f->erased && strncasecmp(f->name, name, sizeof f->name) == 0) return true;
    return false;
  }
};

TEST_F(RunCommand, TheInterpreterGetsSlashCAndTheCommandAsOneArgument) {
  struct Case {
    const char* line;     // the submit line (nullptr: the command is given)
    const char* command;
    const char* tail;
    const char* command_part;
  };
  // An empty line still runs, as "/c" and one blank. The third line keeps its leading and inner
  // blanks but loses the padding behind it, and its command part is the first word. A command
  // passed in wins over the line and leaves submit_cmd at "before"; its shell characters must
  // arrive unchanged.
  const Case cases[] = {
      {"DIR", nullptr, "/cDIR|1\n", "DIR"},
      {"", nullptr, "/c |1\n", " "},
      {"  dir  /w   C:\\A.TXT", nullptr, "/c  dir  /w   C:\\A.TXT|1\n", "dir"},
      {"DIR", "echo a;b $(x) `y` & z", "/cecho a;b $(x) `y` & z|1\n", "before"},
  };
  for (const Case& c : cases) {
    // The script appends, so the former case's tail has to go before this one is compared.
    unlink(root.sub("tails.log").c_str());
    line(c.line);
    strcpy(submit.submit_cmd, "before");
    strcpy(submit.submit_name, "C:\\A.TXT");
    EXPECT_EQ(run_command(KEY_ENTER, c.command), 0) << c.line;
    EXPECT_EQ(tails(), c.tail) << c.line;
    EXPECT_STREQ(submit.submit_cmd, c.command_part) << c.line;
    EXPECT_EQ(std::string(screen.submit_text), std::string(77, ' ')) << "the line is emptied";
    EXPECT_STREQ(submit.submit_name, "");
  }
  // Four runs with two line ends each; the script itself writes to its log and not to the output.
  EXPECT_EQ(headless_take_stdout(), "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
}

TEST_F(RunCommand, OtherKeysRunNothing) {
  // Both calls below return 0, just as a successful command does, so the empty log and the
  // untouched line are what prove that nothing ran.
  line("DIR");
  EXPECT_EQ(run_command(KEY_F5, nullptr), 0);
  EXPECT_EQ(run_command('D', "DIR"), 0);
  EXPECT_EQ(tails(), "");
  EXPECT_EQ(screen.submit_text[0], 'D');
}

TEST_F(RunCommand, ResultsOtherThanZeroAreToldInAPopup) {
  struct Case {
    const char* command;
    const char* comspec;
    uint16_t result;
    const char* said;
  };
  const Case cases[] = {
      {"exit 1", "C:\\BIN\\REC.SH", 1, "an ERRORLEVEL of 1"},
      {"exit 255", "C:\\BIN\\REC.SH", 255, "an ERRORLEVEL of 255"},
      {"exit 0", "C:\\NOPE.COM", kNotStarted, "Call of program failed"},
      {"exit 0", "C:\\BIN", kNotStarted, "Call of program failed"},  // C:\BIN\command.com
      {"exit 0", "C:\\TAILS.LOG", kNotStarted, "Call of program failed"},  // no program
  };
  // Makes sure the log exists, so that the last case names a real file that lacks execute
  // permission.
  write_host_file(root.sub("tails.log"), "");
  for (const Case& c : cases) {
    // The interpreter is looked up once and remembered; without this reset the second case would
    // still use the first case's COMSPEC.
    submit.interpreter_state = 0;
    setenv("COMSPEC", c.comspec, 1);
    // Each command runs twice. The first time no key follows the pause, so the popup runs out of
    // keys and stays on the screen to be read; the second time a Space closes it and the result
    // comes back.
    headless_push_pause();
    uint16_t got = 0;
    EXPECT_THROW(got = run_command(KEY_ENTER, c.command), KeysExhausted) << c.command;
    EXPECT_TRUE(shows(c.said)) << c.comspec << "\n" << screen_text();
    answer(kSpace);
    submit.interpreter_state = 0;
    got = run_command(KEY_ENTER, c.command);
    EXPECT_EQ(got, c.result) << c.comspec;
    EXPECT_EQ(headless_keys_left(), 0);
  }
}

TEST_F(RunCommand, ComspecNamesTheInterpreterOrItsDirectory) {
  make_host_dir(root.sub("cmd.com"));
  struct Case {
    const char* comspec;  // nullptr: not set
    int found;
    const char* path;
  };
  const std::string seventy_two = "C:\\" + std::string(69, 'A');
  const std::string seventy_three = seventy_two + "B";
  // A directory gets command.com added with one backslash between, whether or not the value ends
  // in one. 72 characters (3 + 69) are still accepted, 73 are not, and a refusal leaves the path
  // empty. Unset falls back to \command.com, whereas an empty value is refused.
  const Case cases[] = {
      {nullptr, 1, "\\command.com"},
      {"C:\\", 1, "C:\\command.com"},
      {"C:\\BIN", 1, "C:\\BIN\\command.com"},
      {"C:\\BIN\\", 1, "C:\\BIN\\command.com"},
      {"C:\\CMD.COM", 1, "C:\\CMD.COM\\command.com"},  // here a directory of that name
      {"C:\\X.COM", 1, "C:\\X.COM"},                   // short, and no directory
      {"C:\\COMMAND.COM", 1, "C:\\COMMAND.COM"},
      {"C:\\BIN\\REC.SH", 1, "C:\\BIN\\REC.SH"},
      {seventy_two.c_str(), 1, seventy_two.c_str()},
      {seventy_three.c_str(), 0, ""},
      {"", 0, ""},
  };
  for (const Case& c : cases) {
    submit.interpreter_state = 0;
    if (c.comspec) {
      setenv("COMSPEC", c.comspec, 1);
    } else {
      unsetenv("COMSPEC");
    }
    EXPECT_EQ(find_interpreter(), c.found) << (c.comspec ? c.comspec : "unset");
    EXPECT_STREQ(submit.interpreter, c.path) << (c.comspec ? c.comspec : "unset");
  }
  // Looked up once: a later change of COMSPEC is not seen.
  setenv("COMSPEC", "C:\\OTHER.COM", 1);
  // The remembered answer is the 0 of the last case, the empty COMSPEC, although the new value
  // would be accepted.
  EXPECT_EQ(find_interpreter(), 0);
}

TEST_F(RunCommand, ACommandTooLongForDosIsRefusedAndNothingRuns) {
  const std::string longest(kCommandMax, 'x');
  EXPECT_EQ(run_command(KEY_ENTER, ("rem " + longest.substr(4)).c_str()), 0);
  // The log line is "/c" (2), the command, and "|1" with its line end (3): 130 characters for a
  // command of 125.
  EXPECT_EQ(tails().size(), 2 + longest.size() + 3) << "125 characters run";
  unlink(root.sub("tails.log").c_str());
  line("kept");
  answer(kSpace);
  EXPECT_EQ(run_command(KEY_ENTER, (longest + "y").c_str()), kNotStarted);
  EXPECT_EQ(tails(), "");
  EXPECT_EQ(screen.submit_text[0], 'k') << "the line stays for editing";
  headless_push_pause();
  // Run once more without a key to close the popup, so that its text is still on the screen.
  EXPECT_THROW(run_command(KEY_F3, (longest + "y").c_str()), KeysExhausted);
  EXPECT_TRUE(shows("Command too long")) << screen_text();
}

TEST_F(RunCommand, KeysTypedWhileTheCommandRanAreThrownAway) {
  // Typed before the command ends: waiting when it comes back.
  headless_push_text("JX");
  EXPECT_EQ(run_command(KEY_ENTER, "exit 0"), 0);
  EXPECT_EQ(headless_keys_left(), 0);
  // F4: the pause waits for a key of its own.
  headless_take_stdout();
  // J is typed ahead and thrown away, Space ends the pause, and Z, typed after that, must be the
  // one key left.
  headless_push_text("J");
  answer(kSpace);
  headless_push_pause();
  headless_push_text("Z");
  EXPECT_EQ(run_command(KEY_F4, "exit 0"), 0);
  EXPECT_EQ(headless_keys_left(), 1) << "the pause took the key typed after the command";
  EXPECT_EQ(headless_take_stdout(),
            "\r\n\r\n\r\n\t\t....  press any key to return to VELK  ...");
}

TEST_F(RunCommand, F4ShowsTheErrorLevelBeforeThePause) {
  headless_take_stdout();
  answer(kSpace);  // the popup
  // Nothing follows this second pause. The Space has closed the popup, so the keys run out in F4's
  // own pause, whose message is then already in the output.
  headless_push_pause();
  EXPECT_THROW(run_command(KEY_F4, "exit 1"), KeysExhausted);
  EXPECT_NE(headless_take_stdout().find("press any key to return to VELK"), std::string::npos);
}

// The line is run with Enter on the submit line, as the main loop does it:
// the re-read after the command is the main loop's.
TEST_F(RunCommand, TheDirectoriesAreReadAgainUnlessSomethingIsTagged) {
  write_host_file(root.sub("old.txt"), "x");
  list_dir();
  ASSERT_TRUE(listed("OLD"));
  // run_command() does not read anything again itself; it reports through this value whether its
  // caller should.
  RunEnd end = RunEnd::done;
  EXPECT_EQ(run_command(KEY_ENTER, "rem", &end), 0);
  EXPECT_EQ(end, RunEnd::reread) << "nothing tagged: the directories are to be read again";
  line("mk new1.txt");
  cursor_to_submit_line();
  function_key(KEY_ENTER);
  EXPECT_NE(tails().find("/cmk new1.txt|1"), std::string::npos) << tails();
  EXPECT_TRUE(listed("NEW1")) << screen_text();
  EXPECT_NE(screen_text().find("New1    .txt"), std::string::npos) << screen_text();

  // A tag: the list is only painted again, and the tag stays.
  FileEntry* old = nullptr;
  for (FileEntry* f = tables.file_first; f < tables.file_end; ++f)
    if (!f->erased && strncasecmp(f->name, "OLD", 3) == 0) old = f;
  ASSERT_NE(old, nullptr);
  old->tagged = 1;
  tables.tagged_count = 1;
  EXPECT_EQ(run_command(KEY_ENTER, "mk new2.txt", &end), 0);
  EXPECT_EQ(end, RunEnd::done);
  line("mk new3.txt");
  cursor_to_submit_line();
  function_key(KEY_ENTER);
  // The script has made both files on the host; they are missing here because the tables were not
  // read again.
  EXPECT_FALSE(listed("NEW2"));
  EXPECT_FALSE(listed("NEW3"));
  EXPECT_EQ(old->tagged, 1);
  EXPECT_EQ(tables.tagged_count, 1);
  EXPECT_NE(screen_text().find("New1    .txt"), std::string::npos) << "the list is shown again";
}

TEST_F(RunCommand, AMacroRunFromTheSubmitLineLeavesItsNameAsTheCommandPart) {
  // A pending macro name takes the place of the line's first word, "copy", and is used up by the
  // run, so the next line gives "exit" again.
  strcpy(submit.submit_macro, "bk");
  line("copy a b");
  EXPECT_EQ(run_command(KEY_ENTER, nullptr), 0);
  EXPECT_STREQ(submit.submit_cmd, "bk");
  EXPECT_STREQ(submit.submit_macro, "");
  line("exit 0");
  EXPECT_EQ(run_command(KEY_ENTER, nullptr), 0);
  EXPECT_STREQ(submit.submit_cmd, "exit");
}

// F6 and an Alt key take the entry's directory as Copy's target directory;
// a header has none, and the command's end clears it.
TEST_F(RunCommand, F6AndAltKeysSetTheTargetDirectoryAndACommandClearsIt) {
  make_host_dir(root.sub("sub"));
  write_host_file(root.sub("sub/a.txt"), "x");
  // The ^ stands for the path of the entry under the cursor: on the header of C:\SUB the macro
  // runs "rem C:\SUB".
  write_host_file(root.sub("VELK.MAC"), "alt-z rem ^\n");
  ASSERT_GT(load_macros(), 0);
  list_dir("C:\\SUB");
  ScreenSlot* file = nullptr;
  ScreenSlot* header = nullptr;
  for (ScreenSlot* s = screen.slot_first; s < screen.slot_last; ++s) {
    if ((s->flags & SLOT_FILE) && !file) file = s;
    if ((s->flags & SLOT_HEADER) && !header) header = s;
  }
  ASSERT_NE(file, nullptr);
  ASSERT_NE(header, nullptr);
  const int32_t dir_no = find_file(file->file_no)->dir_no;
  // 0 means that no directory is set, so the number must differ from it for the checks below to
  // prove anything.
  ASSERT_NE(dir_no, 0);

  submit.submit_name_dir_no = 0;
  screen.slot_cur = file;
  fill_submit_part(KEY_F6);
  EXPECT_STREQ(submit.submit_name, "C:\\SUB\\A.txt");
  EXPECT_EQ(submit.submit_name_dir_no, dir_no);
  EXPECT_EQ(run_command(KEY_ENTER, "rem"), 0);
  EXPECT_EQ(submit.submit_name_dir_no, 0) << "a finished command clears it";

  // The Alt key on a header passes its path and no directory number.
  for (ScreenSlot* s = screen.slot_first; s < screen.slot_last; ++s)
    if (s->flags & SLOT_HEADER) screen.slot_cur = s;
  // A leftover number is planted, so that the 0 found afterwards cannot simply be the old value.
  submit.submit_name_dir_no = 7;
  run_alt_macro(KEY_ALT_Z);
  EXPECT_NE(tails().find("/crem C:\\SUB|1"), std::string::npos) << tails();
  EXPECT_EQ(submit.submit_name_dir_no, 0);
}

}  // namespace
