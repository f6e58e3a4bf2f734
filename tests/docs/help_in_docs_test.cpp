// The guide VELK.DOC and the man page velk.1 against the F1 help texts:
// every key and command letter a help text names is documented in the part
// of both documents for the same place of the cursor, and the guide is
// plain text of at most 79 columns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doc_text.h"
#include "screen/topline.h"
#include "viewer/viewer.h"

namespace {

// Checks the documents in two stages: the tests named HelpNames run the extraction and comparison
// helpers on small invented texts, then those named HelpInDocs run them on the real help tables
// and documents. help_names() turns a help table into keys and letters, guide_key_tables() or
// man_key_tables() splits a document by section, and missing_names() reports what the named
// sections lack. An empty report is a pass.
const char kEverywhere[] = "In the list, everywhere";

struct HelpPlace {
  const char* what;
  const char* const* table;
  bool prompt_line;                   // the table starts with a prompt line
  std::vector<std::string> sections;  // where its keys and letters are documented
};

// The four places in the list share the section for keys that work everywhere; the viewer has only
// its own.
std::vector<HelpPlace> help_places() {
  return {
      {"file", help_file, true, {"On a file", kEverywhere}},
      {"subdirectory", help_subdir, true, {"On a subdirectory entry", kEverywhere}},
      {"directory header", help_dir, true, {"On a directory header", kEverywhere}},
      {"submit line", help_submit, true, {"On the submit line", kEverywhere}},
      {"viewer", view_help, false, {"In the viewer"}},
  };
}

// An empty list gives "", so comparing with "" passes only when nothing is missing, and a failure
// prints one name per line.
std::string joined(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& x : v) s += "\n  " + x;
  return s;
}

TEST(HelpNames, PromptWordsLetterLinesAndKeyNamesAreFound) {
  const char* const table[] = {
      "Bkup Cpy Eras F1,F2-Help F10-Quit",
      "   Copy    - Copy a file",
      "   F  - Find, enter search string",
      "PgUp, PgDn      - Scroll by page",
      "  press HOME twice; TAB and shift-TAB; <CR>-Submit; Scroll down",
      nullptr,
  };
  const HelpNames n = help_names(table);
  // Spellings are unified: HOME becomes Home, <CR> becomes Enter, and "F1,F2-Help" gives two keys.
  EXPECT_EQ(n.keys, (std::set<std::string>{"F1", "F2", "F10", "PgUp", "PgDn", "Home", "Tab",
                                           "Shift-Tab", "Enter"}));
  ASSERT_EQ(n.letters.size(), 5u);
  // A prompt word gives its initial with no word, a letter line gives both, so C is expected
  // twice.
  const std::pair<char, const char*> letters[] = {
      {'B', ""}, {'C', ""}, {'E', ""}, {'C', "Copy"}, {'F', "Find"}};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(n.letters[i].letter, letters[i].first) << i;
    EXPECT_EQ(n.letters[i].word, letters[i].second) << i;
  }
}

TEST(HelpNames, AKeyOrLetterLeftOutOfADocumentIsReported) {
  const char* const table[] = {"Cpy Mov F1-Help", "   Copy    - Copy a file", nullptr};
  const HelpNames n = help_names(table);
  const std::string guide =
      "5.2  On a file\n"
      "\n"
      "  C             Copy: copy the file\n"
      "  M             Make a directory\n"
      "5.3  Somewhere else\n"
      "  F1            help\n";
  // F1 stands only under 5.3, which was not asked for, so it counts as missing.
  EXPECT_EQ(missing_names(n, guide_key_tables(guide), {"On a file"}),
            (std::vector<std::string>{"key F1"}));
  const std::string page =
      ".SS \"On a file\"\n.TP\n.B M, F1\nMove it.\n.TP\n.B C\nClone the file.\n";
  // C is there but described as "Clone", so only the letter that carries the word Copy is
  // reported.
  EXPECT_EQ(missing_names(n, man_key_tables(page), {"On a file"}),
            (std::vector<std::string>{"letter C as Copy"}));
  EXPECT_EQ(missing_names(n, man_key_tables(page), {"On a header"}),
            (std::vector<std::string>{"no section \"On a header\""}));
}

TEST(HelpInDocs, EveryKeyAndLetterOfTheHelpTextsIsInTheGuideAndTheManPage) {
  const std::string guide = read_doc("VELK.DOC");
  const std::string page = read_doc("velk.1");
  ASSERT_FALSE(guide.empty());
  ASSERT_FALSE(page.empty());
  const KeyTables documents[] = {guide_key_tables(guide), man_key_tables(page)};
  const char* const names[] = {"VELK.DOC", "velk.1"};
  for (const HelpPlace& place : help_places()) {
    const HelpNames n = help_names(place.table, place.prompt_line);
    // Each table names its commands' letters and some keys.
    EXPECT_FALSE(n.keys.empty()) << place.what;
    // The submit line's table may name keys alone.
    if (place.table != help_submit) {
      EXPECT_FALSE(n.letters.empty()) << place.what;
    }
    for (int d = 0; d < 2; ++d) {
      EXPECT_EQ(joined(missing_names(n, documents[d], place.sections)), "")
          << names[d] << " against the help of the " << place.what;
    }
  }
}

TEST(HelpInDocs, TheGuideIsPlainTextOfAtMost79Columns) {
  const std::string guide = read_doc("VELK.DOC");
  ASSERT_FALSE(guide.empty());
  // Line lengths are checked only at a newline, so an unterminated last line would escape the
  // loop.
  EXPECT_EQ(guide.back(), '\n');
  int line = 1;
  size_t start = 0;
  for (size_t i = 0; i < guide.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(guide[i]);
    if (c == '\n') {
      // The newline is not counted: a line starting at 100 and ending at 179 has 79 columns.
      EXPECT_LE(i - start, 79u) << "line " << line;
      EXPECT_TRUE(i == start || guide[i - 1] != ' ') << "trailing blank on line " << line;
      start = i + 1;
      ++line;
    } else {
      // Tabs and carriage returns fail here too.
      EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "byte " << int(c) << " on line " << line;
    }
  }
}

}  // namespace
