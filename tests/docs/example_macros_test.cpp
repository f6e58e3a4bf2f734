// The example macro file docs/VELK.MAC, installed for users to start from:
// it loads without a word on standard output, each macro expands by the
// submit line's ^ rules into a command the interpreter takes, and each
// numbered line gives terms that velk takes.
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "../startup/startup_fixture.h"
#include "doc_text.h"
#include "startup/command_line.h"
#include "submit/macro_file.h"

namespace {

// The file the examples are shown on, as F6 puts it into the submit line.
const char kFile[] = "C:\\DOCS\\LETTERS\\Smith.txt";

// Expands text by the ^ codes of the submit line on the file-name part
// file: ^ alone the whole part, then D, P, N, E in this order, each at
// most once. For an Alt macro a final ^3 or ^4 ends the text and names the
// key it runs with (3 or 4; 0 for Enter).
std::string expand(const std::string& text, const std::string& file, bool alt, int* key) {
  const size_t colon = file.find(':');
  const size_t slash = file.rfind('\\');
  const std::string base = file.substr(slash + 1);
  const size_t dot = base.find('.');
  const std::string drive = file.substr(0, colon + 1);
  const std::string dir = file.substr(colon + 1, slash - colon);
  const std::string name = base.substr(0, dot);
  const std::string ext = dot == std::string::npos ? "" : base.substr(dot + 1);
  std::string out;
  *key = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '^') {
      out += text[i];
      continue;
    }
    if (alt && i + 2 == text.size() && (text[i + 1] == '3' || text[i + 1] == '4')) {
      *key = text[i + 1] - '0';
      break;
    }
    if (i + 1 == text.size() || text[i + 1] == ' ') {
      out += file;
      continue;
    }
    size_t j = i + 1;
    bool named = false;
    if (j < text.size() && text[j] == 'D') out += drive, ++j;
    if (j < text.size() && text[j] == 'P') out += dir, ++j;
    if (j < text.size() && text[j] == 'N') out += name, ++j, named = true;
    if (j < text.size() && text[j] == 'E') out += (named ? "." : "") + ext, ++j;
    i = j - 1;
  }
  return out;
}

std::vector<std::string> words_of(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> w;
  for (std::string x; in >> x;) w.push_back(x);
  return w;
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The interpreter's internal commands with the arguments they need.
struct Internal {
  const char* name;
  int least, most;
};
const Internal kInternal[] = {
    {"DIR", 0, 1},  {"CD", 0, 1},     {"CHDIR", 0, 1},  {"MD", 1, 1},     {"MKDIR", 1, 1},
    {"RD", 1, 1},   {"RMDIR", 1, 1},  {"COPY", 1, 2},   {"DEL", 1, 1},    {"ERASE", 1, 1},
    {"REN", 2, 2},  {"RENAME", 2, 2}, {"TYPE", 1, 1},   {"ECHO", 0, 99},  {"SET", 0, 1},
    {"PATH", 0, 1}, {"PROMPT", 0, 99}, {"VER", 0, 0},   {"VOL", 0, 1},    {"CLS", 0, 0},
    {"DATE", 0, 0}, {"TIME", 0, 0},   {"VERIFY", 0, 1}, {"BREAK", 0, 1},  {"REM", 0, 99},
    {"PAUSE", 0, 0}, {"EXIT", 0, 0},
};

// Why the interpreter would refuse the command line ("" when it takes it).
std::string refusal(const std::string& command) {
  const std::vector<std::string> w = words_of(command);
  if (w.empty()) return "an empty command";
  if (command.find('^') != std::string::npos) return "a ^ left in it";
  const Internal* cmd = nullptr;
  for (const Internal& c : kInternal)
    if (upper(w[0]) == c.name) cmd = &c;
  if (!cmd) return "no internal command " + w[0];
  const int args = static_cast<int>(w.size()) - 1;
  if (args < cmd->least || args > cmd->most) return "wrong number of arguments";
  for (int i = 1; i <= args; ++i) {
    const std::string& a = w[i];
    // A path is a full one, drive and backslash; a new name of REN is a
    // name alone.
    const bool rename_to = i == 2 && (upper(w[0]) == "REN" || upper(w[0]) == "RENAME");
    if (rename_to ? a.find_first_of(":\\") != std::string::npos
                  : (a.size() < 3 || a[1] != ':' || a[2] != '\\'))
      return "argument " + a;
  }
  return "";
}

bool alt_name(const std::string& name) {
  if (name.rfind("alt-", 0) != 0) return false;
  const std::string k = name.substr(4);
  if (k.size() == 1) return k[0] >= 'a' && k[0] <= 'z';
  return k[0] == 'f' && (k == "f10" || (k.size() == 2 && k[1] >= '1' && k[1] <= '9'));
}

struct ExampleFile : HeadlessDriveC {
  std::string text = read_doc("VELK.MAC");
  void SetUp() override {
    HeadlessDriveC::SetUp();
    ASSERT_FALSE(text.empty());
    write_host_file(root.sub("VELK.MAC"), text);
    tables_and_prompt();
  }
  // The first word of every line that is neither empty, a comment nor
  // numbered: the macros the file means to define, in file order.
  std::vector<std::string> macro_lines() const {
    std::vector<std::string> names;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      const std::vector<std::string> w = words_of(line);
      if (!w.empty() && w[0][0] != ';' && !std::isdigit(static_cast<unsigned char>(w[0][0])))
        names.push_back(w[0]);
    }
    return names;
  }
  std::vector<int> numbered_lines() const {
    std::vector<int> numbers;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      const std::vector<std::string> w = words_of(line);
      if (!w.empty() && std::isdigit(static_cast<unsigned char>(w[0][0])))
        numbers.push_back(std::stoi(w[0]));
    }
    return numbers;
  }
};

TEST_F(ExampleFile, LoadsEveryMacroWithoutAWordOnStandardOutput) {
  ASSERT_EQ(load_macros(), 1);
  EXPECT_EQ(headless_take_stdout(), "");
  const std::vector<std::string> names = macro_lines();
  ASSERT_FALSE(names.empty());
  ASSERT_LE(names.size(), static_cast<size_t>(kMacroRecords));
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(macro_table[i].name, names[i]) << i;
  EXPECT_EQ(macro_table[names.size()].name[0], '\0');
}

TEST_F(ExampleFile, EachMacroExpandsToACommandTheInterpreterTakes) {
  ASSERT_EQ(load_macros(), 1);
  int alt = 0;
  for (int i = 0; i < kMacroRecords && macro_table[i].name[0]; ++i) {
    const std::string name = macro_table[i].name;
    const bool is_alt = name.rfind("alt-", 0) == 0;
    if (is_alt) {
      EXPECT_TRUE(alt_name(name)) << name << " is run by no Alt key";
      ++alt;
    }
    int key = 0;
    const std::string command = expand(macro_table[i].text, kFile, is_alt, &key);
    EXPECT_EQ(refusal(command), "") << name << ": " << command;
  }
  EXPECT_GT(alt, 0);
}

TEST(ExampleExpansion, CodesFollowTheSubmitLineRules) {
  const struct {
    const char* text;
    bool alt;
    const char* out;
    int key;
  } cases[] = {
      {"copy ^ a:^P^NE", false, "copy C:\\DOCS\\LETTERS\\Smith.txt a:\\DOCS\\LETTERS\\Smith.txt", 0},
      {"dir ^DP", false, "dir C:\\DOCS\\LETTERS\\", 0},
      {"x ^PN ^E ^ED", false, "x \\DOCS\\LETTERS\\Smith txt txtD", 0},
      {"type ^ ^4", true, "type C:\\DOCS\\LETTERS\\Smith.txt ", 4},
      {"type ^^4", true, "type ", 4},
      {"type ^^4", false, "type 4", 0},
      {"ren ^ ^N.old", false, "ren C:\\DOCS\\LETTERS\\Smith.txt Smith.old", 0},
  };
  for (const auto& c : cases) {
    int key = -1;
    EXPECT_EQ(expand(c.text, kFile, c.alt, &key), c.out) << c.text;
    EXPECT_EQ(key, c.key) << c.text;
  }
  EXPECT_EQ(refusal("type C:\\A.TXT"), "");
  EXPECT_EQ(refusal("type "), "wrong number of arguments");
  EXPECT_EQ(refusal("ren C:\\A.TXT C:\\B.TXT"), "argument C:\\B.TXT");
  EXPECT_EQ(refusal("edit C:\\A.TXT"), "no internal command edit");
}

TEST_F(ExampleFile, EachNumberedLineGivesTermsVelkTakes) {
  const std::vector<int> numbers = numbered_lines();
  ASSERT_FALSE(numbers.empty());
  for (int n : numbers) {
    SCOPED_TRACE(n);
    reset_program_state();
    ASSERT_EQ(start_headless_pc("C=" + root.path, root.path), 0);
    tables_and_prompt();
    split_command_tail(std::to_string(n).c_str());
    ASSERT_EQ(apply_startup_line(), 1);
    EXPECT_GT(term_count, 1);
    take_terms();
    take_option_letters();
    EXPECT_EQ(unknown_terms, 0);
    EXPECT_EQ(headless_take_stdout(), "");
  }
}

}  // namespace
