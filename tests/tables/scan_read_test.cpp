// Reading one directory: names, sizes, counters, the label, the afn and
// backup filters, and directory terms.
#include "tables/scan_fixture.h"
#include "screen/layout.h"
#include "tables/tables_state.h"
#include "startup/startup_state.h"

#include <algorithm>

namespace {

using Names = std::vector<std::string>;

// Taken by value, so the caller's list keeps its order. The host may hand out directory entries in
// any order, so listings are compared sorted.
Names sorted(Names v) {
  std::sort(v.begin(), v.end());
  return v;
}

// Reads a root of four files and one directory, whose sizes sit on and around the 1024-byte step,
// then reads the subdirectory and the root again.
TEST_F(ScanTest, EntersNamesSizesAndCounters) {
  put("readme.txt", "hello");
  put("makefile", std::string(1025, 'x'));
  put("empty.c", "");
  put("exactly8.abc", std::string(1024, 'y'));
  make_host_dir(host("dos"));
  start("MYDISK");

  DirEntry* root = term("C:\\");
  ASSERT_NE(root, nullptr);
  // -2 stands for a directory not read yet; reading replaces it with a count of zero or more.
  EXPECT_EQ(root->files_found, -2);
  EXPECT_TRUE(root->flags & DIR_UNREAD);
  read_directory(root);

  EXPECT_EQ(sorted(names_of(root)), (Names{"DOS", "Empty.c", "Exactly8.abc", "Makefile",
                                           "Readme.txt"}));
  // Only plain files count here, so DOS is left out, while tables.file_count below is 5 because
  // the subdirectory's entry takes a file record too.
  EXPECT_EQ(root->files_found, 4);
  EXPECT_EQ(root->files_listed, 4);
  EXPECT_EQ(root->total_bytes, 5 + 1025 + 1024);
  EXPECT_FALSE(root->flags & DIR_UNREAD);
  EXPECT_EQ(tables.file_count, 5);
  EXPECT_EQ(tables.file_end, tables.file_first + 5);
  EXPECT_EQ(tables.file_end->name[0], '\0');  // a zero record follows the used part
  // The label goes to the drive record, not into the listing.
  EXPECT_STREQ(tables.drive_table[3].label, "MYDISK");

  FileEntry* mk = entry(root, "Makefile");
  ASSERT_NE(mk, nullptr);
  EXPECT_EQ(std::string(mk->ext, 3), "   ");
  EXPECT_EQ(exact_size(mk), 1025u);
  // size_kb rounds up and size_rem keeps the bytes over the last full 1024: 1025 gives 2 and 1,
  // 1024 gives 1 and 0, and an empty file gives 0.
  EXPECT_EQ(mk->size_kb, 2u);
  EXPECT_EQ(mk->size_rem, 1u);
  FileEntry* e8 = entry(root, "Exactly8.abc");
  ASSERT_NE(e8, nullptr);
  EXPECT_EQ(e8->size_kb, 1u);
  EXPECT_EQ(e8->size_rem, 0u);
  EXPECT_EQ(std::string(e8->name, 8), "Exactly8");
  EXPECT_EQ(entry(root, "Empty.c")->size_kb, 0u);

  // File numbers run in reading order; each entry knows its directory.
  int32_t no = 0;
  // Starting from 0 with a strict comparison also shows that the first number is above zero and
  // that no number is used twice.
  for (FileEntry* f = tables.file_first; f < tables.file_end; ++f) {
    EXPECT_GT(f->file_no, no);
    no = f->file_no;
    EXPECT_EQ(f->dir_no, root->dir_no);
    EXPECT_NE(f->date, 0);
  }
  EXPECT_EQ(tables.last_file_no, no);

  // The subdirectory: upper case, a record not read yet that knows its entry.
  FileEntry* dos = entry(root, "DOS");
  ASSERT_NE(dos, nullptr);
  EXPECT_TRUE(dos->attr & DOS_ATTR_DIR);
  EXPECT_EQ(dos->size_kb, 0u);
  DirEntry* sub = dir_at("C:\\DOS");
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->files_found, -2);
  // Compared whole, not masked: with no afn and no backup option the new record carries no filter
  // flag.
  EXPECT_EQ(sub->flags, DIR_UNREAD);
  EXPECT_EQ(sub->parent_file_no, dos->file_no);
  EXPECT_EQ(sub->drive, 3);
  EXPECT_EQ(sub->path_len, 6);
  EXPECT_GT(sub->dir_no, root->dir_no);
  EXPECT_EQ(tables.dir_count, 2);

  // Only . and .. inside: read with no files.
  read_directory(sub);
  EXPECT_EQ(sub->files_found, 0);
  EXPECT_TRUE(names_of(sub).empty());
  EXPECT_FALSE(sub->flags & DIR_UNREAD);

  // Reading the root again finds the subdirectory present and adds nothing.
  read_directory(root);
  EXPECT_EQ(tables.dir_count, 2);
}

// With this_dir_only the subdirectories still appear as entries in the listing, but no directory
// records are made for them, so the count stays at the root alone.
TEST_F(ScanTest, OneDirectoryOnlyAddsNoSubdirectories) {
  make_host_dir(host("a"));
  make_host_dir(host("b"));
  start();
  DirEntry* root = term("C:\\");
  ReadRequest one_dir;
  one_dir.this_dir_only = true;
  read_directory(root, one_dir);
  EXPECT_EQ(sorted(names_of(root)), (Names{"A", "B"}));
  EXPECT_EQ(tables.dir_count, 1);
}

// Sets or clears the archive bit through DOS; false where the host file
// system keeps no attributes.
bool set_archive(const char* dos_path, bool on) {
  // This passes the whole attribute value, so clearing the archive bit asks for no attributes at
  // all.
  return dos_set_attr(dos_path, on ? DOS_ATTR_ARCHIVE : 0) == DOS_OK;
}

TEST_F(ScanTest, AfnAndBackupFilters) {
  put("a.txt", "1");
  put("b.txt", "22");
  put("c.doc", "333");
  put("d.doc", "4444");
  make_host_dir(host("sub"));
  start();
  bool attrs = set_archive("C:\\B.TXT", false) && set_archive("C:\\D.DOC", false);

  struct Case {
    std::vector<const char*> afns;
    int backup;
    int all;
    Names want;
    int listed;
    int64_t bytes;
    bool needs_attrs;
  };
  // The filters add up: with *.TXT and backup, A and B pass by name and C by its archive bit,
  // giving 1 + 2 + 3 = 6 bytes, and only D is dropped. SUB passes every filter but counts in
  // neither listed nor bytes.
  const Case cases[] = {
      {{}, 0, 0, {"A.txt", "B.txt", "C.doc", "D.doc", "SUB"}, 4, 10, false},
      {{"*.TXT"}, 0, 0, {"A.txt", "B.txt", "SUB"}, 2, 3, false},
      {{"*.TXT", "c*.*"}, 0, 0, {"A.txt", "B.txt", "C.doc", "SUB"}, 3, 6, false},
      {{"*.XYZ"}, 0, 0, {"SUB"}, 0, 0, false},
      {{}, 1, 0, {"A.txt", "C.doc", "SUB"}, 2, 4, true},
      {{"*.TXT"}, 1, 0, {"A.txt", "B.txt", "C.doc", "SUB"}, 3, 6, true},
      {{"*.XYZ"}, 1, 1, {"A.txt", "B.txt", "C.doc", "D.doc", "SUB"}, 4, 10, true},
  };
  for (const Case& c : cases) {
    if (c.needs_attrs && !attrs) continue;
    allocate_tables();
    allocate_slots();
    // Patterns left from the case before would filter this one as well.
    std::memset(tables.afn_table, 0, sizeof tables.afn_table);
    tables.afn_count = 0;
    ASSERT_EQ(read_drive_info(3), DriveRead::kRead);
    for (const char* a : c.afns) {
      // add_directory_term upper-cases its text in place, so it needs a writable copy and not the
      // literal.
      char buf[16];
      std::strcpy(buf, a);
      ASSERT_TRUE(add_directory_term(buf)) << a;
    }
    tables.opt_backup = static_cast<int16_t>(c.backup);
    DirEntry* root = term("C:\\");
    ASSERT_NE(root, nullptr);
    ReadRequest how;
    how.take_all = c.all != 0;
    read_directory(root, how);
    std::string what = std::to_string(c.afns.size()) + " afns, b=" + std::to_string(c.backup) +
                       ", all=" + std::to_string(c.all);
    EXPECT_EQ(sorted(names_of(root)), c.want) << what;
    EXPECT_EQ(root->files_found, 4) << what;  // every plain file, before any filter
    EXPECT_EQ(root->files_listed, c.listed) << what;
    EXPECT_EQ(root->total_bytes, c.bytes) << what;
    bool filtered = !c.afns.empty() || c.backup;
    // The flag tells that a filter was in force, not that something was left out: the take_all
    // case lists all four files and is still marked.
    EXPECT_EQ(bool(root->flags & DIR_FILTERED), filtered) << what;
    DirEntry* sub = dir_at("C:\\SUB");
    ASSERT_NE(sub, nullptr) << what;
    EXPECT_EQ(bool(sub->flags & DIR_FILTERED), filtered) << what;
    // The next case adds its terms before it sets the option again, so the old value must not
    // linger.
    tables.opt_backup = 0;
  }
  // Skipping only after the loop lets the cases that need no attributes run on every host.
  if (!attrs) GTEST_SKIP() << "host file system keeps no DOS attributes; /b cases not run";
}

TEST_F(ScanTest, DirectoryTerms) {
  make_host_dir(host("sub/deeper"));
  put("file.txt", "x");
  start();

  struct Case {
    const char* text;
    const char* path;  // nullptr: not taken and no record
  };
  // Relative terms start from the root of C:, so .. stays there. Wildcards behind a drive or path
  // are refused.
  const Case cases[] = {
      {"sub", "C:\\SUB"},
      {"\\sub\\deeper", "C:\\SUB\\DEEPER"},
      {"c:sub", "C:\\SUB"},
      {"C:", "C:\\"},
      {"..", "C:\\"},
      {"C:\\sub\\", "C:\\SUB"},
      {"nosuch", nullptr},
      {"file.txt", nullptr},
      {"Q:\\", nullptr},
      {"C:*.TXT", nullptr},
      {"sub\\*.c", nullptr},
  };
  for (const Case& c : cases) {
    // term also returns nullptr for a term that is taken without making a record, so the count is
    // checked as well.
    int32_t count = tables.dir_count;
    DirEntry* d = term(c.text);
    if (!c.path) {
      EXPECT_EQ(d, nullptr) << c.text;
      EXPECT_EQ(tables.dir_count, count) << c.text;
      continue;
    }
    ASSERT_NE(d, nullptr) << c.text;
    EXPECT_STREQ(d->path, c.path) << c.text;
    EXPECT_EQ(d->path_len, static_cast<int16_t>(std::strlen(c.path)));
    EXPECT_EQ(d->drive, 3);
    EXPECT_EQ(d->files_found, -2);
    EXPECT_EQ(d->flags, DIR_UNREAD) << c.text;
    EXPECT_EQ(d->dir_no, tables.last_dir_no);
    // Naming a directory again adds another record: C:\SUB is entered three times here.
    EXPECT_EQ(tables.dir_count, count + 1);
    EXPECT_EQ(tables.dir_cur, tables.dir_end);
  }
  // The refused wildcard terms did not slip in as afns either.
  EXPECT_EQ(tables.afn_count, 0);

  // A term with wildcards and no path is an afn; directories named after it
  // are filtered. The term is upper-cased in place.
  char afn[] = "*.txt";
  EXPECT_TRUE(add_directory_term(afn));
  EXPECT_STREQ(afn, "*.TXT");
  EXPECT_EQ(tables.afn_count, 1);
  EXPECT_EQ(afn_match("FILE.TXT", 0), 1);
  DirEntry* d = term("sub");
  ASSERT_NE(d, nullptr);
  // The filter flag is set when the record is made, before any reading, because an afn is already
  // stored.
  EXPECT_EQ(d->flags, DIR_UNREAD | DIR_FILTERED);
}

// The same path serves for every term, since repeats are not merged. Terms may use the very last
// record, whereas reading subdirectories stops short of the table's end. The five extra terms are
// refused and leave the count and end pointer alone.
TEST_F(ScanTest, TermsStopAtTheEndOfTheDirectoryTable) {
  start();
  int taken = 0;
  for (int i = 0; i < kDirRecords + 5; ++i)
    if (term("C:\\")) ++taken;
  EXPECT_EQ(taken, kDirRecords);
  EXPECT_EQ(tables.dir_count, kDirRecords);
  EXPECT_EQ(tables.dir_end, tables.dir_first + kDirRecords);
}

}  // namespace
