// The order of a Group erase: the walk hands the first tagged record of a
// directory to the erase of that directory's tagged files, squeezes the
// table, and goes on with the first record left after the one handled, so
// that files answered N are offered again with the later ones.
//
// The tree, listed from C:\P1 and C:\P2 (all tagged but A4):
//   C:\P1   A1.txt  A2.txt  A3.txt  A4.txt
//   C:\P2   B1.txt  B2.txt
#include <filesystem>
#include <cctype>

#include "fileops/group.h"
#include "tag_fixture.h"
#include "nav/nav_state.h"
#include "tables/tables_state.h"

namespace {

using Names = std::vector<std::string>;

struct GroupWalk : TagTest {
  void SetUp() override {
    for (const char* f : {"p1/a1.txt", "p1/a2.txt", "p1/a3.txt", "p1/a4.txt", "p2/b1.txt", "p2/b2.txt"})
      put(f, 1500);
    start({"C:\\P1", "C:\\P2"});
    for (const char* n : {"A1.txt", "A2.txt", "A3.txt"}) tag("C:\\P1", n);
    for (const char* n : {"B1.txt", "B2.txt"}) tag("C:\\P2", n);
    ASSERT_EQ(tables.tagged_count, 5);
    headless_take_wait_screens();
  }
  static void tag(const char* dir, const char* name) {
    FileEntry* f = entry(dir, name);
    ASSERT_NE(f, nullptr) << name;
    tables.file_cur = f;
    tag_entry(tables.file_cur);
  }
  // The files each erase question named, in order, and whether "Remove all
  // tags?" was asked.
  static Names questions(bool* asked_remove) {
    Names out;
    *asked_remove = false;
    for (const std::string& screen : headless_take_wait_screens()) {
      if (screen.find("Remove all tags?") != std::string::npos) *asked_remove = true;
      size_t at = screen.find("Erase:");
      if (at == std::string::npos) continue;
      at = screen.find("C:\\P", at);
      if (at == std::string::npos) continue;
      std::string name;
      for (; at < screen.size(); ++at) {
        const unsigned char ch = static_cast<unsigned char>(screen[at]);
        if (!std::isalnum(ch) && ch != '\\' && ch != '.' && ch != ':') break;
        name += static_cast<char>(std::toupper(ch));
      }
      out.push_back(name);
    }
    return out;
  }
  Names on_disk() const {
    Names out;
    for (const char* d : {"p1", "p2"})
      for (const auto& e : std::filesystem::directory_iterator(host(d)))
        out.push_back(std::string(d) + "/" + e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
};

struct WalkCase {
  std::vector<char> answers;  // to the questions in turn (0x1B Esc)
  Names asked;                // "P1\A1" and so on
  Names left;                 // on the host afterwards
  int32_t tagged_after;
  const char* what;
};

TEST_F(GroupWalk, EraseOffersFilesInTableOrderAndAgainAfterN) {
  const WalkCase cases[] = {
      {{'Y', 'Y', 'Y', 'Y', 'Y'},
       {"P1\\A1", "P1\\A2", "P1\\A3", "P2\\B1", "P2\\B2"},
       {"p1/a4.txt"}, 0, "every answer Y"},
      {{'Y', 'N', 'Y', 'N', 'Y', 'Y'},
       {"P1\\A1", "P1\\A2", "P1\\A3", "P1\\A2", "P2\\B1", "P2\\B2"},
       {"p1/a2.txt", "p1/a4.txt"}, 0, "N: offered once more when the walk reaches it"},
      {{'N', 'N', 'N', 'N', 'N', 'N', 'Y', 'N', 'N'},
       {"P1\\A1", "P1\\A2", "P1\\A3", "P1\\A2", "P1\\A3", "P1\\A3", "P2\\B1", "P2\\B2", "P2\\B2"},
       {"p1/a1.txt", "p1/a2.txt", "p1/a3.txt", "p1/a4.txt", "p2/b2.txt"}, 0,
       "each N file again with the later ones of its directory"},
      {{'S', 'S'}, {"P1\\A1", "P2\\B1"}, {"p1/a4.txt"}, 0,
       "S stops the questions for the rest of its directory only"},
      {{'N', 'S', 'Y', 'Y'}, {"P1\\A1", "P1\\A2", "P2\\B1", "P2\\B2"}, {"p1/a1.txt", "p1/a4.txt"}, 0,
       "the record handed on and answered N is passed; S erases the rest"},
      {{'Y', 0x1B, 'N'}, {"P1\\A1", "P1\\A2"},
       {"p1/a2.txt", "p1/a3.txt", "p1/a4.txt", "p2/b1.txt", "p2/b2.txt"}, 4,
       "Esc stops the walk; the tags stay when the question is answered N"},
      {{'Y', 0x1B, 'Y'}, {"P1\\A1", "P1\\A2"},
       {"p1/a2.txt", "p1/a3.txt", "p1/a4.txt", "p2/b1.txt", "p2/b2.txt"}, 0,
       "Esc, then Y to Remove all tags?"},
  };
  for (const WalkCase& c : cases) {
    TempDir fresh;
    root.path.swap(fresh.path);  // a new tree for each case
    SetUp();
    std::vector<BiosKey> keys = {letter('E')};
    for (char a : c.answers) keys.push_back(a == 0x1B ? kEsc : letter(a));
    try {
      type('G', keys);
    } catch (const KeysExhausted&) {
      ADD_FAILURE() << c.what << ": more questions than answers\n" << screen_text();
    }
    EXPECT_EQ(headless_keys_left(), 0) << c.what;
    bool asked_remove = false;
    Names asked = questions(&asked_remove);
    Names want;
    for (const std::string& a : c.asked) want.push_back("C:\\" + a + ".TXT");
    EXPECT_EQ(asked, want) << c.what;
    EXPECT_EQ(on_disk(), c.left) << c.what;
    const bool cancelled = std::find(c.answers.begin(), c.answers.end(), 0x1B) != c.answers.end();
    EXPECT_EQ(asked_remove, cancelled) << c.what << ": Remove all tags? only after a stop";
    EXPECT_EQ(tables.tagged_count, c.tagged_after) << c.what;
    EXPECT_TRUE(tags_agree()) << c.what;
    // The tables hold exactly what is on the host.
    size_t live = 0;
    for (FileEntry* f = tables.file_first; f < tables.file_end; ++f) live += !f->erased;
    EXPECT_EQ(live, c.left.size()) << c.what;
    EXPECT_EQ(nav.group_active, 0) << c.what;
  }
}

}  // namespace
