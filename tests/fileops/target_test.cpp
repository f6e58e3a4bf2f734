// The target prompt: directory numbers, typed paths, /v, the question to
// make a missing directory, and typed texts that must change nothing.
#include "copy_fixture.h"
#include "fileops/fileops_state.h"
#include "tables/drives.h"
#include "tables/tables_state.h"

namespace {

struct TargetCase {
  const char* typed;    // typed at the prompt, Enter follows; nullptr: Esc
  const char* answers;  // keys for the popups that follow ("" none)
  TargetOutcome result;
  const char* path;     // the target's path afterwards (nullptr: not checked)
  bool listed;          // the target's dir_no names a listed directory
  int verify;
  const char* shown;    // a text the screen shows at a wait or in the message area ("" none)
};

// The directory table holds C:\DST (number 1) and C:\SRC (number 2);
// C:\SRC\A.TXT is a file; the drive's current directory is its root.
TEST_F(CopyTest, TargetPromptTakesNumbersPathsAndVerify) {
  const std::string a80(80, 'A');
  const TargetCase cases[] = {
      {"2", "", TargetOutcome::chosen, "C:\\SRC", true, 0, ""},
      {"1/V", "", TargetOutcome::chosen, "C:\\DST", true, 1, ""},
      {"1/v", "", TargetOutcome::chosen, "C:\\DST", true, 1, ""},
      {"1/X", "", TargetOutcome::chosen, "C:\\DST", true, 0, ""},
      {"0", "", TargetOutcome::cancelled, nullptr, false, 0, "Directory unknown"},
      {"3", "", TargetOutcome::cancelled, nullptr, false, 0, "Directory unknown"},
      {"100", "", TargetOutcome::cancelled, nullptr, false, 0, "Directory unknown"},
      {"C:\\DST", "", TargetOutcome::chosen, "C:\\DST", true, 0, ""},
      {"\\SRC", "", TargetOutcome::chosen, "C:\\SRC", true, 0, ""},
      {"src", "", TargetOutcome::chosen, "C:\\SRC", true, 0, ""},
      {"D:", "", TargetOutcome::chosen, "D:\\", false, 0, ""},
      {"..", "", TargetOutcome::chosen, "C:\\", false, 0, ""},
      {"C:\\NEW DIR", "Y", TargetOutcome::chosen, "C:\\NEW", true, 0, "C:\\NEW"},
      {"C:\\NEWER", "N", TargetOutcome::declined, nullptr, false, 0, "doesn't exist,"},
      {"C:\\SRC\\A.TXT", "Y\r", TargetOutcome::cancelled, nullptr, false, 0, "Make directory failed"},
      {"Q:", "\r", TargetOutcome::cancelled, nullptr, false, 0, "Invalid drive Q:"},
      {"Q:\\X", "\r", TargetOutcome::cancelled, nullptr, false, 0, "Invalid drive Q:"},
      {"C:\\*.*", "\r", TargetOutcome::cancelled, nullptr, false, 0, "Invalid directory name"},
      {"C:\\DST\\?", "\r", TargetOutcome::cancelled, nullptr, false, 0, "Invalid directory name"},
      {"CON", "\r", TargetOutcome::cancelled, nullptr, false, 0, "Invalid directory name"},
      {"C:\\NUL", "\r", TargetOutcome::cancelled, nullptr, false, 0, "Invalid directory name"},
      {"C:\\PRN.TXT", "\r", TargetOutcome::cancelled, nullptr, false, 0, "Invalid directory name"},
      {"C:\\A.B.C", "\r", TargetOutcome::cancelled, nullptr, false, 0, "Invalid directory name"},
      {"C:\\TOOLONGNAME", "\r", TargetOutcome::cancelled, nullptr, false, 0, "Invalid directory name"},
      {"C:\\DST\\..\\SRC", "\r", TargetOutcome::cancelled, nullptr, false, 0, "Invalid directory name"},
      {"C:\\A+B", "\r", TargetOutcome::cancelled, nullptr, false, 0, "Invalid directory name"},
      {a80.c_str(), "\r", TargetOutcome::cancelled, nullptr, false, 0, "Invalid directory name"},
      {"        ", "", TargetOutcome::cancelled, nullptr, false, 0, ""},
      {"", "", TargetOutcome::cancelled, nullptr, false, 0, ""},
      {nullptr, "", TargetOutcome::cancelled, nullptr, false, 0, ""},
  };
  for (const TargetCase& c : cases) {
    rmdir(host("c/new").c_str());
    put("c/src/a.txt", "a");
    start();
    const std::vector<std::string> before = listing("c");
    if (c.typed) {
      answer((std::string(c.typed) + "\r").c_str());
    } else {
      answer_esc();
    }
    for (const char* k = c.answers; *k; ++k) answer(std::string(1, *k).c_str());
    const char* what = c.typed ? c.typed : "Esc";
    EXPECT_EQ(ask_target(&request), c.result) << what;
    EXPECT_EQ(headless_keys_left(), 0) << what << ": every popup expected came";
    if (c.path) {
      EXPECT_STREQ(request.target.path, c.path) << what;
      if (c.listed) {
        ASSERT_NE(request.target.dir_no, 0) << what;
        EXPECT_STREQ(request.target.dir->path, c.path) << what;
        EXPECT_EQ(request.target.dir->dir_no, request.target.dir_no) << what;
      } else {
        EXPECT_EQ(request.target.dir_no, 0) << what;
        EXPECT_EQ(request.target.dir, tables.dir_first) << what;
      }
    }
    EXPECT_EQ(request.verify, c.verify) << what;
    std::string shown = waits() + message();
    if (*c.shown) {
      EXPECT_NE(shown.find(c.shown), std::string::npos) << what << "\n" << shown;
    }
    // Only the directory the user asked for is made.
    std::vector<std::string> after = listing("c");
    if (c.path && std::string(c.path) == "C:\\NEW") {
      EXPECT_TRUE(exists("c/new")) << what;
    } else {
      EXPECT_EQ(after, before) << what;
    }
  }
}

TEST_F(CopyTest, TargetPromptRefusedWhileTablesAreFull) {
  start();
  tables.tables_full = 2;
  answer("\r");
  EXPECT_EQ(ask_target(&request), TargetOutcome::cancelled);
  EXPECT_NE(waits().find("Tables full,"), std::string::npos);
}

// Made with its missing parents, each entered in the directory table.
TEST_F(CopyTest, MissingDirectoryIsMadeWithItsParents) {
  start();
  answer("C:\\DST\\A\\B\r");
  answer("Y");
  EXPECT_EQ(ask_target(&request), TargetOutcome::chosen);
  EXPECT_TRUE(exists("c/dst/a/b"));
  EXPECT_STREQ(request.target.path, "C:\\DST\\A\\B");
  ASSERT_NE(request.target.dir_no, 0);
  EXPECT_NE(dir_of_path("C:\\DST\\A"), nullptr);
}

}  // namespace
