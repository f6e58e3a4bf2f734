// The example macro file docs/VELK.MAC, installed for users to start from:
// it loads without a word on standard output; each macro, expanded by the
// program's own expansion on a file of a drive the test makes, is a
// command the built command.com runs without complaint; and each numbered
// line gives terms that velk takes.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../command/command_fixture.h"
#include "screen/layout.h"
#include "doc_text.h"
#include "nav/main_loop.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "screen/screen.h"
#include "startup/command_line.h"
#include "submit/macro_expand.h"
#include "submit/macro_file.h"
#include "submit/run_command.h"
#include "submit/submit_line.h"
#include "support/bios_keys.h"
#include "tables/tables.h"
#include "startup/startup_state.h"
#include "submit/submit_state.h"
#include "tables/tables_state.h"
#include "screen/screen_state.h"
#include "submit/submit_keys.h"
#include "startup/startup.h"

namespace {

// The file the macros act on, as F6 and the Alt keys hand it over, and
// where the test makes it. A: holds the same directory, so that a copy to
// the same place on another drive has somewhere to go.
//   C:\DOCS\LETTERS\SMITH.TXT   c/docs/letters/smith.txt
//   A:\DOCS\LETTERS\            a/docs/letters/
const char kFile[] = "C:\\DOCS\\LETTERS\\SMITH.TXT";

std::vector<std::string> words_of(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> w;
  for (std::string x; in >> x;) w.push_back(x);
  return w;
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

struct ExampleFile : CommandTest {
  std::string text = read_doc("VELK.MAC");
  std::string mac, a;

  void SetUp() override {
    CommandTest::SetUp();
    ASSERT_FALSE(text.empty());
    mac = t.sub("mac");
    a = t.sub("a");
    make_host_dir(mac);
    write_host_file(mac + "/VELK.MAC", text);
    drive_map = "A=" + a + ",C=" + c;
    start_pc();
  }
  // A fresh program over the folder that holds VELK.MAC, with its tables
  // and DOS prompt as start-up has them before it takes the terms.
  void start_pc() {
    reset_program_state();
    ASSERT_EQ(start_headless_pc("C=" + mac, mac), 0);
    allocate_tables();
    allocate_slots();
    tables.pool_next = tables.path_pool;
    update_dos_prompt();
    get_video_mode();
    headless_take_stdout();
  }
  // The drives as every macro finds them: the file, and its directory on A:.
  void fresh_drives() {
    empty_drives();
    std::filesystem::remove_all(a);
    make_host_dir(a + "/docs/letters");
    make_host_dir(c + "/docs/letters");
    put("c/docs/letters/smith.txt", "Dear Mr Smith,\r\nthank you.\r\n");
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
  // The macro expanded as its key or the submit line expands it on kFile;
  // key is the key it runs with (Enter, F3 or F4), KEY_NONE when it was
  // refused.
  std::string expanded(const char* name, uint8_t* key) {
    strcpy(submit.submit_name, kFile);
    if (!strncmp(name, "alt-", 4)) {
      char out[kCommandMax + 1] = "";
      *key = expand_macro(name, out, sizeof out);
      return out;
    }
    // Typed as the first word of the submit line after F6; Enter at the
    // popup that offers the expansion for editing.
    const std::string line = std::string(name) + "  " + kFile;
    memset(screen.submit_text, ' ', sizeof screen.submit_text - 1);
    screen.submit_text[sizeof screen.submit_text - 1] = '\0';
    memcpy(screen.submit_text, line.data(), line.size());
    headless_push_pause();
    headless_push_key(kEnter.scan, kEnter.ch);
    *key = expand_macro(nullptr, nullptr, 0);
    return submit.submit_cmd;
  }
};

TEST_F(ExampleFile, LoadsEveryMacroWithoutAWordOnStandardOutput) {
  ASSERT_EQ(load_macros(), 1);
  EXPECT_EQ(headless_take_stdout(), "");
  const std::vector<std::string> names = macro_lines();
  ASSERT_FALSE(names.empty());
  ASSERT_LE(names.size(), static_cast<size_t>(kMacroRecords));
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(submit.macro_table[i].name, names[i]) << i;
  EXPECT_EQ(submit.macro_table[names.size()].name[0], '\0');
}

TEST_F(ExampleFile, EachMacroExpandsToACommandTheInterpreterRuns) {
  ASSERT_EQ(load_macros(), 1);
  std::set<std::string> alt_names;
  for (int k = 0; k < 256; ++k) {
    char name[16];
    if (alt_macro_name(static_cast<uint8_t>(k), name, sizeof name)[0]) alt_names.insert(name);
  }
  ASSERT_EQ(alt_names.size(), static_cast<size_t>(kAltMacroCount));
  int alt = 0, submitted = 0;
  for (int i = 0; i < kMacroRecords && submit.macro_table[i].name[0]; ++i) {
    const std::string name = submit.macro_table[i].name;
    SCOPED_TRACE(name);
    if (name.rfind("alt-", 0) == 0) {
      EXPECT_EQ(alt_names.count(lower(name)), 1u) << "no Alt key runs it";
      ++alt;
    } else {
      ++submitted;
    }
    uint8_t key = 0;
    const std::string command = expanded(name.c_str(), &key);
    EXPECT_TRUE(key == KEY_ENTER || key == KEY_F3 || key == KEY_F4) << "refused: " << screen_text();
    EXPECT_EQ(command.find('^'), std::string::npos) << command;
    fresh_drives();
    const CommandRun r = run(command, "", c + "/docs/letters");
    SCOPED_TRACE(command + "\n" + r.out);
    EXPECT_EQ(r.out.find("Bad command or file name"), std::string::npos);
    EXPECT_EQ(r.out.find("Syntax error"), std::string::npos);
    EXPECT_EQ(r.sig, 0);
    EXPECT_EQ(r.code, 0);
  }
  EXPECT_GT(alt, 0);
  EXPECT_GT(submitted, 0);
}

TEST_F(ExampleFile, EachNumberedLineGivesTermsVelkTakes) {
  const std::vector<int> numbers = numbered_lines();
  ASSERT_FALSE(numbers.empty());
  for (int n : numbers) {
    SCOPED_TRACE(n);
    start_pc();
    split_command_tail(std::to_string(n).c_str());
    ASSERT_EQ(apply_startup_line(), 1);
    EXPECT_GT(submit.term_count, 1);
    take_terms();
    take_option_letters();
    EXPECT_EQ(startup.unknown_terms, 0);
    EXPECT_EQ(headless_take_stdout(), "");
  }
}

}  // namespace
