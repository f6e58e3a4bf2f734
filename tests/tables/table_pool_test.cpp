// The path pool: strings stay readable when a directory's path leaves from
// anywhere in the pool, the drives' current directories keep their places,
// the largest tables fit, and an exhausted pool ends the program.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/bios.h"
#include "screen/layout.h"
#include "platform/headless.h"
#include "support/test_support.h"
#include "tables/table_fixture.h"
#include "tables/tables.h"
#include "ui/popup.h"
#include "dos/dos_state.h"
#include "tables/tables_state.h"

namespace {

std::string path_of(int i, size_t len) {
  std::string p = "C:\\D" + std::to_string(i) + "\\";
  while (p.size() < len) p += static_cast<char>('A' + p.size() % 26);
  return p.substr(0, len);
}

TEST(PathPool, RemovingAPathFromAnywhereKeepsEveryOtherStringReadable) {
  const std::vector<std::string> paths = {"C:\\", "C:\\DOS", "C:\\DOS\\SUB", "D:\\WORK",
                                          "E:\\X\\Y\\Z"};
  for (size_t gone = 0; gone < paths.size(); ++gone) {
    allocate_tables();
    allocate_slots();
    char macro[] = "dir /w";
    char* macro_text = pool_add(macro, 0);
    // One drive's current directory sits among the paths, one in its own
    // place behind them.
    char c_cwd[] = "C:\\DOS";
    tables.drive_table[3].cwd = pool_replace(nullptr, c_cwd, 1);
    std::vector<DirEntry*> dirs;
    for (size_t i = 0; i < paths.size(); ++i) {
      dirs.push_back(put_dir(paths[i]));
      if (i == 1) {
        char d_cwd[] = "D:\\WORK\\DEEP";
        tables.drive_table[4].cwd = pool_add(d_cwd, 1);
      }
    }
    char* next_before = tables.pool_next;

    pool_remove(dirs[gone]);

    EXPECT_EQ(tables.pool_next, next_before - (paths[gone].size() + 1)) << gone;
    EXPECT_STREQ(dirs[gone]->path, "") << gone;
    for (size_t i = 0; i < paths.size(); ++i)
      if (i != gone) {
        EXPECT_EQ(std::string(dirs[i]->path), paths[i]) << gone << " " << i;
      }
    EXPECT_STREQ(tables.drive_table[3].cwd, "C:\\DOS") << gone;
    EXPECT_STREQ(tables.drive_table[4].cwd, "D:\\WORK\\DEEP") << gone;
    EXPECT_EQ(macro_text, tables.path_pool);
    EXPECT_STREQ(macro_text, "dir /w");
    // The freed bytes are clear, so the pool ends where pool_next says.
    EXPECT_EQ(std::string(tables.pool_next, paths[gone].size() + 1),
              std::string(paths[gone].size() + 1, '\0'));
  }
}

TEST(PathPool, ADrivesCurrentDirectoryIsReplacedInItsOwnPlace) {
  allocate_tables();
  allocate_slots();
  char first[] = "C:\\A\\";
  char* at = pool_replace(nullptr, first, 1);
  tables.drive_table[3].cwd = at;
  EXPECT_STREQ(at, "C:\\A");
  char* next_before = tables.pool_next;
  for (int i = 0; i < 100; ++i) {
    std::string p = (i % 2) ? "C:\\" : path_of(i, kMaxPathLen);
    std::vector<char> text(p.begin(), p.end());
    text.push_back('\0');
    EXPECT_EQ(pool_replace(tables.drive_table[3].cwd, text.data(), 1), at);
    EXPECT_EQ(std::string(at), p);
  }
  EXPECT_EQ(tables.pool_next, next_before);
  // Another drive gets a place of its own.
  char other[] = "D:\\";
  tables.drive_table[4].cwd = pool_replace(nullptr, other, 1);
  EXPECT_NE(tables.drive_table[4].cwd, at);
  EXPECT_STREQ(at, "C:\\");
}

class PoolWithPc : public ::testing::Test {
 protected:
  TempDir root;
  void SetUp() override {
    reset_program_state();
    ASSERT_EQ(start_headless_pc("C=" + root.path, root.path), 0);
    allocate_tables();
    allocate_slots();
    // The program tells its end in a popup, as start-up sets it.
    dos.end_teller = [](const char* message) { popup_message(message); };
  }
};

TEST_F(PoolWithPc, TheLargestTablesAlwaysFit) {
  std::vector<std::string> macros;
  for (int i = 0; i < kMacroTexts; ++i) {
    std::string m(kMacroTextMax - 1, static_cast<char>('a' + i % 26));
    std::vector<char> text(m.begin(), m.end());
    text.push_back('\0');
    pool_add(text.data(), 0);
    macros.push_back(m);
  }
  for (int d = 1; d < kDriveRecords; ++d) {
    std::string p = path_of(d, kMaxPathLen);
    std::vector<char> text(p.begin(), p.end());
    text.push_back('\0');
    tables.drive_table[d].cwd = pool_replace(nullptr, text.data(), 1);
  }
  for (int i = 0; i < kDirRecords; ++i) put_dir(path_of(i, kMaxPathLen));

  for (int i = 0; i < kDirRecords; ++i)
    ASSERT_EQ(std::string(tables.dir_first[i].path), path_of(i, kMaxPathLen));
  for (int d = 1; d < kDriveRecords; ++d)
    ASSERT_EQ(std::string(tables.drive_table[d].cwd), path_of(d, kMaxPathLen));
  const char* s = tables.path_pool;
  for (const std::string& m : macros) {
    ASSERT_EQ(std::string(s), m);
    s += m.size() + 1;
  }
}

TEST_F(PoolWithPc, AnExhaustedPoolEndsTheProgramWithCodeOne) {
  headless_push_pause();          // a popup throws away keys typed before it
  headless_push_key(0x1C, 0x0D);  // the key that closes the popup
  std::string p = path_of(1, kMaxPathLen);
  int added = 0;
  try {
    for (;;) {
      std::vector<char> text(p.begin(), p.end());
      text.push_back('\0');
      pool_add(text.data(), 0);
      ++added;
    }
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 1);
  }
  // It ended only when the next copy would not have fit.
  EXPECT_LT(tables.pool_limit - tables.pool_next, static_cast<ptrdiff_t>(p.size() + 1));
  EXPECT_EQ(added, (tables.pool_limit - tables.path_pool) / static_cast<ptrdiff_t>(p.size() + 1));
  EXPECT_EQ(headless_keys_left(), 0);

  // While it waits, the popup shows the two lines of its text.
  headless_push_pause();
  std::vector<char> more(p.begin(), p.end());
  more.push_back('\0');
  EXPECT_THROW(pool_add(more.data(), 0), KeysExhausted);
  std::string screen;
  for (int row = 0; row < 25; ++row) screen += headless_row(row) + "\n";
  EXPECT_NE(screen.find("Path pool "), std::string::npos) << screen;
  EXPECT_NE(screen.find("  EXHAUSTED"), std::string::npos) << screen;
}

}  // namespace
