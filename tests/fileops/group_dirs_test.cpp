// The Group command over tagged directories: Add-1, Include and Xclude on
// every tagged subdirectory, plain files keeping their tags, the menu's Esc
// and untag, and a re-read that fails half way.
//
// The tree, listed with /i from C:\W:
//   C:\W          A.txt (1 KB)  \SUB1  \SUB2  \SUB3
//   C:\W\SUB1     s.txt         C:\W\SUB1\DEEP  d.txt
//   C:\W\SUB2     t.txt
//   C:\W\SUB3     u.txt
#include <cerrno>
#include <filesystem>

#include "nav/main_loop.h"
#include "platform/host.h"
#include "tag_fixture.h"
#include "nav/nav_state.h"
#include "screen/screen_state.h"
#include "tables/tables_state.h"

namespace {

using Names = std::vector<std::string>;

struct GroupDirs : TagTest {
  void SetUp() override {
    put("w/a.txt", 1024);
    put("w/sub1/s.txt", 1);
    put("w/sub1/deep/d.txt", 1);
    put("w/sub2/t.txt", 2);
    put("w/sub3/u.txt", 3);
    start({"/i", "C:\\W"});
    ASSERT_NE(dir_at("C:\\W\\SUB3"), nullptr);
  }
  static void tag(const char* dir, const char* name) {
    cursor_on(entry(dir, name));
    type('T');
  }
  static Names live_paths() {
    Names out;
    for (DirEntry* d = tables.dir_first; d < tables.dir_end; ++d)
      if (!(d->flags & DIR_DROPPED)) out.push_back(d->path);
    return out;
  }
  static Names names_in(const char* path) {
    Names out;
    DirEntry* d = dir_at(path);
    for (FileEntry* f = tables.file_first; d && f < tables.file_end; ++f)
      if (f->dir_no == d->dir_no && !f->erased) out.push_back(shown_name(f));
    return out;
  }
  static bool completed() { return headless_row(1).find("Action completed") != std::string::npos; }
};

struct DirActionCase {
  char letter;
  Names paths;     // the directories listed afterwards
  Names sub1;      // the entries of C:\W\SUB1 afterwards
  const char* what;
};

TEST_F(GroupDirs, EachActionRunsOnEveryTaggedSubdirectory) {
  const DirActionCase cases[] = {
      {'A', {"C:\\W", "C:\\W\\SUB1", "C:\\W\\SUB1\\DEEP", "C:\\W\\SUB2", "C:\\W\\SUB3"},
       {"N.txt", "S.txt", "DEEP", "NEWDIR"}, "Add-1 re-reads each one, entering no new directory"},
      {'I', {"C:\\W", "C:\\W\\SUB1", "C:\\W\\SUB1\\DEEP", "C:\\W\\SUB1\\NEWDIR", "C:\\W\\SUB2", "C:\\W\\SUB3"},
       {"N.txt", "S.txt", "DEEP", "NEWDIR"}, "Include takes the subtrees in"},
      {'X', {"C:\\W", "C:\\W\\SUB1", "C:\\W\\SUB2", "C:\\W\\SUB3"}, {}, "Xclude drops them"},
  };
  for (const DirActionCase& c : cases) {
    SetUp();
    put("w/sub1/n.txt", 5);
    put("w/sub1/newdir/x.txt", 5);
    put("w/sub3/v.txt", 5);
    tag("C:\\W", "SUB1");
    tag("C:\\W", "SUB3");
    tag("C:\\W", "A.txt");
    ASSERT_EQ(tables.tagged_count, 3) << c.what;
    type('G', {letter(c.letter)});
    EXPECT_TRUE(completed()) << c.what << "\n" << screen_text();
    EXPECT_EQ(live_paths(), c.paths) << c.what;
    if (c.letter != 'X') {
      Names sub1 = names_in("C:\\W\\SUB1");
      std::sort(sub1.begin(), sub1.end());
      Names want = c.sub1;
      std::sort(want.begin(), want.end());
      EXPECT_EQ(sub1, want) << c.what;
      EXPECT_EQ(names_in("C:\\W\\SUB3").size(), 2u) << c.what;
      EXPECT_EQ(names_in("C:\\W\\SUB2").size(), 1u) << c.what << ": not tagged, not read";
    } else {
      EXPECT_TRUE(names_in("C:\\W\\SUB1").empty()) << c.what;
      EXPECT_EQ(names_in("C:\\W\\SUB2").size(), 1u) << c.what;
    }
    // The plain file keeps its tag; the directories gave theirs up.
    EXPECT_EQ(tables.tagged_count, 1) << c.what;
    EXPECT_EQ(tables.tagged_kb, 1u) << c.what;
    EXPECT_TRUE(entry("C:\\W", "A.txt")->tagged) << c.what;
    EXPECT_TRUE(tags_agree()) << c.what;
    EXPECT_EQ(nav.group_active, 0) << c.what;
    // The cursor stands on the first entry of the list.
    EXPECT_EQ(screen.slot_cur->flags & SLOT_HEADER, SLOT_HEADER) << c.what;
    EXPECT_EQ(screen.cur_item_no, dir_at("C:\\W")->dir_no) << c.what;
  }
}

TEST_F(GroupDirs, ATaggedDirectoryGoneFromTheHostIsToldAndTheOthersGoOn) {
  tag("C:\\W", "SUB1");
  tag("C:\\W", "SUB2");
  std::filesystem::remove_all(host("w/sub1"));
  put("w/sub2/more.txt", 7);
  // G, A, then the popup that tells SUB1 is gone.
  type('G', {letter('A'), kEnter});
  EXPECT_EQ(headless_keys_left(), 0) << "nothing told";
  EXPECT_TRUE(completed());
  EXPECT_TRUE(names_in("C:\\W\\SUB1").empty());
  EXPECT_EQ(names_in("C:\\W\\SUB2").size(), 2u);
  EXPECT_EQ(tables.tagged_count, 0);
  EXPECT_TRUE(tags_agree());
}

TEST_F(GroupDirs, AReReadThatFailsLeavesMarksAndCountAgreeing) {
  tag("C:\\W", "SUB1");
  tag("C:\\W", "SUB2");
  tag("C:\\W", "A.txt");
  ASSERT_EQ(tables.tagged_count, 3);
  // The drive cannot be read after the first re-read: the walk stops.
  host_fault(HostCall::statvfs, EIO, 0);
  try {
    // add_files tells the unreadable drive twice (reading, then its
    // free space).
    type('G', {letter('A'), kEnter, kEnter});
  } catch (const KeysExhausted&) {
    ADD_FAILURE() << "waits for a key\n" << screen_text();
  }
  host_clear_faults();
  EXPECT_EQ(headless_keys_left(), 0) << "the failure was not told";
  EXPECT_FALSE(completed());
  // SUB1 was handled and gave its tag up; SUB2 was not reached and keeps
  // it, entry and record alike; the file keeps its own.
  EXPECT_FALSE(entry("C:\\W", "SUB1")->tagged);
  EXPECT_TRUE(entry("C:\\W", "SUB2")->tagged);
  EXPECT_TRUE(dir_at("C:\\W\\SUB2")->flags & DIR_TAGGED);
  EXPECT_EQ(tables.tagged_count, 2);
  EXPECT_TRUE(tags_agree());
  // The next T on SUB2 untags it.
  tag("C:\\W", "SUB2");
  EXPECT_EQ(tables.tagged_count, 1);
  EXPECT_TRUE(tags_agree());
}

TEST_F(GroupDirs, EscAtTheMenuKeepsTagsAndUntagTakesThemAllWithoutAQuestion) {
  tag("C:\\W", "SUB1");
  tag("C:\\W", "A.txt");
  type('G', {kEsc});
  EXPECT_EQ(tables.tagged_count, 2);
  EXPECT_TRUE(tags_agree());
  EXPECT_EQ(tables.dir_count, 5);
  type('g', {letter('U')});
  EXPECT_EQ(headless_keys_left(), 0);
  EXPECT_EQ(tables.tagged_count, 0);
  EXPECT_EQ(tables.tagged_kb, 0u);
  EXPECT_FALSE(dir_at("C:\\W\\SUB1")->flags & DIR_TAGGED);
  EXPECT_TRUE(tags_agree());
  // The count line went with the last tag.
  EXPECT_EQ(headless_row(2).find("tagged"), std::string::npos);
}

TEST_F(GroupDirs, GroupWithNothingTaggedSaysSo) {
  type('G');
  EXPECT_NE(headless_row(1).find(" Nothing tagged "), std::string::npos);
  EXPECT_EQ(nav.group_active, 0);
  type('S');  // the next key takes the message away
  EXPECT_EQ(headless_row(1).find("Nothing tagged"), std::string::npos);
}

}  // namespace
