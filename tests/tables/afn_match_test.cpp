// Afn storage and matching.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "tables/afn.h"
#include "tables/tables_state.h"

namespace {

// No afn stored, as in a fresh program.
void clear_afns() { reset_program_state(); }

std::string stored(int record) {
  return std::string(tables.afn_table[record].name) + "|" + tables.afn_table[record].ext;
}

TEST(AfnStore, PatternsArePreExpandedIntoFixedPlaces) {
  struct Case {
    const char* text;
    const char* expect;  // name places | extension places
  };
  const Case cases[] = {
      {"*.txt", "????????|TXT"},
      {"*", "????????|   "},
      {"*.*", "????????|???"},
      {"a*b.txt", "A???????|   "},      // the name part ends at the star
      {"ab?.c*", "AB?     |C??"},
      {"abcdefgh.doc", "ABCDEFGH|DOC"},  // exactly 8: the extension is still read
      {"abcdefghi.doc", "ABCDEFGH|   "},  // a 9th character that is not a period
      {"readme", "README  |   "},
      {".c", "        |C  "},
      {"x.abcd", "X       |ABC"},
      {"a*bc", "A???????|   "},          // nothing after a star is read
      {"abcdefghij", "ABCDEFGH|   "},
  };
  for (const Case& c : cases) {
    clear_afns();
    add_afn(c.text, 1);
    EXPECT_EQ(stored(kAfnWork), c.expect) << c.text;
    EXPECT_EQ(tables.afn_table[0].name[0], '\0') << "work pattern leaked into record 0: " << c.text;
    EXPECT_EQ(tables.afn_count, 0);
  }
}

TEST(AfnMatch, TableOfNames) {
  struct Case {
    const char* pattern;
    const char* name;
    int match;
  };
  const Case cases[] = {
      {"*.TXT", "README.TXT", 1}, {"*.TXT", "readme.txt", 1}, {"*.TXT", "README.TX", 0},
      {"*.TXT", "README", 0},     {"*", "MAKEFILE", 1},       {"*", "MAKEFILE.BAK", 0},
      {"*.*", "MAKEFILE", 1},     {"*.*", "MAKEFILE.BAK", 1}, {"??", "A", 1},
      {"??", "AB", 1},            {"??", "ABC", 0},           {"A*.C?", "ALPHA.C", 1},
      {"A*.C?", "ALPHA.CH", 1},   {"A*.C?", "BETA.C", 0},     {"A?.C", "A.C", 1},
      {"A?.C", "AB.C", 1},        {"A?.C", "ABC.C", 0},       {"a*b.txt", "AXYZ", 1},
      {"a*b.txt", "AXYZ.TXT", 0}, {"README", "README.", 1},
  };
  for (const Case& c : cases) {
    clear_afns();
    add_afn(c.pattern, 0);
    EXPECT_EQ(afn_match(c.name, 0), c.match) << c.pattern << " against " << c.name;
    // The same pattern as the work pattern gives the same answer.
    clear_afns();
    add_afn(c.pattern, 1);
    EXPECT_EQ(afn_match(c.name, 1), c.match) << "work " << c.pattern << " against " << c.name;
  }
}

TEST(AfnMatch, AnyCommandLineAfnCountsAndNoneMeansNoMatch) {
  clear_afns();
  EXPECT_EQ(afn_match("README.TXT", 0), 0);
  add_afn("*.C", 0);
  add_afn("*.H", 0);
  EXPECT_EQ(tables.afn_count, 2);
  EXPECT_EQ(afn_match("MAIN.C", 0), 1);
  EXPECT_EQ(afn_match("MAIN.H", 0), 1);
  EXPECT_EQ(afn_match("MAIN.O", 0), 0);
  // Only the work pattern is asked with the work switch; it is empty here.
  EXPECT_EQ(afn_match("MAIN.C", 1), 0);
}

TEST(AfnMatch, WorkPatternNeverDisturbsCommandLineAfns) {
  clear_afns();
  add_afn("*.C", 0);
  add_afn("*.TXT", 1);
  EXPECT_EQ(tables.afn_count, 1);
  EXPECT_EQ(stored(0), "????????|C  ");
  EXPECT_EQ(afn_match("NOTES.TXT", 0), 0);
  EXPECT_EQ(afn_match("NOTES.TXT", 1), 1);
  EXPECT_EQ(afn_match("MAIN.C", 1), 0);
}

TEST(AfnStore, FifteenthAndLaterShareTheLastPlace) {
  clear_afns();
  std::vector<std::string> texts;
  for (int i = 0; i < 17; ++i) texts.push_back("F" + std::to_string(i) + ".*");
  for (const std::string& t : texts) add_afn(t.c_str(), 0);
  EXPECT_EQ(tables.afn_count, kAfnCommandLast);
  for (int i = 0; i < kAfnCommandLast; ++i)
    EXPECT_EQ(std::string(tables.afn_table[i].name).substr(0, texts[i].size() - 2),
              texts[i].substr(0, texts[i].size() - 2))
        << i;
  // The last afn given holds record 14; the 15th and 16th were replaced.
  EXPECT_EQ(stored(kAfnCommandLast), "F16     |???");
  EXPECT_EQ(tables.afn_table[kAfnWork].name[0], '\0');
  EXPECT_EQ(afn_match("F13.X", 0), 1);
  EXPECT_EQ(afn_match("F16.X", 0), 1);
  EXPECT_EQ(afn_match("F14.X", 0), 0);
  EXPECT_EQ(afn_match("F15.X", 0), 0);
  // With every command-line record in use, the work pattern still is not one.
  add_afn("W*.*", 1);
  EXPECT_EQ(afn_match("WORK.X", 0), 0);
  EXPECT_EQ(afn_match("WORK.X", 1), 1);
}

TEST(AfnMatch, LongAndOddNamesStayInTheirPlaces) {
  clear_afns();
  add_afn("ABCDEFGH.TXT", 0);
  // Only 12 characters are looked at; more name than 8 places never spills
  // into the extension.
  EXPECT_EQ(afn_match("ABCDEFGH.TXT", 0), 1);
  EXPECT_EQ(afn_match("ABCDEFGHIJKL.TXT", 0), 0);
  EXPECT_EQ(afn_match("", 0), 0);
  clear_afns();
  add_afn("\x81*.*", 0);  // a byte above 127 is compared as it is
  EXPECT_EQ(afn_match("\x81X.Y", 0), 1);
  EXPECT_EQ(afn_match("\x82X.Y", 0), 0);
}

}  // namespace
