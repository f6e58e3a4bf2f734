// Every letter on each kind of list item: the letters of its prompt line
// start their command (seen by the popup or message each one shows), and
// every other letter does nothing at all.
//
// The tree, listed with /i from C:\W:
//   C:\W       A.txt  \SUB
//   C:\W\SUB   s.txt
#include <map>

#include "screen/topline.h"
#include "tag_fixture.h"
#include "tables/tables_state.h"

namespace {

enum class Kind { file, subdir, header };

struct Taken {
  const char* wait_text;  // shown by the popup the letter opens, or nullptr
  const char* message;    // shown in the message area, or nullptr
  int32_t tagged;         // tagged_count afterwards
};

const std::map<char, Taken> kFileLetters = {
    {'B', {"Enter target drive/directory", nullptr, 0}},
    {'C', {"Enter target drive/directory", nullptr, 0}},
    {'M', {"Enter target drive/directory", nullptr, 0}},
    {'E', {"Erase:", nullptr, 0}},
    {'R', {"Enter new name:", nullptr, 0}},
    {'V', {"A.txt", nullptr, 0}},
    {'T', {nullptr, nullptr, 1}},
    {'U', {nullptr, nullptr, 1}},
    {' ', {nullptr, nullptr, 1}},
};
const std::map<char, Taken> kSubdirLetters = {
    {'A', {nullptr, "Add completed", 0}},
    {'I', {nullptr, "Include completed", 0}},
    {'X', {"Drop this directory", "Xclude completed", 0}},
    {'N', {"Add a drive", nullptr, 0}},
    {'T', {nullptr, nullptr, 1}},
    {'U', {nullptr, nullptr, 0}},  // untags; nothing was tagged
    {' ', {nullptr, nullptr, 1}},
};
const std::map<char, Taken> kHeaderLetters = {
    {'A', {nullptr, "Add completed", 0}},
    {'I', {nullptr, "Include completed", 0}},
    {'X', {"Drop this directory", "Xclude completed", 0}},
    {'N', {"Add a drive", nullptr, 0}},
    {'T', {"Tag files for this directory", nullptr, 0}},
};
// Letters the main loop takes everywhere (Form, Group, Jump, Scroll).
const char kLoopLetters[] = "FGJS";

struct Letters : TagTest {
  void begin(Kind kind) {
    TempDir fresh;
    root.path.swap(fresh.path);
    put("w/a.txt", 10);
    put("w/sub/s.txt", 1);
    start({"/i", "C:\\W"});
    if (kind == Kind::header) cursor_on_header("C:\\W");
    if (kind == Kind::file) cursor_on(entry("C:\\W", "A.txt"));
    if (kind == Kind::subdir) cursor_on(entry("C:\\W", "SUB"));
    show_message(nullptr);
    headless_take_wait_screens();
  }
};

TEST_F(Letters, EachKindTakesItsLettersAndIgnoresTheRest) {
  const struct {
    Kind kind;
    const std::map<char, Taken>* taken;
    const char* name;
  } kinds[] = {{Kind::file, &kFileLetters, "file"},
               {Kind::subdir, &kSubdirLetters, "subdirectory entry"},
               {Kind::header, &kHeaderLetters, "header"}};
  std::string keys = " ";
  for (char c = 'A'; c <= 'Z'; ++c) keys += c;
  for (const auto& k : kinds) {
    for (char c : keys) {
      if (std::string(kLoopLetters).find(c) != std::string::npos) continue;
      begin(k.kind);
      const std::string before = screen_text();
      const int32_t dirs = tables.dir_count;
      auto it = k.taken->find(c);
      std::string what = std::string(k.name) + " '" + c + "'";
      // Every other letter is typed in lower case, which acts the same.
      const char typed = (c != ' ' && c % 2) ? static_cast<char>(c - 'A' + 'a') : c;
      try {
        // Esc answers whatever the letter opens (N to the drop question);
        // one left over goes with the next start.
        type(typed, {kEsc});
      } catch (const KeysExhausted&) {
        ADD_FAILURE() << what << ": still waits\n" << screen_text();
        continue;
      }
      const std::vector<std::string> waits = headless_take_wait_screens();
      if (it == k.taken->end()) {
        EXPECT_EQ(screen_text(), before) << what << " does something";
        EXPECT_TRUE(waits.empty()) << what << " opened something\n" << waits[0];
        EXPECT_EQ(tables.tagged_count, 0) << what;
        EXPECT_EQ(tables.dir_count, dirs) << what;
        continue;
      }
      const Taken& t = it->second;
      if (t.wait_text) {
        ASSERT_FALSE(waits.empty()) << what << " opened nothing";
        EXPECT_NE(waits[0].find(t.wait_text), std::string::npos) << what << "\n" << waits[0];
      } else {
        EXPECT_TRUE(waits.empty()) << what << " waited\n" << waits[0];
      }
      if (t.message) {
        EXPECT_NE(headless_row(1).find(t.message), std::string::npos) << what;
      }
      EXPECT_EQ(tables.tagged_count, t.tagged) << what;
      EXPECT_TRUE(tags_agree()) << what;
    }
  }
}

}  // namespace
