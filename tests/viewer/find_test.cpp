// Find and Scan: the matcher (case, tildes, first and last tilde), the
// search string's entry, matches across a window slide, the page after a
// failed search, scan screens.
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "viewer/find.h"
#include "viewer/view_window.h"
#include "viewer_fixture.h"
#include "screen/screen_state.h"
#include "viewer/viewer_state.h"

namespace {

struct MatchCase {
  const char* pattern;  // as stored: upper case
  const char* text;
  bool matches;
  const char* what;
};

const MatchCase kMatches[] = {
    {"READ", "README", true, "upper case text"},
    {"READ", "Read", true, "mixed case text"},
    {"READ", "rEaD", true, "any case"},
    {"R~AD", "rXad", true, "a tilde inside matches any character"},
    {"R~AD", "r\x01" "ad", true, "a tilde inside matches a control byte"},
    {"~EAD", "read", false, "a leading tilde matches only a tilde"},
    {"~EAD", "~ead", true, "a leading tilde matches a tilde"},
    {"REA~", "read", false, "a trailing tilde matches only a tilde"},
    {"REA~", "rea~", true, "a trailing tilde matches a tilde"},
    {"READ", "reat", false, "a different last letter"},
    {"A[B", "a[b", true, "non-letters compared as they are"},
    {"A[B", "a{b", false, "only A to Z are folded"},
    {"\xC9", "\xE9", false, "bytes above 127 are not folded"},
};

TEST(FindMatcher, Cases) {
  for (const MatchCase& c : kMatches) {
    const int len = static_cast<int>(std::string(c.pattern).size());
    EXPECT_EQ(pattern_matches(reinterpret_cast<const uint8_t*>(c.text), c.pattern, len), c.matches)
        << c.what;
  }
}

class FindTest : public ViewerTest {
 protected:
  // Types text at the search prompt, then the keys given.
  static void type(const std::string& text, BiosKey end = kEnter) {
    headless_push_pause();
    headless_push_text(text.c_str());
    push(end);
  }
};

std::string lines_with(int n, int every, const std::string& word) {
  std::string s;
  for (int i = 1; i <= n; ++i) {
    s += "line " + std::to_string(i);
    if (i % every == 0) s += " " + word;
    s += "\n";
  }
  return s;
}

TEST_F(FindTest, FindShowsTheMatchOnRow2AndFindNextGoesOn) {
  open("f.txt", lines_with(100, 10, "Needle"));
  type("needle");
  key('F');
  EXPECT_EQ(row(1), "line 9");
  EXPECT_EQ(row(2), "line 10 Needle");
  for (int col = 8; col < 14; ++col) EXPECT_EQ(attr(2, col), 0x70) << col;
  EXPECT_EQ(attr(2, 7), screen.attr_list);
  key('A');
  EXPECT_EQ(row(2), "line 20 Needle");
  EXPECT_STREQ(viewer.search.text, "NEEDLE");
  view_close();
}

TEST_F(FindTest, AMatchOnTheFirstLineIsOnRow1) {
  open("f.txt", "needle first\nsecond\n");
  type("NEEDLE");
  key('F');
  EXPECT_EQ(row(1), "needle first");
  EXPECT_EQ(attr(1, 0), 0x70);
  view_close();
}

TEST_F(FindTest, AMatchAcrossAWindowSlide) {
  // Halves of 1297 bytes: the match straddles the end of the first window.
  std::string bytes(2 * 1297 - 3, 'x');
  for (size_t i = 60; i < bytes.size(); i += 61) bytes[i] = '\n';
  bytes += "FOUNDIT\nafter\n";
  bytes += std::string(5000, 'y');
  open("slide.txt", bytes, 2600);
  type("foundit");
  key('F');
  EXPECT_EQ(viewer.search.match_pos, 2 * 1297 - 3);
  EXPECT_EQ(row(2).substr(row(2).size() - 7), "FOUNDIT");
  view_close();
}

struct FirstMatchCase {
  const char* text;
  const char* pattern;
  int64_t at;  // the first match from the file's start (-1: none)
  const char* what;
};

const FirstMatchCase kFirstMatches[] = {
    {"a-b a-c\nxa-cx", "A-C", 4, "the rare byte of a failed place is passed over"},
    {"q-zz\nq-z", "Q-Z", 0, "a match at the very start"},
    {"eee-e eee-f", "EEE-F", 6, "a match later in the same line"},
    {"abc~def", "C~D", 2, "a tilde inside matches a tilde too"},
    {"ABC xBz", "XBZ", 4, "the anchor letter in either case"},
    {"tail", "TAILS", -1, "a pattern longer than what is left"},
};

TEST_F(FindTest, TheFirstMatchWins) {
  for (const FirstMatchCase& c : kFirstMatches) {
    open("m.txt", c.text);
    std::strcpy(viewer.search.text, c.pattern);
    viewer.search.length = static_cast<int>(std::strlen(c.pattern));
    viewer.search.no_match = false;
    const int64_t line = find_next_match(0);
    EXPECT_EQ(line < 0 ? -1 : viewer.search.match_pos, c.at) << c.what;
    EXPECT_EQ(viewer.search.no_match, c.at < 0) << c.what;
    view_close();
  }
}

// Every match from the file's start, each found from one past the last:
// the places a byte by byte pass over the whole file gives.
std::vector<int64_t> all_matches_byte_by_byte(const std::string& text, const std::string& pattern) {
  std::vector<int64_t> at;
  const int len = static_cast<int>(pattern.size());
  for (size_t i = 0; i + pattern.size() <= text.size(); ++i)
    if (pattern_matches(reinterpret_cast<const uint8_t*>(text.data()) + i, pattern.c_str(), len))
      at.push_back(static_cast<int64_t>(i));
  return at;
}

// Texts of a few kinds, drawn with fixed seeds: bytes that differ from a
// letter only in the 0x20 bit ('@' and '`', '[' and '{'), tildes, line
// ends, bytes above 127, lines of one format with a running number (where
// one byte of the string is common and the others are not), runs of one
// byte.
std::string drawn_text(std::mt19937& rng, int kind, size_t size) {
  static const char kMixed[] = "aAbBzZqQ09@`[{~ \r\n\x80\xE9\xC9";
  std::string t;
  if (kind == 0) {
    std::uniform_int_distribution<size_t> pick(0, sizeof kMixed - 2);
    while (t.size() < size) t += kMixed[pick(rng)];
  } else if (kind == 1) {
    char line[96];
    for (int n = 0; t.size() < size; ++n) {
      std::snprintf(line, sizeof line, "The quick brown fox; text for viewing %010d\n", n * 37 % 100000);
      t += line;
    }
  } else {
    std::uniform_int_distribution<int> run(1, 40);
    std::uniform_int_distribution<size_t> pick(0, 5);
    while (t.size() < size) t += std::string(static_cast<size_t>(run(rng)), "aA0~x\n"[pick(rng)]);
  }
  t.resize(size);
  return t;
}

// A string to look for, stored as entered (upper case): a piece of the
// text, some inner places turned into tildes, or now and then bytes drawn
// freely.
std::string drawn_pattern(std::mt19937& rng, const std::string& text) {
  std::uniform_int_distribution<int> length(1, kSearchMax);
  std::uniform_int_distribution<size_t> from(0, text.size() - kSearchMax - 1);
  std::uniform_int_distribution<int> percent(0, 99);
  std::string p = text.substr(from(rng), static_cast<size_t>(length(rng)));
  for (size_t k = 0; k < p.size(); ++k) {
    if (percent(rng) < 5) p[k] = "9a@`~Q\n"[percent(rng) % 7];
    if (k > 0 && k + 1 < p.size() && percent(rng) < 8) p[k] = '~';
    if (p[k] >= 'a' && p[k] <= 'z') p[k] = static_cast<char>(p[k] - 32);
  }
  return p;
}

TEST_F(FindTest, EveryMatchIsTheOneAByteByBytePassFinds) {
  std::mt19937 rng(26);
  // Small windows put many window ends inside matches; 0 is the whole buffer.
  const uint32_t kCaps[] = {2600, 9000, 0};
  int compared = 0;
  for (int kind = 0; kind < 3; ++kind) {
    for (uint32_t cap : kCaps) {
      const std::string text = drawn_text(rng, kind, 24000);
      open("r.txt", text, cap);
      for (int n = 0; n < 40; ++n) {
        const std::string pattern = drawn_pattern(rng, text);
        std::snprintf(viewer.search.text, sizeof viewer.search.text, "%s", pattern.c_str());
        viewer.search.length = static_cast<int>(pattern.size());
        std::vector<int64_t> got;
        for (int64_t from = 0; got.size() < 2000; from = viewer.search.match_pos + 1) {
          viewer.search.no_match = false;
          if (find_next_match(from) < 0) break;
          got.push_back(viewer.search.match_pos);

        }
        std::vector<int64_t> want = all_matches_byte_by_byte(text, pattern);
        if (want.size() > 2000) want.resize(2000);
        size_t d = 0;
        while (d < got.size() && d < want.size() && got[d] == want[d]) ++d;
        EXPECT_EQ(got, want) << "first difference at " << d << ": "
                             << (d < got.size() ? got[d] : -1) << " against "
                             << (d < want.size() ? want[d] : -1) << "; kind " << kind << ", window cap " << cap << ", pattern '"
                             << pattern << "'";
        compared += want.empty() ? 0 : 1;
      }
      view_close();
    }
  }
  // The drawn strings are pieces of the text: most of them are found.
  EXPECT_GT(compared, 200);
}

// Esc waiting when a long search polls the keyboard stops it: no match,
// and the window left behind holds the file's bytes where it stands.
TEST_F(FindTest, EscStopsALongSearchAndLeavesASoundWindow) {
  std::string text;
  for (int i = 0; i < 4000; ++i) text += "filler line " + std::to_string(100000 + i) + "\n";
  text += "The end 0000099999\n";
  open("long.txt", text, 2600);
  std::strcpy(viewer.search.text, "END 0000099999");
  viewer.search.length = 14;
  viewer.search.no_match = false;
  push(kEsc);
  EXPECT_LT(find_next_match(0), 0);
  EXPECT_TRUE(viewer.search.no_match);
  const ViewWindow& w = viewer.window;
  ASSERT_GT(w.length, 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(w.buf), static_cast<size_t>(w.length)),
            text.substr(static_cast<size_t>(w.offset), static_cast<size_t>(w.length)));
  EXPECT_LT(window_data_end(), static_cast<int64_t>(text.size()));  // stopped before the end
  // Without the key the same search finds the line.
  viewer.search.no_match = false;
  EXPECT_GE(find_next_match(0), 0);
  EXPECT_EQ(viewer.search.match_pos, static_cast<int64_t>(text.size() - 15));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(w.buf + (viewer.search.match_pos - w.offset)), 14),
            "end 0000099999");
  view_close();
}

TEST_F(FindTest, NoMatchesLeavesThePageThenComesBackToTheLastMatch) {
  open("f.txt", lines_with(100, 30, "Needle"));
  type("NEEDLE");
  key('F');  // line 30 on row 2
  key('A');  // line 60
  key('A');  // line 90
  EXPECT_EQ(row(2), "line 90 Needle");
  key(KEY_HOME);
  EXPECT_EQ(row(1), "line 1");
  // A from the first page: the find is no longer in progress, so it starts
  // from the page and finds line 30 again.
  key('A');
  EXPECT_EQ(row(2), "line 30 Needle");
  key('A');
  key('A');
  // The last match is the last one in the file.
  headless_push_pause();
  push(kEsc);  // closes the popup
  key('A');
  EXPECT_TRUE(viewer.search.no_match);
  EXPECT_EQ(row(2), "line 90 Needle");  // the page is left as it was
  key(KEY_HOME);  // the next key: first back to the match on row 3, then Home
  EXPECT_FALSE(viewer.search.no_match);
  EXPECT_EQ(row(1), "line 1");
  key(KEY_END);
  type("NOWHERE");
  headless_push_pause();
  push(kEsc);
  key('F');
  key(KEY_PGDN);  // back to line 90 on row 3; the page ends above row 24
  EXPECT_EQ(row(1), "line 88");
  EXPECT_EQ(row(3), "line 90 Needle");
  view_close();
}

TEST_F(FindTest, EscAtThePromptLeavesTheStringAsItWas) {
  open("f.txt", lines_with(50, 10, "Needle"));
  type("NEEDLE");
  key('F');
  type("XY", kEsc);
  key('F');
  EXPECT_STREQ(viewer.search.text, "NEEDLE");
  EXPECT_EQ(viewer.search.length, 6);
  key('A');
  EXPECT_EQ(row(2), "line 20 Needle");
  view_close();
}

TEST_F(FindTest, EnterAtOnceKeepsTheStringAndTheCursorCutsIt) {
  open("f.txt", "ab\nneedle\nneedle\nneedle\n");
  type("NEEDLE");
  key('F');
  headless_push_pause();
  push(kEnter);
  key('F');
  EXPECT_STREQ(viewer.search.text, "NEEDLE");
  // End, two places left, Enter: the string without its last two letters.
  headless_push_pause();
  push(kEnd);
  push(kLeft);
  push(kLeft);
  push(kEnter);
  key('F');
  EXPECT_STREQ(viewer.search.text, "NEED");
  view_close();
}

TEST_F(FindTest, TheLongestStringIs22Characters) {
  open("f.txt", "x\n");
  headless_push_pause();
  headless_push_text(std::string(23, 'Q').c_str());  // the 23rd ends the entry
  headless_push_pause();
  push(kEsc);  // closes "No matches for:"
  key('F');
  EXPECT_EQ(viewer.search.length, 22);
  EXPECT_EQ(std::string(viewer.search.text), std::string(22, 'Q'));
  view_close();
}

TEST_F(FindTest, ScanShows23LinesThenTheRestOnS) {
  open("s.txt", lines_with(30, 1, "hit"));
  type("HIT");
  headless_push_pause();
  headless_push_text("S");  // the key at the first scan screen: go on
  headless_push_pause();
  push(kEsc);  // the key at the second: leave
  uint8_t pending = 0;
  EXPECT_TRUE(view_key('S', &pending));
  EXPECT_EQ(pending, KEY_ESC);
  // The second screen: lines 24 to 30, the rest blank.
  EXPECT_EQ(row(1), "line 24 hit");
  EXPECT_EQ(row(7), "line 30 hit");
  EXPECT_EQ(row(8), "");
  EXPECT_EQ(row(24), "");
  view_close();
}

TEST_F(FindTest, TheFirstScanScreenEndsWithTheMoreRow) {
  open("s.txt", lines_with(30, 1, "hit"));
  type("HIT");
  headless_push_pause();
  push(kEsc);
  uint8_t pending = 0;
  EXPECT_TRUE(view_key('S', &pending));
  EXPECT_EQ(row(1), "line 1 hit");
  EXPECT_EQ(row(23), "line 23 hit");
  EXPECT_EQ(row(24), "   [ more  perhaps,   press S to continue ]");
  EXPECT_FALSE(viewer.page.shown);
  // Paging keys do nothing on scan rows.
  key(KEY_DOWN);
  EXPECT_EQ(row(1), "line 1 hit");
  view_close();
}

TEST_F(FindTest, AScanThatFindsNothingPutsThePageBack) {
  open("s.txt", lines_with(30, 1, "hit"));
  type("NOWHERE");
  headless_push_pause();
  push(kEsc);  // closes "No matches for:"
  uint8_t pending = 0;
  EXPECT_TRUE(view_key('S', &pending));
  EXPECT_EQ(pending, 0);
  EXPECT_EQ(row(1), "line 1 hit");
  EXPECT_EQ(row(24), "line 24 hit");
  EXPECT_TRUE(viewer.page.shown);
  view_close();
}

TEST_F(FindTest, ScanIsRefusedInHex) {
  open("s.txt", lines_with(30, 1, "hit"));
  key('H');
  headless_push_pause();
  push(kEsc);
  key('S');
  EXPECT_EQ(viewer.search.length, 0);  // no string was asked for
  EXPECT_TRUE(viewer.page.shown);
  view_close();
}

}  // namespace
