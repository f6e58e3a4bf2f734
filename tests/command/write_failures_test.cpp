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
  std::set<std::string> entries() { return host_entries(c); }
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

// A command stopped part way by Ctrl-C or a signal: what it wrote so far
// does not take the old file's place.
TEST_F(WriteFailures, AStoppedCommandLeavesTheOldFile) {
  program("partint", "echo partial\nkill -INT $$\nsleep 5");
  program("partterm", "echo partial\nkill -TERM $$\nsleep 5");
  for (const char* line : {"partint > log.txt", "partterm >> log.txt"}) {
    const CommandRun r = run(line);
    EXPECT_NE(r.sig, 0) << line << "\n" << r.out;
    EXPECT_EQ(file("c/log.txt"), "old log\r\n") << line;
    EXPECT_EQ(entries(), (std::set<std::string>{"log.txt", "nums.txt"})) << line;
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

namespace {

// What the interpreter's writers give the files they make or replace, with
// umask 022: a new copy the source's bits less the umask, new output the
// usual 0644, a replaced file its own owner, group and bits.
TEST_F(WriteFailures, NewFilesAreNoWiderThanTheirSourceOrTheFileTheyReplace) {
  const mode_t old_mask = umask(022);
  const bool root = geteuid() == 0;
  const struct {
    const char* line;
    const char* target;  // under C:
    mode_t target_mode;  // 0: no target before
    mode_t result;
  } cases[] = {
      {"copy secret.txt new1.txt", "new1.txt", 0, 0600},
      {"copy group.txt new2.txt", "new2.txt", 0, 0750},
      {"echo x > new3.txt", "new3.txt", 0, 0644},
      {"copy group.txt kept.txt", "kept.txt", 0600, 0600},
      {"echo x > kept.txt", "kept.txt", 0640, 0640},
      {"type group.txt >> kept.txt", "kept.txt", 0600, 0600},
      {"sort < group.txt > kept.txt", "kept.txt", 0604, 0604},
  };
  put("c/secret.txt", "s\r\n");
  chmod((c + "/secret.txt").c_str(), 0600);
  put("c/group.txt", "g\r\n");
  chmod((c + "/group.txt").c_str(), 0750);
  for (const auto& k : cases) {
    const std::string target = c + "/" + k.target;
    if (k.target_mode) {
      put(std::string("c/") + k.target, "old\r\n");
      chmod(target.c_str(), k.target_mode);
      if (root) {
        ASSERT_EQ(chown(target.c_str(), 1000, 1000), 0);
      }
    }
    const CommandRun r = run(k.line);
    EXPECT_EQ(r.code, 0) << k.line << "\n" << r.out;
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0) << k.line;
    EXPECT_EQ(st.st_mode & 07777, k.result) << k.line;
    if (root && k.target_mode) {
      EXPECT_EQ(st.st_uid, 1000u) << k.line;
      EXPECT_EQ(st.st_gid, 1000u) << k.line;
    }
  }
  umask(old_mask);
}

}  // namespace
