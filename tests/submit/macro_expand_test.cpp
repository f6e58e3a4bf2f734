// Macro calls: the tokenizer, the ^ codes on the file-name part, and
// expand_macro from the submit line and from Alt keys (the lookup's case
// rules, ^3 and ^4, the refusals of texts too long or empty).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../startup/startup_fixture.h"
#include "screen/screen.h"
#include "submit/macro_expand.h"
#include "submit/macro_file.h"
#include "submit/run_command.h"
#include "support/bios_keys.h"
#include "ui/edit_line.h"
#include "submit/submit_state.h"
#include "ui/ui_state.h"
#include "screen/screen_state.h"

namespace {

// The first call passes the text; each later call passes nullptr to go on from the place
// next_token keeps between calls.
TEST(NextToken, SplitsAtEveryKindOfWhiteSpaceAndKeepsItsPlace) {
  struct Case {
    const char* text;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"copy a b", {"copy", "a", "b"}},
      {"  lead\tand\r\ntrail \f ", {"lead", "and", "trail"}},
      {"one", {"one"}},
      {"", {}},
      {" \t\r\n\f", {}},
  };
  for (const Case& c : cases) {
    // next_token takes a writable char pointer and the case text is constant, so each case is
    // split in a copy of its own.
    std::string buf = c.text;
    std::vector<std::string> got;
    for (char* w = next_token(buf.data()); w; w = next_token(nullptr)) got.push_back(w);
    EXPECT_EQ(got, c.words) << '"' << c.text << '"';
    // The loop has already had one nullptr; asking again must give nullptr too, not start the text
    // over.
    EXPECT_EQ(next_token(nullptr), nullptr) << "nothing after the last word";
  }
}

// Passing a new text drops what was left of the old one: "a2" is never handed out, and after "b1"
// nothing follows.
TEST(NextToken, ANewTextStartsAgain) {
  std::string a = "a1 a2", b = "b1";
  EXPECT_STREQ(next_token(a.data()), "a1");
  EXPECT_STREQ(next_token(b.data()), "b1");
  EXPECT_EQ(next_token(nullptr), nullptr);
}

struct CodeCase {
  const char* name;  // the file-name part
  const char* code;  // the text after the ^
  const char* inserted;
  // For "ND" this is 1: N is taken, and D, which comes before N in the order D, P, N, E, is left
  // as plain text.
  int used;  // code letters taken
};

// With no code letter, at the end of the text or before a blank, the whole name goes in. The dot
// appears only when N and E are taken together: "NE" gives "Format.com", but "DE" gives "C:com",
// and a name without an extension still gets the dot, "Readme.".
TEST(ExpandCode, LettersInOrderGiveThePartsOfTheFileNamePart) {
  const char* full = "C:\\DOS\\SUB\\Format.com";
  const CodeCase cases[] = {
      {full, " a:", full, 0},
      {full, "", full, 0},
      {full, "D", "C:", 1},
      {full, "P", "\\DOS\\SUB\\", 1},
      {full, "NE", "Format.com", 2},
      {full, "N", "Format", 1},
      {full, "E", "com", 1},
      {full, "DP", "C:\\DOS\\SUB\\", 2},
      {full, "DPNE", full, 4},
      {full, "PN", "\\DOS\\SUB\\Format", 2},
      {full, "DE", "C:com", 2},
      // Out of order: the later letter stays in the text.
      {full, "ND", "Format", 1},
      {full, "EN", "com", 1},
      {full, "PD", "\\DOS\\SUB\\", 1},
      {full, "DD", "C:", 1},
      {full, "NEE", "Format.com", 2},
      // Any other character inserts nothing and stays.
      {full, "X", "", 0},
      {full, "3", "", 0},
      {full, "d", "", 0},
      {"C:\\Format.com", "P", "\\", 1},
      {"C:\\Format.com", "DP", "C:\\", 2},
      {"C:\\Readme", "NE", "Readme.", 2},
      {"C:\\Readme", "E", "", 1},
      {"C:\\DOS\\SUB", "PNE", "\\DOS\\SUB.", 3},
      {"C:\\", "DPN", "C:\\", 3},
      {"", "DPNE", "", 4},
      {"", " ", "", 0},
  };
  for (const CodeCase& c : cases) {
    // expand_code has no parameter for the file name; it takes it from this shared field, which
    // must therefore be set before each call.
    strcpy(submit.submit_name, c.name);
    char out[128];
    Expansion e = expansion_of(out, sizeof out);
    // The "<" put in first shows that expand_code appends to the expansion and does not start it
    // over.
    expansion_add(&e, "<", 1);
    const char* after = expand_code(c.code, &e);
    EXPECT_EQ(std::string(out), "<" + std::string(c.inserted)) << c.name << " ^" << c.code;
    // The returned pointer is where the caller goes on reading, so its distance from the start of
    // the code counts the letters taken.
    EXPECT_EQ(after - c.code, c.used) << c.name << " ^" << c.code;
    EXPECT_FALSE(e.overflow);
  }
  // These tests run without the fixture that resets the program state, so the name is cleared by
  // hand.
  submit.submit_name[0] = '\0';
}

// The full name has 21 characters and the buffer 8 bytes: 7 characters and the closing NUL go in,
// and the overflow mark tells the caller that the rest is lost.
TEST(ExpandCode, AnExpansionThatDoesNotFitIsMarked) {
  strcpy(submit.submit_name, "C:\\DOS\\SUB\\Format.com");
  char out[8];
  Expansion e = expansion_of(out, sizeof out);
  expand_code("DPNE", &e);
  EXPECT_TRUE(e.overflow);
  EXPECT_EQ(strlen(out), 7u) << "never beyond the buffer";
  submit.submit_name[0] = '\0';
}

struct MacroExpand : HeadlessDriveC {
  char texts[kMacroRecords][160];
  void SetUp() override {
    HeadlessDriveC::SetUp();
    tables_and_prompt();
    get_video_mode();
    memset(screen.submit_text, ' ', 77);
    screen.submit_text[77] = '\0';
  }
  // Fills the macro table from its start. The table holds only pointers to the texts, so they are
  // copied into the fixture, which outlives the call; a text may have at most 159 characters.
  void macros(std::vector<std::pair<std::string, std::string>> list) {
    int i = 0;
    for (auto& [name, text] : list) {
      strcpy(submit.macro_table[i].name, name.c_str());
      strcpy(texts[i], text.c_str());
      submit.macro_table[i].text = texts[i];
      ++i;
    }
    // The empty name marks the end of the list, so records left by an earlier, longer list do not
    // count.
    submit.macro_table[i].name[0] = '\0';
  }
  void line(const std::string& text) {
    // Blanks first, so that a shorter text leaves no tail of the one before. The NUL at 77 stays
    // in place, and the text must not be longer than 77 characters.
    memset(screen.submit_text, ' ', 77);
    memcpy(screen.submit_text, text.data(), text.size());
  }
  // A key the user presses once the program waits (a popup drops keys
  // typed ahead).
  static void answer(BiosKey k) {
    headless_push_pause();
    headless_push_key(k.scan, k.ch);
  }
  static bool shows(const std::string& text) { return screen_text().find(text) != std::string::npos; }
};

// A null key name means the call comes from the submit line. With C:\DOC\A.txt, "^" gives the
// whole name, "^P" gives "\DOC\" and "^NE" gives "A.txt". The key that closes the popup is the
// result, and the macro's name is remembered only for the three keys that execute.
TEST_F(MacroExpand, FromTheSubmitLineTheExpansionIsOfferedForEditing) {
  macros({{"bk", "copy ^ A:^P^NE"}, {"bk2", "x"}});
  strcpy(submit.submit_name, "C:\\DOC\\A.txt");
  line("bk                C:\\DOC\\A.txt");
  struct Case {
    BiosKey pressed;
    uint8_t result;
    const char* remembered;
  };
  const Case cases[] = {
      {kEnter, KEY_ENTER, "bk"}, {kF3, KEY_F3, "bk"}, {kF4, KEY_F4, "bk"}, {kEsc, KEY_ESC, ""},
      {kSpace, ' ', ""},
  };
  for (const Case& c : cases) {
    // The call empties submit_name and writes the expansion over the line, so both are set again
    // for each key.
    strcpy(submit.submit_name, "C:\\DOC\\A.txt");
    line("bk                C:\\DOC\\A.txt");
    answer(c.pressed);
    EXPECT_EQ(expand_macro(nullptr, nullptr, 0), c.result);
    EXPECT_STREQ(submit.submit_cmd, "copy C:\\DOC\\A.txt A:\\DOC\\A.txt");
    EXPECT_STREQ(submit.submit_name, "");
    // The expansion has 30 characters; the two blanks after it show that it is padded.
    EXPECT_EQ(std::string(screen.submit_text).substr(0, 32), "copy C:\\DOC\\A.txt A:\\DOC\\A.txt  ");
    EXPECT_STREQ(submit.submit_macro, c.remembered);
    EXPECT_EQ(ui.edit_cursor, 30) << "the cursor after the text";
  }
  // The popup stood over the line that shows the expansion.
  line("bk C:\\DOC\\A.txt");
  strcpy(submit.submit_name, "C:\\DOC\\A.txt");
  // A pause with no key behind it: the popup's wait throws KeysExhausted, which leaves the popup
  // on the screen to be read.
  headless_push_pause();
  EXPECT_THROW(expand_macro(nullptr, nullptr, 0), KeysExhausted);
  EXPECT_TRUE(shows("Edit the Submit line if needed,")) << screen_text();
  EXPECT_TRUE(shows("Press F3, F4, or Enter to Execute"));
  EXPECT_EQ(headless_row(1).substr(4, 30), "copy C:\\DOC\\A.txt A:\\DOC\\A.txt");
}

// No key is queued, so a popup in any of these cases would throw KeysExhausted and fail the test.
TEST_F(MacroExpand, WhatIsNoMacroCallGivesZeroAndLeavesTheLine) {
  macros({{"bk", "copy ^ a:"}, {"alt-b", "x"}});
  const char* lines[] = {
      "BK C:\\A.TXT",         // the submit line's names match exactly
      "bk C:\\A.TXT third",   // more than one argument
      "verylong x",           // more than 7 characters
      "copy C:\\A.TXT",       // no such macro
      "",                     // nothing at all
      "alt-bb",
  };
  for (const char* l : lines) {
    line(l);
    const std::string before = screen.submit_text;
    EXPECT_EQ(expand_macro(nullptr, nullptr, 0), 0) << l;
    EXPECT_EQ(std::string(screen.submit_text), before) << l;
    EXPECT_STREQ(submit.submit_macro, "") << l;
  }
}

// For a key name the command goes to the caller's buffer and no popup asks for a key. A closing ^3
// or ^4 is removed and becomes F3 or F4; otherwise the result is Enter. Elsewhere only the ^ goes
// and the digit stays: "a^4 b" gives "a4 b".
TEST_F(MacroExpand, AltKeysFindTheirNameInAnyCaseAndEndOnTheirCode) {
  struct Case {
    const char* macro_name;
    const char* text;
    const char* key_name;
    uint8_t result;
    const char* command;
  };
  const Case cases[] = {
      {"alt-b", "copy ^ A:^P^NE", "alt-b", KEY_ENTER, "copy C:\\DOC\\A.txt A:\\DOC\\A.txt"},
      {"ALT-B", "type ^", "alt-b", KEY_ENTER, "type C:\\DOC\\A.txt"},
      {"Alt-F1", "del ^NE^3", "alt-f1", KEY_F3, "del A.txt"},
      {"alt-q", "del ^NE^4", "alt-q", KEY_F4, "del A.txt"},
      // Only a code that ends the text chooses the key.
      {"alt-q", "a^4 b", "alt-q", KEY_ENTER, "a4 b"},
      {"alt-q", "a ^34", "alt-q", KEY_ENTER, "a 34"},
      {"alt-q", "^NE^5", "alt-q", KEY_ENTER, "A.txt5"},
      {"alt-q", "x", "alt-w", 0, ""},
  };
  for (const Case& c : cases) {
    // The record "other" stands first, so the lookup has to pass over a name that does not match.
    macros({{"other", "no"}, {c.macro_name, c.text}});
    strcpy(submit.submit_name, "C:\\DOC\\A.txt");
    char out[kCommandMax + 1] = "";
    EXPECT_EQ(expand_macro(c.key_name, out, sizeof out), c.result) << c.text;
    EXPECT_STREQ(out, c.command) << c.text;
  }
}

TEST_F(MacroExpand, TextsTooLongOrEmptyAreRefusedWithAPopup) {
  // 44 characters in all. Three copies in "copy ^ ^ ^" make 5 + 3 x 44 + 2 = 139, over the 127 of
  // a DOS command tail; two make 5 + 2 x 44 + 1 = 94, within it but over the 77 of the submit
  // line.
  const std::string long_dir = "C:\\" + std::string(8, 'D') + "\\" + std::string(8, 'E') + "\\" +
                               std::string(8, 'F') + "\\" + std::string(8, 'G') + "\\X.TXT";
  struct Case {
    const char* text;
    const char* key_name;  // nullptr: the submit line
    const char* said;
  };
  const Case cases[] = {
      // 3 x 49 characters: more than a command tail can hold.
      {"copy ^ ^ ^", "alt-b", "too long"},
      // 2 x 49 + 6: fits DOS, not the submit line.
      {"copy ^ ^", nullptr, "for the Submit line"},
      {"   ", "alt-b", "no command to run"},
      {"", nullptr, "no command to run"},
  };
  for (const Case& c : cases) {
    macros({{c.key_name ? "alt-b" : "m", c.text}});
    strcpy(submit.submit_name, long_dir.c_str());
    line(c.key_name ? "" : "m");
    // "kept" here and "untouched" in the buffer are marks: a refused macro must leave the old
    // command, the caller's buffer and the line as they were.
    strcpy(submit.submit_cmd, "kept");
    const std::string before = screen.submit_text;
    answer(kSpace);
    char out[kCommandMax + 1] = "untouched";
    EXPECT_EQ(expand_macro(c.key_name, out, sizeof out), KEY_NONE) << c.text;
    EXPECT_STREQ(out, "untouched") << c.text;
    EXPECT_STREQ(submit.submit_cmd, "kept") << c.text;
    EXPECT_EQ(std::string(screen.submit_text), before) << c.text;
    // None left means the popup took the one queued key; a second popup would have thrown
    // KeysExhausted.
    EXPECT_EQ(headless_keys_left(), 0) << "the popup waited for its key: " << c.text;
  }
  // What the popup says.
  macros({{"alt-b", "copy ^ ^ ^"}});
  strcpy(submit.submit_name, long_dir.c_str());
  headless_push_pause();
  char out[kCommandMax + 1];
  EXPECT_THROW(expand_macro("alt-b", out, sizeof out), KeysExhausted);
  EXPECT_TRUE(shows("too long")) << screen_text();
}

}  // namespace
