// Tagging through the keys of the list: T, U and Space on files and on
// subdirectory entries, T on a header with "A" or a pattern, the
// tagged-count line, and the counters through re-reads and drops.
//
// The tree of most cases, listed with /i from C:\W:
//   C:\W        A.txt (100 B, 1K)  B.txt (3000 B, 3K)  C.dat (1025 B, 2K)
//               Readme (10 B, 1K)  \SUB1  \SUB2
//   C:\W\SUB1   s.txt
//   C:\W\SUB2   t.txt
#include <cerrno>
#include <cstring>

#include "fileops/tags.h"
#include "platform/host.h"
#include "screen/topline.h"
#include "tables/add_drop.h"
#include "tag_fixture.h"
#include "screen/screen_state.h"
#include "tables/tables_state.h"

namespace {

struct TagKeys : TagTest {
  void SetUp() override {
    put("w/a.txt", 100);
    put("w/b.txt", 3000);
    put("w/c.dat", 1025);
    put("w/readme", 10);
    put("w/sub1/s.txt", 1);
    put("w/sub2/t.txt", 2);
    start({"/i", "C:\\W"});
    ASSERT_NE(dir_at("C:\\W\\SUB2"), nullptr);
  }
  static std::string tag_line() {
    char text[48];
    return tag_line_text(tables.tagged_count, tables.tagged_kb, text, sizeof text);
  }
};

struct KeyStep {
  char key;
  const char* entry;  // in C:\W
  int32_t count;
  uint64_t kb;
  bool untag_message;
  const char* what;
};

TEST_F(TagKeys, TUAndSpaceToggleFilesAndSubdirectoryEntries) {
  const KeyStep steps[] = {
      {'T', "A.txt", 1, 1, false, "T tags a file and adds its KB"},
      {'u', "B.txt", 2, 4, false, "u on an untagged file tags it"},
      {' ', "C.dat", 3, 6, false, "Space tags"},
      {'t', "A.txt", 2, 5, true, "t on a tagged file untags it"},
      {'U', "B.txt", 1, 2, true, "U untags"},
      {' ', "C.dat", 0, 0, true, "Space untags"},
      {'T', "SUB1", 1, 0, false, "a subdirectory entry: count only"},
      {' ', "SUB2", 2, 0, false, "Space on a subdirectory entry"},
      {'U', "SUB1", 1, 0, false, "U untags a subdirectory"},
      {'U', "SUB1", 1, 0, false, "U on an untagged subdirectory does nothing"},
      {'T', "SUB2", 0, 0, false, "T untags a tagged subdirectory"},
      {'T', "Readme", 1, 1, false, "a file without extension"},
  };
  for (const KeyStep& s : steps) {
    FileEntry* f = entry("C:\\W", s.entry);
    ASSERT_NE(f, nullptr) << s.entry;
    cursor_on(f);
    const int pos = screen.slot_cur->pos;
    show_message(nullptr);
    type(s.key);
    EXPECT_EQ(tables.tagged_count, s.count) << s.what;
    EXPECT_EQ(tables.tagged_kb, s.kb) << s.what;
    EXPECT_TRUE(tags_agree()) << s.what;
    EXPECT_EQ(headless_row(2).substr(kTagLineCol), tag_line()) << s.what;
    EXPECT_EQ(headless_row(1).find("Untag done") != std::string::npos, s.untag_message) << s.what;
    // Space moves on down the column (past its end to the next item); the
    // other letters leave the cursor where it is.
    bool below = false;
    for (ScreenSlot* t = screen.slot_first; t < screen.slot_last; ++t)
      if (t->kind == SLOT_ENTRY_KIND && t->pos == pos + kScreenCols) below = true;
    if (s.key != ' ')
      EXPECT_EQ(screen.cursor_pos, pos) << s.what;
    else if (below)
      EXPECT_EQ(screen.cursor_pos, pos + kScreenCols) << s.what;
    else
      EXPECT_NE(screen.cursor_pos, pos) << s.what;
  }
}

TEST_F(TagKeys, SpaceOnAHeaderDoesNothing) {
  cursor_on_header("C:\\W");
  const int pos = screen.cursor_pos;
  const std::string before = screen_text();
  type(' ');
  EXPECT_EQ(tables.tagged_count, 0);
  EXPECT_EQ(screen.cursor_pos, pos);
  EXPECT_EQ(screen_text(), before);
}

TEST_F(TagKeys, LettersADirectoryTakesDoNothingOnAFileAndTheOtherWay) {
  // V on a header, and A, I, X, N on a file, are no commands there.
  cursor_on_header("C:\\W\\SUB1");
  const std::string before = screen_text();
  for (char c : {'V', 'B', 'C', 'E', 'M', 'R', 'Q'}) {
    type(c);
    EXPECT_EQ(screen_text(), before) << c;
    EXPECT_EQ(headless_keys_left(), 0) << c;
  }
  cursor_on(entry("C:\\W", "A.txt"));
  const std::string on_file = screen_text();
  for (char c : {'A', 'I', 'X', 'N', 'Q'}) {
    type(c);
    EXPECT_EQ(screen_text(), on_file) << c;
  }
  EXPECT_EQ(tables.dir_count, 3);
  EXPECT_EQ(tables.tagged_count, 0);
}

struct PatternCase {
  const char* text;  // typed at the prompt; nullptr: Esc
  std::vector<const char*> tagged;
  const char* what;
};

TEST_F(TagKeys, TagOnAHeaderByPatternTagsMatchingPlainFilesOnly) {
  const PatternCase cases[] = {
      {"A", {"A.txt", "B.txt", "C.dat", "Readme"}, "A: every plain file"},
      {"*.TXT", {"A.txt", "B.txt"}, "a pattern, case ignored"},
      {"*.*", {"A.txt", "B.txt", "C.dat", "Readme"}, "*.* matches every name"},
      {"*", {"Readme"}, "a lone * matches names without extension"},
      {"?.DAT", {"C.dat"}, "one character"},
      {"S*", {}, "subdirectory entries are left out"},
      {"", {}, "nothing typed: the blanks of the field tag nothing"},
      {"...", {}, "dots alone"},
      // The field of 15 blanks has 14 places; the last one ends the edit.
      {"??????????????", {"Readme"}, "a field of wildcards: eight name places, no extension"},
      {"**************", {"Readme"}, "a field of stars"},
      {"????????.???", {"A.txt", "B.txt", "C.dat", "Readme"}, "every place a wildcard"},
      {"a", {"A.txt", "B.txt", "C.dat", "Readme"}, "a typed a is A"},
      {nullptr, {}, "Esc"},
  };
  for (const PatternCase& c : cases) {
    for (FileEntry* f = tables.file_first; f < tables.file_end; ++f) f->tagged = 0;
    for (DirEntry* d = tables.dir_first; d < tables.dir_end; ++d) d->flags &= ~DIR_TAGGED;
    tables.tagged_count = 0;
    tables.tagged_kb = 0;
    repaint(0);
    cursor_on_header("C:\\W");
    if (c.text) {
      type_with_text('T', c.text, 14);
    } else {
      type('T', {kEsc});
    }
    std::vector<std::string> got;
    for (FileEntry* f = tables.file_first; f < tables.file_end; ++f)
      if (f->tagged) got.push_back(shown_name(f));
    std::vector<std::string> want(c.tagged.begin(), c.tagged.end());
    EXPECT_EQ(got, want) << c.what;
    EXPECT_TRUE(tags_agree()) << c.what;
    EXPECT_EQ(headless_keys_left(), 0) << c.what;
  }
}

TEST_F(TagKeys, PatternKeepsEarlierTagsAndReachesFilesOffTheScreen) {
  // A directory of 120 files: far more than the screen holds.
  for (int i = 0; i < 110; ++i) put("w/many/f" + std::to_string(100 + i) + ".txt", 2048);
  for (int i = 0; i < 10; ++i) put("w/many/g" + std::to_string(i) + ".dat", 10);
  start({"C:\\W\\MANY"});
  FileEntry* g0 = entry("C:\\W\\MANY", "G0.dat");
  ASSERT_NE(g0, nullptr);
  ASSERT_EQ(slot_of_file(g0->file_no)->file_no == g0->file_no, false) << "G0.dat is on the screen";
  tables.file_cur = g0;
  tag_entry(tables.file_cur);  // tagged off the screen: no mark drawn anywhere
  EXPECT_EQ(tables.tagged_count, 1);
  EXPECT_TRUE(tags_agree());
  cursor_on_header("C:\\W\\MANY");
  type_with_text('T', "*.txt");
  EXPECT_EQ(tables.tagged_count, 111);
  EXPECT_EQ(tables.tagged_kb, 110u * 2 + 1);
  EXPECT_TRUE(g0->tagged);
  EXPECT_TRUE(tags_agree());
  // The next screen draws the marks of the files tagged while not shown.
  for (int i = 0; i < 4 && mark_of(g0) == 0; ++i) press(kPgDn);
  EXPECT_EQ(mark_of(g0), kTagMark);
  EXPECT_TRUE(tags_agree());
}

TEST_F(TagKeys, RereadTakesTheTagsOfItsEntriesWithTheirDirectories) {
  // F8 and Add re-read C:\W: the entries of SUB1 and A.txt go with their
  // tags, and SUB1's record must give its tag up too, or the next T would
  // untag it.
  for (char how : {'8', 'A'}) {
    cursor_on(entry("C:\\W", "SUB1"));
    type('T');
    cursor_on(entry("C:\\W", "A.txt"));
    type('T');
    ASSERT_EQ(tables.tagged_count, 2);
    cursor_on_header("C:\\W");
    if (how == '8')
      press(BiosKey{0x42, 0});  // F8
    else
      type('A');
    EXPECT_EQ(tables.tagged_count, 0) << how;
    EXPECT_EQ(tables.tagged_kb, 0u) << how;
    EXPECT_FALSE(dir_at("C:\\W\\SUB1")->flags & DIR_TAGGED) << how;
    EXPECT_TRUE(tags_agree()) << how;
    cursor_on(entry("C:\\W", "SUB1"));
    type('T');
    EXPECT_EQ(tables.tagged_count, 1) << how;
    EXPECT_TRUE(entry("C:\\W", "SUB1")->tagged) << how;
    EXPECT_TRUE(tags_agree()) << how;
    type('T');
    EXPECT_EQ(tables.tagged_count, 0) << how;
  }
}

TEST_F(TagKeys, XcludeOfAParentCountsATaggedSubdirectoryOnce) {
  put("w/sub1/deep/d.txt", 5);
  start({"/i", "C:\\W"});
  cursor_on(entry("C:\\W\\SUB1", "DEEP"));
  type('T');
  cursor_on(entry("C:\\W", "B.txt"));
  type('T');
  ASSERT_EQ(tables.tagged_count, 2);
  cursor_on_header("C:\\W\\SUB1");
  type('X', {letter('Y')});
  EXPECT_EQ(dir_at("C:\\W\\SUB1\\DEEP"), nullptr);
  EXPECT_EQ(tables.tagged_count, 1);
  EXPECT_EQ(tables.tagged_kb, 3u);
  EXPECT_TRUE(tags_agree());
}

struct LineCase {
  int32_t count;
  uint64_t kb;
  const char* text;
};

TEST(TagLine, TheTotalSwitchesUnitWhenItOutgrowsFivePlaces) {
  const LineCase cases[] = {
      {0, 0, "   0 tagged,    0K bytes "},
      {2, 7, "   2 tagged,    7K bytes "},
      {1, 32768, "   1 tagged,32768K bytes "},  // beyond 16 bits signed
      {1, 99999, "   1 tagged,99999K bytes "},
      {100, 102400, " 100 tagged,  100M bytes "},  // 100 files of 1 MB
      {3, 5242880, "   3 tagged, 5120M bytes "},
      {1, 100000, "   1 tagged,   98M bytes "},  // rounded up
      {20000, 20000ull * 4194304, " 20000 tagged,80000G bytes "},  // 20,000 files of 4 GB
      {1, ~0ull, "   1 tagged,16384E bytes "},
  };
  for (const LineCase& c : cases) {
    char text[48];
    EXPECT_STREQ(tag_line_text(c.count, c.kb, text, sizeof text), c.text) << c.kb;
  }
}

TEST_F(TagKeys, TheCountLineNeverPassesTheLastColumn) {
  const std::string heading = headless_row(2);
  const struct {
    int32_t count;
    int col;
  } cases[] = {{5, kTagLineCol}, {1234, kTagLineCol - 1}, {20000, kTagLineCol - 2}, {7, kTagLineCol}};
  for (const auto& c : cases) {
    tables.tagged_count = c.count;
    tables.tagged_kb = 1;
    show_tag_line();
    const std::string row = headless_row(2);
    char text[48];
    tag_line_text(c.count, 1, text, sizeof text);
    EXPECT_EQ(row.substr(static_cast<size_t>(c.col)), text) << c.count;
    EXPECT_EQ(row.size(), 80u);
    // Left of the line the heading shows as painted, also where a longer
    // line stood before.
    EXPECT_EQ(row.substr(0, static_cast<size_t>(c.col)), heading.substr(0, static_cast<size_t>(c.col)))
        << c.count;
  }
  tables.tagged_count = 0;
  tables.tagged_kb = 0;
}

}  // namespace
