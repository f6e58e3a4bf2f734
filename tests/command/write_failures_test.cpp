// Files the interpreter writes (redirections, COPY) when the disk fills
// up, a write fails or the new file cannot be put in place: the old file
// stays whole, the user is told, the exit code says it failed, and no new
// file is left beside it. The faults come from the host layer's plan.
//
//   C:\LOG.TXT    "old log\r\n"
//   C:\NUMS.TXT   200,000 bytes of numbered lines (more than a pipe holds)
#include <dirent.h>

#include <cstring>
#include <set>

#include "command/command_fixture.h"

namespace {

class WriteFailures : public CommandTest {
 public:
  std::string nums;
  void SetUp() override {
    CommandTest::SetUp();
    for (int i = 0; nums.size() < 200000; ++i) nums += std::to_string(100000 + i) + "\r\n";
    put("c/nums.txt", nums);
    put("c/log.txt", "old log\r\n");
  }
  std::set<std::string> entries() {
    std::set<std::string> out;
    if (DIR* h = opendir(c.c_str())) {
      while (dirent* e = readdir(h))
        if (strcmp(e->d_name, ".") && strcmp(e->d_name, "..")) out.insert(e->d_name);
      closedir(h);
    }
    return out;
  }
};

struct FailCase {
  const char* line;
  const char* faults;  // VELK_HOST_FAULTS of the run
  const char* said;    // "" where the plan fails the console's writes too
};

TEST_F(WriteFailures, AFailedWriteKeepsTheOldFileAndFails) {
  // A failing write plan fails every write from then on, the message on
  // the console among them: what is said is checked on a real full disk
  // by the end-to-end test.
  const FailCase cases[] = {
      // A full disk part way: internal commands, a host program, appending.
      {"type nums.txt > log.txt", "write@50000=ENOSPC", ""},
      {"type nums.txt >> log.txt", "write@50000=ENOSPC", ""},
      {"sort < nums.txt > log.txt", "write@50000=ENOSPC", ""},
      {"cat nums.txt >> log.txt", "write@50000=ENOSPC", ""},
      {"echo x > log.txt", "write=ENOSPC", ""},
      {"copy nums.txt log.txt", "write@50000=ENOSPC", ""},
      {"copy nums.txt+nums.txt log.txt", "write@50000=ENOSPC", ""},
      // A device error on a write.
      {"type nums.txt > log.txt", "write@50000=EIO", ""},
      {"sort < nums.txt > log.txt", "write@50000=EIO", ""},
      // The old content cannot be read for appending.
      {"echo x >> log.txt", "read=EIO", "General failure\r\n"},
      {"cat nums.txt >> log.txt", "read@1=EIO", "General failure\r\n"},
      // The complete new file cannot take the old one's place.
      {"type nums.txt > log.txt", "rename=EACCES", "File creation error\r\n"},
      {"sort < nums.txt > log.txt", "rename=EIO", "File creation error\r\n"},
      {"copy nums.txt log.txt", "rename=EIO", "General failure\r\n"},
  };
  for (const FailCase& k : cases) {
    env = {std::string("VELK_HOST_FAULTS=") + k.faults};
    const CommandRun r = run(k.line);
    EXPECT_NE(r.out.find(k.said), std::string::npos) << k.line << " / " << k.faults << "\n" << r.out;
    EXPECT_NE(r.code, 0) << k.line << " / " << k.faults << "\n" << r.out;
    EXPECT_EQ(file("c/log.txt"), "old log\r\n") << k.line << " / " << k.faults;
    EXPECT_EQ(entries(), (std::set<std::string>{"log.txt", "nums.txt"})) << k.line << " / " << k.faults;
  }
}

TEST_F(WriteFailures, WithoutFaultsTheOutputTakesThePlace) {
  const struct {
    const char* line;
    std::string content;
  } cases[] = {
      {"type nums.txt > log.txt", nums},
      {"type nums.txt >> log.txt", "old log\r\n" + nums},
      {"cat nums.txt >> log.txt", "old log\r\n" + nums},
      {"sort < nums.txt > log.txt", nums},  // already in order
      {"copy nums.txt log.txt", nums},
  };
  for (const auto& k : cases) {
    put("c/log.txt", "old log\r\n");
    const CommandRun r = run(k.line);
    EXPECT_EQ(r.code, 0) << k.line << "\n" << r.out;
    EXPECT_TRUE(file("c/log.txt") == k.content) << k.line;
    EXPECT_EQ(entries(), (std::set<std::string>{"log.txt", "nums.txt"})) << k.line;
  }
}

TEST_F(WriteFailures, AHostProgramsOwnExitCodeStandsOverTheWriteFailure) {
  program("fail4", "cat \"$1\"\nexit 4");
  env = {"VELK_HOST_FAULTS=write@50000=ENOSPC"};
  const CommandRun r = run("fail4 nums.txt > log.txt");
  EXPECT_EQ(r.code, 4) << r.out;
  EXPECT_EQ(file("c/log.txt"), "old log\r\n");
}

}  // namespace
