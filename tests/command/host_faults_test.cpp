// The interpreter's commands with one kind of host call failing: each says
// why in its own words and leaves every file as it was, nothing beside it.
//
//   C:\OUT.TXT   "old\r\n"
//   C:\SUB\      empty
#include <dirent.h>

#include <cstring>
#include <set>

#include "command/command_fixture.h"

namespace {

class HostFaults : public CommandTest {
 public:
  void SetUp() override {
    CommandTest::SetUp();
    put("c/out.txt", "old\r\n");
    make_host_dir(c + "/sub");
  }
};

TEST_F(HostFaults, EachCommandSaysWhyAndChangesNothing) {
  const struct {
    const char* line;
    const char* faults;
    const char* said;
    int code;
  } cases[] = {
      {"rd sub", "rmdir=EIO", "Invalid path, not directory,\r\nor directory not empty\r\n", 1},
      {"cd sub", "access=EACCES", "Invalid directory\r\n", 1},
      {"md newdir", "mkdir=EIO", "Unable to create directory\r\n", 1},
      {"copy out.txt sub", "stat=EIO", "File creation error\r\n", 1},
      {"copy out.txt sub", "lstat=EIO", "File not found\r\n", 1},
      {"copy out.txt sub", "fstat=EIO", "General failure\r\n", 1},
      {"copy out.txt sub", "utime=EIO", "General failure\r\n", 1},
      {"echo new >> out.txt", "fstat=EIO", "General failure\r\n", 1},
      // A host program that cannot be given its output, or whose end
      // cannot be seen: its output file stays as it was.
      {"cat out.txt > out.txt", "dup2=EBADF", "Bad command or file name\r\n", 1},
      {"cat out.txt > out.txt", "waitpid=ECHILD", "General failure\r\n", 1},
      {"sort < out.txt | cat", "waitpid=ECHILD", "General failure\r\n", 1},
      // An unreadable directory lists nothing; closing one read whole
      // harms nothing; the start directory is found without resolving.
      {"dir sub", "readdir=EIO", "File not found\r\n", 1},
      {"dir sub", "closedir=EIO", " Directory of  C:\\SUB\r\n\r\n.            <DIR>", 0},
      {"cd", "realpath=EIO", "C:\\\r\n", 0},
  };
  for (const auto& k : cases) {
    env = {std::string("VELK_HOST_FAULTS=") + k.faults};
    const CommandRun r = run(k.line);
    EXPECT_NE(r.out.find(k.said), std::string::npos) << k.line << " / " << k.faults << "\n" << r.out;
    EXPECT_EQ(r.code, k.code) << k.line << " / " << k.faults << "\n" << r.out;
    EXPECT_EQ(file("c/out.txt"), "old\r\n") << k.line << " / " << k.faults;
    EXPECT_EQ(host_entries(c), (std::set<std::string>{"out.txt", "sub"})) << k.line << " / " << k.faults;
    EXPECT_TRUE(host_entries(c + "/sub").empty()) << k.line << " / " << k.faults;
  }
}

}  // namespace
