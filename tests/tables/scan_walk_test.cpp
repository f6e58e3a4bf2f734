// The walk down a tree, links back up the tree, names DOS could not hold,
// and reading when a table fills.
#include "tables/scan_fixture.h"
#include "fileops/reading.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "tables/sort.h"
#include "tables/tables_state.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

Names sorted(Names v) {
  std::sort(v.begin(), v.end());
  return v;
}

Names table_paths() {
  Names out;
  for (DirEntry* d = tables.dir_first; d < tables.dir_end; ++d) out.push_back(d->path);
  return out;
}

// A key typed once the program waits for one (a popup discards type-ahead).
void press_a_key() {
  headless_push_pause();
  headless_push_key(0x1C, 0x0D);
}

TEST_F(ScanTest, WalkReadsEveryDirectoryOfTheTree) {
  put("top.txt", "t");
  make_host_dir(host("a/b/c"));
  put("a/one.txt", "1");
  put("a/b/c/deep.txt", "deep");
  make_host_dir(host("x/y"));
  put("x/two.txt", "22");
  // A link to a directory elsewhere in the tree is an ordinary directory.
  fs::create_directory_symlink("../a", host("x/ln_a"));
  start();
  ASSERT_NE(term("C:\\"), nullptr);
  walk_directories(tables.dir_first);

  // Breadth-first: numbers follow the order the directories were met.
  EXPECT_EQ(table_paths(), (Names{"C:\\", "C:\\A", "C:\\X", "C:\\A\\B", "C:\\X\\LN_A",
                                  "C:\\X\\Y", "C:\\A\\B\\C", "C:\\X\\LN_A\\B",
                                  "C:\\X\\LN_A\\B\\C"}));
  for (DirEntry* d = tables.dir_first; d < tables.dir_end; ++d) {
    EXPECT_GE(d->files_found, 0) << d->path;
    EXPECT_FALSE(d->flags & DIR_UNREAD) << d->path;
    if (d > tables.dir_first) {
      EXPECT_GT(d->dir_no, (d - 1)->dir_no);
    }
  }
  EXPECT_EQ(names_of(dir_at("C:\\A\\B\\C")), Names{"Deep.txt"});
  EXPECT_EQ(sorted(names_of(dir_at("C:\\X\\LN_A"))), (Names{"B", "One.txt"}));
  EXPECT_EQ(tables.tables_full, 0);
  EXPECT_EQ(tables.drives_in_use, 1);

  sort_directories();
  EXPECT_EQ(table_paths(), (Names{"C:\\", "C:\\A", "C:\\A\\B", "C:\\A\\B\\C", "C:\\X",
                                  "C:\\X\\LN_A", "C:\\X\\LN_A\\B", "C:\\X\\LN_A\\B\\C",
                                  "C:\\X\\Y"}));
}

TEST_F(ScanTest, LinksBackUpTheTreeAreNotFollowed) {
  put("top/file.txt", "f");
  put("top/kid/k.txt", "k");
  fs::create_directory_symlink(".", host("top/l1"));
  fs::create_directory_symlink(".", host("top/l2"));
  fs::create_directory_symlink("..", host("top/kid/up"));
  start();
  ASSERT_NE(term("C:\\TOP"), nullptr);
  // No key is queued: a "Tables filled" popup would end the test.
  walk_directories(tables.dir_first);

  EXPECT_EQ(tables.tables_full, 0);
  EXPECT_EQ(sorted(table_paths()), (Names{"C:\\TOP", "C:\\TOP\\KID", "C:\\TOP\\KID\\UP",
                                          "C:\\TOP\\L1", "C:\\TOP\\L2"}));
  EXPECT_EQ(sorted(names_of(dir_at("C:\\TOP"))), (Names{"File.txt", "KID", "L1", "L2"}));
  EXPECT_EQ(sorted(names_of(dir_at("C:\\TOP\\KID"))), (Names{"K.txt", "UP"}));
  // The links stay as directories not read yet, with nothing listed.
  for (const char* p : {"C:\\TOP\\L1", "C:\\TOP\\L2", "C:\\TOP\\KID\\UP"}) {
    DirEntry* d = dir_at(p);
    ASSERT_NE(d, nullptr) << p;
    EXPECT_EQ(d->files_found, -2) << p;
    EXPECT_TRUE(d->flags & DIR_UNREAD) << p;
    EXPECT_TRUE(names_of(d).empty()) << p;
  }
  EXPECT_EQ(tables.file_count, 6);
  for (FileEntry* f = tables.file_first; f < tables.file_end; ++f) EXPECT_FALSE(f->erased);

  // Read on request, a link shows what it points at.
  DirEntry* l1 = dir_at("C:\\TOP\\L1");
  ReadRequest one_dir;
  one_dir.this_dir_only = true;
  read_directory(l1, one_dir);
  EXPECT_EQ(sorted(names_of(l1)), (Names{"File.txt", "KID", "L1", "L2"}));
}

TEST_F(ScanTest, OneEntryListingsRepeatHonestlyButALinkChainEnds) {
  // Made in one go, each level lists one entry with the same name and time.
  put("rep/rep/rep/end.txt", "e");
  fs::create_directory_symlink(".", host("solo"));  // solo lists only itself
  make_host_dir(host("box"));
  fs::rename(host("solo"), host("box/me"));
  start();
  ASSERT_NE(term("C:\\REP"), nullptr);
  ASSERT_NE(term("C:\\BOX"), nullptr);
  walk_directories(tables.dir_first);

  EXPECT_EQ(names_of(dir_at("C:\\REP\\REP\\REP")), Names{"End.txt"});
  // A link that is a directory's only entry repeats a few levels, then stops.
  int below = 0;
  for (DirEntry* d = tables.dir_first; d < tables.dir_end; ++d)
    if (std::string(d->path).rfind("C:\\BOX\\", 0) == 0) ++below;
  EXPECT_GE(below, 1);
  EXPECT_LE(below, 4);
  EXPECT_EQ(tables.tables_full, 0);
}

TEST_F(ScanTest, NamesDosCouldNotHoldAreReadSafely) {
  const Names host_names = {"My Documents.html", "\xC3\x84\xC3\x96\xC3\x9C.txt",
                            "Case.txt",          "case.TXT",
                            "a.b.c.d",           std::string(200, 'L') + ".log",
                            "con",               " lead space"};
  for (const std::string& n : host_names) put("bad/" + n, "z");
  ASSERT_EQ(mkfifo(host("bad/pipe").c_str(), 0644), 0);
  put("bad/locked/inside.txt", "i");
  fs::permissions(host("bad/locked"), fs::perms::none);
  make_host_dir(host("many"));
  for (int i = 0; i < 3000; ++i) put("many/f" + std::to_string(i) + ".dat", "");
  start();
  ASSERT_NE(term("C:\\"), nullptr);
  walk_directories(tables.dir_first);

  DirEntry* bad = dir_at("C:\\BAD");
  ASSERT_NE(bad, nullptr);
  Names listed = names_of(bad);
  EXPECT_EQ(listed.size(), host_names.size() + 2);  // and the FIFO and LOCKED
  EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()).size(), listed.size())
      << "two entries share a name";
  EXPECT_EQ(bad->files_found, static_cast<int32_t>(host_names.size()) + 1);
  for (FileEntry* f = tables.file_first; f < tables.file_end; ++f) {
    if (f->dir_no != bad->dir_no) continue;
    for (int i = 0; i < 8 && f->name[i]; ++i)
      EXPECT_NE(f->name[i], ' ') << "blank in a name";
    if (f->attr & DOS_ATTR_DIR) continue;
    // First letter as DOS gives it, the rest in lower case.
    for (int i = 1; i < 8 && f->name[i]; ++i) EXPECT_FALSE(f->name[i] >= 'A' && f->name[i] <= 'Z');
  }
  FileEntry* pipe = entry(bad, "Pipe");
  ASSERT_NE(pipe, nullptr);
  EXPECT_TRUE(pipe->attr & DOS_ATTR_SYSTEM);
  EXPECT_EQ(exact_size(pipe), 0u);

  DirEntry* locked = dir_at("C:\\BAD\\LOCKED");
  ASSERT_NE(locked, nullptr);
  EXPECT_GE(locked->files_found, 0);  // read; empty when the host refuses it

  DirEntry* many = dir_at("C:\\MANY");
  ASSERT_NE(many, nullptr);
  EXPECT_EQ(many->files_found, 3000);
  EXPECT_EQ(many->files_listed, 3000);
  EXPECT_EQ(tables.tables_full, 0);
}

TEST_F(ScanTest, PathsThatWouldBeCutAreNotAdded) {
  std::string rel;
  for (int level = 0; level < 10; ++level)
    rel += (level ? "/" : "") + std::string("abcdefg") + std::to_string(level);
  make_host_dir(host(rel));
  start();
  ASSERT_NE(term("C:\\"), nullptr);
  walk_directories(tables.dir_first);

  std::string deepest = "C:";
  for (int level = 0; level < 8; ++level) deepest += "\\ABCDEFG" + std::to_string(level);
  ASSERT_EQ(deepest.size(), 74u);
  ASSERT_NE(dir_at(deepest), nullptr);
  // The deepest directory lists the one below it, which is not a record.
  EXPECT_EQ(names_of(dir_at(deepest)), Names{"ABCDEFG8"});
  EXPECT_EQ(tables.dir_count, 9);
  for (DirEntry* d = tables.dir_first; d < tables.dir_end; ++d) {
    EXPECT_LE(d->path_len, 74) << d->path;
    char host_dir[4096];
    ASSERT_TRUE(dos_host_path(d->path, host_dir, sizeof host_dir)) << d->path;
    EXPECT_TRUE(fs::is_directory(host_dir)) << d->path;
  }
  EXPECT_EQ(tables.tables_full, 0);
}

TEST_F(ScanTest, DirectoryTableFillsWithOnePopup) {
  for (int i = 0; i < 150; ++i) {
    char n[8];
    std::snprintf(n, sizeof n, "d%03d", i);
    make_host_dir(host(n));
  }
  put("zzz.txt", "z");
  start();
  ASSERT_NE(term("C:\\"), nullptr);
  press_a_key();
  read_directory(tables.dir_first);
  // The reading leaves the news to its caller, which tells it once.
  EXPECT_NE(headless_keys_left(), 0) << "the reading itself showed a popup";
  EXPECT_TRUE(tell_tables_filled());
  EXPECT_EQ(headless_keys_left(), 0) << "the popup was not shown";
  EXPECT_EQ(tables.tables_full, 1);
  EXPECT_EQ(tables.dir_count, 137);
  EXPECT_EQ(tables.dir_end, tables.dir_first + 137);
  EXPECT_EQ(tables.dir_first[137].dir_no, 0);  // the refused candidate is no record
  EXPECT_EQ(tables.dir_first[137].path, nullptr);
  EXPECT_EQ(dir_at("C:\\D136"), nullptr);

  // The refused subdirectory stays in its parent's listing; reading stops
  // there, so the directory is not read to its end.
  DirEntry* root = tables.dir_first;
  Names listed = names_of(root);
  EXPECT_EQ(listed.size(), 137u);
  EXPECT_EQ(listed.back(), "D136");
  EXPECT_TRUE(root->flags & DIR_UNREAD);
  EXPECT_EQ(root->files_found, -1);
  EXPECT_TRUE(root->flags & DIR_INCOMPLETE);
  EXPECT_TRUE(dir_at("C:\\D000")->flags & DIR_INCOMPLETE);

  // The rest of the walk shows no second popup (no key is queued).
  walk_directories(tables.dir_first + 1);
  EXPECT_FALSE(tell_tables_filled());
  EXPECT_EQ(tables.dir_count, 137);
  sort_directories();
  EXPECT_EQ(tables.tables_full, 0);
}

TEST_F(ScanTest, BothTablesFillingShowOnePopup) {
  for (int i = 0; i < 140; ++i) {
    char n[8];
    std::snprintf(n, sizeof n, "d%03d", i);
    make_host_dir(host(n));
  }
  TempDir other;
  write_host_file(other.sub("a.txt"), "a");
  start("", "D=" + other.path);
  ASSERT_NE(term("C:\\"), nullptr);
  ASSERT_NE(term("D:\\"), nullptr);
  // C:\ lists 136 subdirectories before the directory table is full (two
  // records are the terms); the file table has room for them and no more.
  tables.file_limit = tables.file_first + 137;
  press_a_key();
  walk_directories(tables.dir_first);
  EXPECT_TRUE(tell_tables_filled());
  EXPECT_FALSE(tell_tables_filled());  // a second popup would find no key
  EXPECT_EQ(headless_keys_left(), 0);
  EXPECT_EQ(tables.tables_full, 3);
  EXPECT_EQ(tables.file_count, 136);
  EXPECT_TRUE(names_of(dir_at("D:\\")).empty());
  EXPECT_EQ(dir_at("D:\\")->files_found, -1);
}

TEST_F(ScanTest, FileTableFillsWithOnePopupAndKeepsWhatWasRead) {
  make_host_dir(host("aaa"));
  for (int i = 0; i < 5; ++i) put("aaa/g" + std::to_string(i), "g");
  for (int i = 0; i < 40; ++i) put("f" + std::to_string(10 + i), "f");
  start();
  tables.file_limit = tables.file_first + 30;
  ASSERT_NE(term("C:\\"), nullptr);
  press_a_key();
  walk_directories(tables.dir_first);
  EXPECT_TRUE(tell_tables_filled());
  EXPECT_EQ(headless_keys_left(), 0) << "the popup was not shown";

  EXPECT_EQ(tables.tables_full, 2);
  EXPECT_EQ(tables.file_count, 29);
  EXPECT_EQ(tables.file_end, tables.file_first + 29);
  EXPECT_EQ(tables.file_end->name[0], '\0');  // one zero record stays behind
  DirEntry* root = dir_at("C:\\");
  EXPECT_EQ(root->files_found, -1);
  EXPECT_EQ(root->files_listed, 28);
  EXPECT_TRUE(root->flags & DIR_UNREAD);
  DirEntry* aaa = dir_at("C:\\AAA");
  ASSERT_NE(aaa, nullptr);
  EXPECT_TRUE(names_of(aaa).empty());
  EXPECT_TRUE(aaa->flags & DIR_UNREAD);
}

TEST_F(ScanTest, FullFileTableMakesRoomFromADirectoryReadEarlier) {
  for (int i = 0; i < 15; ++i) put("big/b" + std::to_string(i), "b");
  for (int i = 0; i < 25; ++i) put("r" + std::to_string(10 + i), "r");
  start();
  tables.file_limit = tables.file_first + 30;
  DirEntry* big = term("C:\\BIG");
  ASSERT_NE(big, nullptr);
  ASSERT_NE(term("C:\\"), nullptr);
  walk_directories(tables.dir_first);  // no key queued: no popup may come
  EXPECT_FALSE(tell_tables_filled());

  EXPECT_EQ(tables.tables_full, 0);
  big = dir_at("C:\\BIG");
  EXPECT_TRUE(names_of(big).empty());
  EXPECT_EQ(big->files_listed, 0);
  DirEntry* root = dir_at("C:\\");
  EXPECT_EQ(names_of(root).size(), 26u);
  EXPECT_EQ(root->files_found, 25);
  EXPECT_FALSE(root->flags & DIR_UNREAD);
  EXPECT_EQ(tables.file_count, 26);
}

}  // namespace
