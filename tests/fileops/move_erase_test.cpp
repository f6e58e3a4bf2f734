// Move, Rename and Erase through the file letters of a painted list over
// real drives: the tables, the screen and the disk after each, and the
// refusals that change nothing.
#include "copy_fixture.h"

#include <sys/stat.h>

#include "fileops/move_erase.h"
#include "fileops/fileops_state.h"
#include "nav/nav_state.h"
#include "screen/screen_state.h"
#include "tables/tables_state.h"
#include "dos/dos_state.h"

namespace {

// The list's entries of a directory as the tables hold them.
std::vector<std::string> names_in(const DirEntry* d) {
  std::vector<std::string> out;
  for (FileEntry* f = tables.file_first; f < tables.file_end; ++f)
    if (f->dir_no == d->dir_no && !f->erased) out.push_back(shown_name(f));
  return out;
}

struct MoveErase : CopyTest {
  // C:\SRC holds A.TXT (100 bytes) and B.TXT (2000 bytes); C:\DST holds
  // D.TXT (10 bytes); C:\OTHER is on disk, not listed.
  void SetUp() override {
    CopyTest::SetUp();
    put("c/src/a.txt", std::string(100, 'a'));
    put("c/src/b.txt", std::string(2000, 'b'));
    put("c/dst/d.txt", std::string(10, 'd'));
    make_host_dir(host("c/other"));
    start();
    paint();
  }
};

TEST_F(MoveErase, MoveWithinTheDriveShiftsTheCounts) {
  FileEntry* b = entry(src, "B.txt");
  const int32_t b_no = b->file_no;
  const uint64_t free_c = tables.drive_table[3].free_bytes;
  cursor_on(b);
  press('M', {"1\r"});
  EXPECT_TRUE(exists("c/dst/b.txt"));
  EXPECT_FALSE(exists("c/src/b.txt"));
  EXPECT_NE(message().find("Move done"), std::string::npos);
  EXPECT_EQ(names_in(src), std::vector<std::string>{"A.txt"});
  std::vector<std::string> in_dst = names_in(dst);
  std::sort(in_dst.begin(), in_dst.end());
  EXPECT_EQ(in_dst, (std::vector<std::string>{"B.txt", "D.txt"}));
  EXPECT_EQ(src->files_listed, 1);
  EXPECT_EQ(src->total_bytes, 100);
  EXPECT_EQ(dst->files_listed, 2);
  EXPECT_EQ(dst->files_found, 2);
  EXPECT_EQ(dst->total_bytes, 2010);
  EXPECT_EQ(tables.drive_table[3].free_bytes, free_c);
  EXPECT_EQ(find_file(b_no)->file_no, b_no) << "the entry keeps its number";
}

// A directory that is not listed takes no counts; the file leaves the list.
TEST_F(MoveErase, MoveToAnUnlistedDirectoryLeavesTheList) {
  const Tables before = tables_now();
  cursor_on(entry(src, "A.txt"));
  press('M', {"C:\\OTHER\r"});
  EXPECT_TRUE(exists("c/other/a.txt"));
  EXPECT_EQ(names_in(src), std::vector<std::string>{"B.txt"});
  EXPECT_EQ(src->files_listed, 1);
  EXPECT_EQ(src->total_bytes, 2000);
  EXPECT_EQ(dst->files_listed, before.dirs.size() ? 1 : 0);
  EXPECT_EQ(dst->total_bytes, 10);
  for (FileEntry* f = tables.file_first; f < tables.file_end; ++f) EXPECT_NE(f->dir_no, 0) << shown_name(f);
}

struct RefusalCase {
  const char* what;
  const char* typed;  // at the prompt (Move) or as the new name (Rename)
  char letter;
  const char* popup;
};

// Refusals that leave the disk and the tables as they were.
TEST_F(MoveErase, RefusedMovesAndRenamesChangeNothing) {
  const RefusalCase cases[] = {
      {"move to its own directory", "2", 'M', "C:\\SRC\\A.txt exists"},
      {"move onto a name that exists", "C:\\SRC", 'M', "exists"},
      {"move to another drive", "D:", 'M', "Move Illegal, different drive, ignored"},
      {"rename onto an existing name", "B.TXT", 'R', "C:\\SRC\\B.TXT exists"},
      {"rename to the same name in other case", "a.txt", 'R', "rename not performed"},
      {"rename with two periods", "X.Y.Z", 'R', "Rename failed for:"},
      {"rename to a name too long", "ABCDEFGHI.TXT", 'R', "Rename failed for:"},
      {"rename with an extension too long", "A.TEXT", 'R', "Rename failed for:"},
      {"rename with a backslash", "..\\DST\\A.TXT", 'R', "Rename failed for:"},
      {"rename with a slash", "X/Y", 'R', "Rename failed for:"},
      {"rename with a drive", "D:A.TXT", 'R', "Rename failed for:"},
      {"rename with a wildcard", "*.TXT", 'R', "Rename failed for:"},
      {"rename with a question mark", "A?.TXT", 'R', "Rename failed for:"},
      {"rename to a device", "CON", 'R', "Rename failed for:"},
      {"rename to a device with extension", "AUX.TXT", 'R', "Rename failed for:"},
      {"rename to a name of blanks", "   ", 'R', "Rename failed for:"},
      {"rename to dots", "...", 'R', "Rename failed for:"},
      {"rename with a character DOS refuses", "A+B", 'R', "Rename failed for:"},
  };
  for (const RefusalCase& c : cases) {
    SetUp();
    // The "onto a name that exists" move: C:\SRC gets A.TXT from C:\DST.
    if (std::string(c.what) == "move onto a name that exists") {
      put("c/dst/a.txt", "other");
      start();
      paint();
    }
    const Tables before = tables_now();
    const std::vector<std::string> src_files = listing("c/src"), dst_files = listing("c/dst");
    FileEntry* a = entry(std::string(c.what) == "move onto a name that exists" ? dst : src, "A.txt");
    ASSERT_NE(a, nullptr) << c.what;
    cursor_on(a);
    headless_take_wait_screens();
    const std::string typed = std::string(c.typed) + "\r";
    press(c.letter, {typed.c_str(), "\r"});  // the text, then the refusal's popup
    std::string shown = waits();
    EXPECT_NE(shown.find(c.popup), std::string::npos) << c.what << "\n" << shown;
    EXPECT_EQ(headless_keys_left(), 0) << c.what;
    EXPECT_EQ(listing("c/src"), src_files) << c.what;
    EXPECT_EQ(listing("c/dst"), dst_files) << c.what;
    EXPECT_EQ(listing("d"), std::vector<std::string>{}) << c.what;
    EXPECT_EQ(tables_now(), before) << c.what;
    TearDown();
  }
}

TEST_F(MoveErase, RenameChangesTheEntryInPlace) {
  FileEntry* a = entry(src, "A.txt");
  const int32_t no = a->file_no;
  cursor_on(a);
  press('R', {"READ.ME\r"});
  EXPECT_TRUE(exists("c/src/read.me"));
  EXPECT_FALSE(exists("c/src/a.txt"));
  FileEntry* r = find_file(no);
  EXPECT_EQ(shown_name(r), "Read.me");
  // Drawn again at once, highlighted, where the entry was.
  int row = 0, col = 0;
  bool visible = false;
  headless_cursor(&row, &col, &visible);
  EXPECT_EQ(headless_row(row).substr(col + 2, 11), "Read    .me");
  EXPECT_EQ(headless_attr(row, col + 1), screen.attr_cursor);
}

TEST_F(MoveErase, SetEntryNameSplitsAsReadingDoes) {
  struct Case {
    const char* text;
    const char* name;
    const char* ext;
  };
  const Case cases[] = {
      {"READ.ME", "Read", "me"},        {"NOEXT", "Noext", "   "},
      {"A.B.C", "A", "c"},              {"ABCDEFGHIJKL.TXT", "Abcdefgh", "   "},
      {"~erased~", "~erased~", "   "}, {"~erased.~", "~erased", "~"},
  };
  for (const Case& c : cases) {
    FileEntry* f = tables.file_cur = entry(src, "B.txt");
    set_entry_name(tables.file_cur, c.text, 1);
    EXPECT_EQ(std::string(f->name, strnlen(f->name, 8)), c.name) << c.text;
    EXPECT_EQ(std::string(f->ext, strnlen(f->ext, 3)), c.ext) << c.text;
    set_entry_name(tables.file_cur, "B.TXT", 1);
  }
}

struct EraseCase {
  const char* keys;  // the answer to the question ("" Esc)
  bool erased;
};

TEST_F(MoveErase, EraseAsksAndFollowsTheAnswer) {
  const EraseCase cases[] = {{"Y", true}, {"S", true}, {"N", false}, {"", false}};
  for (const EraseCase& c : cases) {
    SetUp();
    FileEntry* a = entry(src, "A.txt");
    const int32_t a_no = a->file_no;
    const uint64_t free_c = tables.drive_table[3].free_bytes;
    cursor_on(a);
    press('E', {*c.keys ? c.keys : "\x1b"});
    EXPECT_NE(waits().find("Erase:"), std::string::npos) << c.keys;
    EXPECT_EQ(exists("c/src/a.txt"), !c.erased) << c.keys;
    EXPECT_EQ(find_file(a_no)->file_no == a_no, !c.erased) << c.keys;
    EXPECT_EQ(src->files_listed, c.erased ? 1 : 2) << c.keys;
    EXPECT_EQ(src->total_bytes, c.erased ? 2000 : 2100) << c.keys;
    EXPECT_EQ(tables.drive_table[3].free_bytes, free_c + (c.erased ? 100 : 0)) << c.keys;
    if (c.erased) {
      EXPECT_NE(message().find("Erase done"), std::string::npos) << c.keys;
      int row = 0, col = 0;
      bool visible = false;
      headless_cursor(&row, &col, &visible);
      EXPECT_EQ(headless_row(row).substr(col + 2, 8), "~erased~") << c.keys;
      // The cursor's slot names a record that is gone: a second E asks
      // about nothing else.
      headless_take_wait_screens();
      press('E');
      EXPECT_TRUE(waits().empty()) << c.keys;
    }
    TearDown();
  }
}

// DOS refuses the delete: the popup names the file, the entry and its tag
// stay.
TEST_F(MoveErase, RefusedEraseKeepsTheEntryAndItsTag) {
  struct Case {
    const char* what;
    std::function<void(MoveErase&)> arrange;
  };
  const Case cases[] = {
      {"a read-only file", [](MoveErase&) { ASSERT_EQ(dos_set_attr("C:\\SRC\\A.TXT", 1), DOS_OK); }},
      {"a file that vanished", [](MoveErase& t) { unlink(t.host("c/src/a.txt").c_str()); }},
      {"a drive error", [](MoveErase&) { host_fault(HostCall::unlink, EIO, 0); }},
  };
  for (const Case& c : cases) {
    SetUp();
    FileEntry* a = entry(src, "A.txt");
    a->tagged = 1;
    tables.tagged_count = 1;
    tables.tagged_kb = a->size_kb;
    c.arrange(*this);
    const Tables before = tables_now();
    cursor_on(a);
    press('E', {"Y", "\r"});
    host_clear_faults();
    std::string shown = waits();
    EXPECT_NE(shown.find("Erase failed for:"), std::string::npos) << c.what << shown;
    EXPECT_NE(shown.find("  C:\\SRC\\A.txt"), std::string::npos) << c.what << shown;
    EXPECT_EQ(message().find("Erase done"), std::string::npos) << c.what;
    EXPECT_EQ(tables_now(), before) << c.what;
    EXPECT_EQ(tables.tagged_count, 1) << c.what;
    EXPECT_EQ(dos.drive_error, 255) << c.what;
    dos_set_attr("C:\\SRC\\A.TXT", 0);
    TearDown();
  }
}

// An entry that is not on the screen gets the name of an entry not drawn;
// the first entry painted moves on past an erased one.
TEST_F(MoveErase, EraseOffScreenAndOfTheFirstEntryPainted) {
  FileEntry* a = entry(src, "A.txt");
  FileEntry* b = entry(src, "B.txt");
  // Below the message row: nothing is drawn for an entry off the screen.
  const std::string before = screen_text().substr(2 * 81);
  request.prompting = false;
  screen.slot_last = screen.slot_first;  // nothing on the screen
  EXPECT_EQ(erase_file(req(b)), EraseOutcome::erased);
  EXPECT_EQ(shown_name(b), "~erased.~");
  EXPECT_EQ(screen_text().substr(2 * 81), before);
  paint();
  screen.first_shown_no = entry(dst, "D.txt")->file_no;
  FileEntry* d = entry(dst, "D.txt");
  request.prompting = false;
  EXPECT_EQ(erase_file(req(d)), EraseOutcome::erased);
  EXPECT_EQ(screen.first_shown_no, a->file_no) << "no entry of C:\\DST is left: the table's first";
}

TEST_F(MoveErase, GroupEraseOfOneDirectory) {
  put("c/src/c.txt", "c");
  start();
  paint();
  FileEntry* a = entry(src, "A.txt");
  FileEntry* b = entry(src, "B.txt");
  FileEntry* c = entry(src, "C.txt");
  FileEntry* d = entry(dst, "D.txt");
  for (FileEntry* f : {a, c, d}) {
    f->tagged = 1;
    ++tables.tagged_count;
  }
  request.group = true;
  answer("N");  // A.TXT stays
  answer("S");  // C.TXT and every later one without asking
  EXPECT_EQ(erase_tagged_in_dir(req(a)), CMD_DONE);
  EXPECT_TRUE(exists("c/src/a.txt"));
  EXPECT_TRUE(exists("c/src/b.txt")) << "untagged";
  EXPECT_FALSE(exists("c/src/c.txt"));
  EXPECT_TRUE(exists("c/dst/d.txt")) << "another directory";
  EXPECT_TRUE(a->tagged);
  EXPECT_FALSE(b->erased);
  EXPECT_EQ(tables.tagged_count, 2);
  EXPECT_TRUE(request.prompting);
  std::string shown = waits();
  EXPECT_NE(shown.find("S - Yes, stop prompting"), std::string::npos) << shown;

  // Esc at a question stops the group; so does Y to the abort question.
  answer_esc();
  EXPECT_EQ(erase_tagged_in_dir(req(a)), CMD_CANCELLED);
  headless_push_key(0x01, 0x1B);
  answer("Y");
  EXPECT_EQ(erase_tagged_in_dir(req(a)), CMD_CANCELLED);
  EXPECT_NE(waits().find("Abort group erase?"), std::string::npos);
  EXPECT_TRUE(exists("c/src/a.txt"));
}

TEST_F(MoveErase, ShiftTotalsMovesCountsAndFreeSpace) {
  FileEntry* b = entry(src, "B.txt");
  const uint64_t free_c = tables.drive_table[3].free_bytes;
  shift_totals(src, b, 1);
  EXPECT_EQ(src->files_listed, 1);
  EXPECT_EQ(src->files_found, 1);
  EXPECT_EQ(src->total_bytes, 100);
  EXPECT_EQ(tables.drive_table[3].free_bytes, free_c + 2000);
  shift_totals(dst, b, 0);
  EXPECT_EQ(dst->files_found, 2);
  EXPECT_EQ(dst->total_bytes, 2010);
  EXPECT_EQ(tables.drive_table[3].free_bytes, free_c);
  // The last file out: the directory counts as not read.
  shift_totals(dst, b, 1);
  shift_totals(dst, entry(dst, "D.txt"), 1);
  EXPECT_EQ(dst->files_found, -2);
}

}  // namespace

namespace {

// A request of a Group action words the questions for a group: the abort
// question of a running copy, and the S answer of the erase question.
TEST_F(MoveErase, OnlyAGroupRequestWordsItsQuestionsForAGroup) {
  for (bool group : {false, true}) {
    start();
    paint();
    request.group = group;
    target_listed(dst);
    headless_push_key(0x01, 0x1B);  // Esc while the copy runs
    answer("N");
    EXPECT_EQ(copy_file(req(entry(src, "A.txt"))), CopyOutcome::copied) << group;
    const std::string asked = waits();
    EXPECT_NE(asked.find(group ? "Abort group copy?" : "Abort copy?"), std::string::npos) << asked;
    EXPECT_EQ(read_host_file(host("c/dst/a.txt")), std::string(100, 'a')) << group;

    answer("N");
    EXPECT_EQ(erase_file(req(entry(src, "B.txt"))), EraseOutcome::declined) << group;
    EXPECT_EQ(waits().find("S - Yes, stop prompting") != std::string::npos, group);
    EXPECT_TRUE(exists("c/src/b.txt")) << group;
    unlink(host("c/dst/a.txt").c_str());
  }
}

}  // namespace

namespace {

// What Move and Rename answer, beside what the user sees of them.
TEST_F(MoveErase, MoveAndRenameAnswerWhatBecameOfTheFile) {
  struct Case {
    const char* what;
    char letter;
    const char* target;  // Move: the target directory (nullptr: C:\DST)
    const char* typed;   // Rename: the new name, nullptr for Esc
    RenameOutcome outcome;
    const char* now_at;  // where A.TXT is afterwards
  };
  const Case cases[] = {
      {"move", 'M', nullptr, nullptr, RenameOutcome::renamed, "c/dst/a.txt"},
      {"move to another drive", 'M', "D:\\", nullptr, RenameOutcome::refused, "c/src/a.txt"},
      {"move onto its own name", 'M', "C:\\SRC", nullptr, RenameOutcome::refused, "c/src/a.txt"},
      {"rename", 'R', nullptr, "C.TXT\r", RenameOutcome::renamed, "c/src/c.txt"},
      {"rename onto a name in use", 'R', nullptr, "B.TXT\r", RenameOutcome::refused, "c/src/a.txt"},
      {"rename to a name DOS refuses", 'R', nullptr, "A+B\r", RenameOutcome::refused, "c/src/a.txt"},
      {"rename, Esc at the name", 'R', nullptr, nullptr, RenameOutcome::cancelled, "c/src/a.txt"},
  };
  for (const Case& c : cases) {
    SetUp();
    FileEntry* a = entry(src, "A.txt");
    ASSERT_NE(a, nullptr) << c.what;
    cursor_on(a);
    if (c.target) {
      target_unlisted(c.target);
      if (DirEntry* listed = dir_of_path(c.target)) target_listed(listed);
    } else {
      target_listed(dst);
    }
    if (c.letter == 'R') {
      if (c.typed) {
        answer(c.typed);
      } else {
        answer_esc();
      }
    }
    if (c.outcome == RenameOutcome::refused) answer("\r");  // the popup that tells it
    const RenameOutcome got = c.letter == 'M' ? move_file(*req(a)) : rename_file(*req(a));
    EXPECT_EQ(got, c.outcome) << c.what;
    EXPECT_EQ(headless_keys_left(), 0) << c.what;
    EXPECT_TRUE(exists(c.now_at)) << c.what;
    TearDown();
  }
}

}  // namespace
