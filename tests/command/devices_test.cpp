// Device names in the interpreter's commands and redirections: NUL
// swallows and reads empty, CON is the terminal, the printers and serial
// ports fail with a message; none of them ever becomes a host file.
//
//   C:\A.TXT    "alpha\r\n"
//   C:\SUB\     empty
#include <dirent.h>

#include <cstring>
#include <set>

#include "command/command_fixture.h"

namespace {

class Devices : public CommandTest {
 public:
  void SetUp() override {
    CommandTest::SetUp();
    put("c/a.txt", "alpha\r\n");
    make_host_dir(c + "/sub");
  }
};

struct DeviceCase {
  const char* line;
  const char* input;
  const char* shown;  // must appear in the output
  const char* absent; // must not appear ("" for no check)
  int code;
};

TEST_F(Devices, CommandsAndRedirectionsReachTheDevicesAndMakeNoFile) {
  const DeviceCase cases[] = {
      {"copy a.txt nul", "", "        1 File(s) copied\r\n", "alpha", 0},
      {"copy a.txt NUL:", "", "        1 File(s) copied\r\n", "alpha", 0},
      {"copy a.txt nul.txt", "", "        1 File(s) copied\r\n", "alpha", 0},
      {"copy a.txt sub\\nul.bak", "", "        1 File(s) copied\r\n", "alpha", 0},
      {"copy a.txt con", "", "alpha\r\n        1 File(s) copied\r\n", "", 0},
      {"copy a.txt con.txt", "", "alpha\r\n", "", 0},
      {"copy a.txt prn", "", "No printer on PRN\r\n", "1 File(s) copied", 1},
      {"copy a.txt lpt2.txt", "", "No printer on LPT2\r\n", "1 File(s) copied", 1},
      {"copy a.txt sub\\com1", "", "No serial port on COM1\r\n", "1 File(s) copied", 1},
      {"copy a.txt nosuch\\nul", "", "Path not found\r\n", "1 File(s) copied", 1},
      {"copy nul b.txt", "", "        1 File(s) copied\r\n", "", 0},
      {"echo x > prn", "", "No printer on PRN\r\n", "", 1},
      {"echo x >> lpt1", "", "No printer on LPT1\r\n", "", 1},
      {"echo x > aux.log", "", "No serial port on AUX\r\n", "", 1},
      {"echo x > com4:", "", "No serial port on COM4\r\n", "", 1},
      {"echo swallowed > nul", "", "", "swallowed", 0},
      {"echo swallowed >> sub\\NUL.TXT", "", "", "swallowed", 0},
      {"echo shown> con", "", "shown\r\n", "", 0},
      {"type nul", "", "", "alpha", 0},
      {"type com3.txt", "", "No serial port on COM3\r\n", "", 1},
      {"type a.txt > con.dat", "", "alpha\r\n", "", 0},
      {"sort < lpt3", "", "No printer on LPT3\r\n", "", 1},
      {"showargs < nul", "", "", "alpha", 0},
  };
  for (const DeviceCase& k : cases) {
    const CommandRun r = run(k.line, k.input);
    EXPECT_NE(r.out.find(k.shown), std::string::npos) << k.line << " shows\n" << r.out;
    if (k.absent[0]) {
      EXPECT_EQ(r.out.find(k.absent), std::string::npos) << k.line << "\n" << r.out;
    }
    EXPECT_EQ(r.code, k.code) << k.line << "\n" << r.out;
    // "copy nul b.txt" is the one case that makes a file: an empty one.
    std::set<std::string> want{"a.txt", "sub"};
    const bool made = !strcmp(k.line, "copy nul b.txt");
    if (made) want.insert("b.txt");
    EXPECT_EQ(host_entries(c), want) << k.line;
    if (made) {
      EXPECT_EQ(file("c/b.txt"), "");
      std::remove((c + "/b.txt").c_str());
    }
    EXPECT_TRUE(host_entries(c + "/sub").empty()) << k.line;
    EXPECT_EQ(file("c/a.txt"), "alpha\r\n") << k.line;
  }
}

TEST_F(Devices, CopyFromConReadsUpToCtrlZ) {
  const CommandRun r = run("copy con typed.txt", "first line\nsecond\n\x1a\nnot taken\n");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("        1 File(s) copied\r\n"), std::string::npos) << r.out;
  EXPECT_EQ(file("c/typed.txt"), "first line\nsecond\n");
  // The end of the input ends it too, with what came before.
  const CommandRun ended = run("copy con d:\\short.txt", "no ctrl-z\n");
  EXPECT_EQ(ended.code, 0) << ended.out;
  EXPECT_EQ(file("d/short.txt"), "no ctrl-z\n");
}

}  // namespace
