// Two drives over temporary host directories for the file command tests:
//
//   C: = tmp/c     C:\DST (listed, read)   C:\SRC (listed, read)
//   D: = tmp/d     (no directory listed)
//
// Files are written on the host before start(), which reads C:\DST and
// C:\SRC into the tables (in that order, so the table is path-sorted).
// Popups are answered with keys queued behind a pause; the screens shown
// while the program waited are kept for the checks.
#pragma once
// Before any system header: <signal.h> defines si_ptr as a macro, which
// would rewrite a field of the register image.
#include "dos/dos_services.h"
#include "screen/list_place.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "fileops/copy.h"
#include "nav/file_keys.h"
#include "nav/cursor.h"
#include "nav/main_loop.h"
#include "screen/layout.h"
#include "screen/entry_format.h"
#include "screen/topline.h"
#include "submit/submit_line.h"
#include "platform/headless.h"
#include "platform/host.h"
#include "screen/screen.h"
#include "startup/startup.h"
#include "support/table_records.h"
#include "support/test_support.h"
#include "tables/drives.h"
#include "tables/scan.h"
#include "tables/tables.h"
#include "fileops/fileops_state.h"
#include "screen/screen_state.h"
#include "startup/startup_state.h"
#include "submit/submit_state.h"
#include "tables/tables_state.h"
#include "dos/dos_state.h"

struct CopyTest : ::testing::Test {
  // The request the file commands are given, as a file letter builds it.
  static inline FileRequest request;
  TempDir tmp;
  DirEntry* dst = nullptr;
  DirEntry* src = nullptr;

  void SetUp() override {
    make_host_dir(tmp.sub("c"));
    make_host_dir(tmp.sub("c/src"));
    make_host_dir(tmp.sub("c/dst"));
    make_host_dir(tmp.sub("d"));
  }
  void TearDown() override { host_clear_faults(); }

  std::string host(const std::string& rel) const { return tmp.sub(rel); }
  void put(const std::string& rel, const std::string& content) { write_host_file(host(rel), content); }

  // Maps the drives (more_drives appended to the map), C: current at its
  // root, and reads C:\DST and C:\SRC.
  void start(const std::string& more_drives = "") {
    std::string drives = "C=" + host("c") + ",D=" + host("d");
    if (!more_drives.empty()) drives += "," + more_drives;
    reset_program_state();
    ASSERT_EQ(start_headless_pc(drives, host("c")), 0);
    get_video_mode();
    allocate_tables();
    allocate_slots();
    install_critical_hook();
    dos.cur_drive = 3;
    std::strcpy(dos.cur_drive_text, "C:");
    ASSERT_EQ(read_drive_info(3), DriveRead::kRead);
    ASSERT_EQ(read_drive_info(4), DriveRead::kRead);
    dst = read("C:\\DST");
    src = read("C:\\SRC");
    ASSERT_NE(dst, nullptr);
    ASSERT_NE(src, nullptr);
    fileops.verify_default = 0;
    request = file_request(nullptr);
  }

  // The list painted, grouped 4 per row, the cursor on the first header;
  // the file letters reach the file entries' handler as from the main loop.
  static void paint() {
    screen.file_command_handler = file_key;
    screen.files_per_row = 4;
    screen.by_dir = 1;
    screen.sort_key = 1;
    tables.sorted_by = -1;
    read_today();
    update_path_width();
    std::strcpy(screen.dos_prompt, "C:\\>");
    screen.submit_pos = 84;
    std::memset(screen.submit_text, ' ', 77);
    screen.submit_text[77] = '\0';
    tables.dir_cur = select_dir(tables.dir_first);
    tables.file_cur = tables.file_first;
    repaint(1);
  }
  // The cursor on the entry of f.
  static void cursor_on(const FileEntry* f) {
    for (ScreenSlot* s = screen.slot_first; s < screen.slot_last; ++s)
      if ((s->flags & SLOT_FILE) && s->file_no == f->file_no) {
        move_highlight(s->pos);
        return;
      }
    ADD_FAILURE() << "no slot shows " << shown_name(f);
  }
  // A letter pressed in the list, then the answers to what it asks, each
  // typed once the program waits ("\x1b" is Esc).
  static void press(char c, std::initializer_list<const char*> answers = {}) {
    headless_push_key(0, static_cast<uint8_t>(c));
    for (const char* a : answers) {
      if (std::strcmp(a, "\x1b") == 0) {
        answer_esc();
      } else {
        answer(a);
      }
    }
    main_loop_pass();
  }
  // The text of the message area of row 1.
  static std::string message() { return headless_row(1).substr(kMessageCol); }

  static DirEntry* read(const char* path) {
    char buf[80];
    std::strncpy(buf, path, sizeof buf - 1);
    buf[sizeof buf - 1] = '\0';
    DirEntry* before = tables.dir_end;
    if (!add_directory_term(buf) || tables.dir_end == before) return nullptr;
    DirEntry* d = tables.dir_end - 1;
    ReadRequest one_dir;
    one_dir.this_dir_only = true;
    read_directory(d, one_dir);
    return d;
  }

  static FileEntry* entry(const DirEntry* dir, const std::string& shown) {
    for (FileEntry* f = tables.file_first; f < tables.file_end; ++f)
      if (f->dir_no == dir->dir_no && !f->erased && shown_name(f) == shown) return f;
    return nullptr;
  }

  // The request for file f.
  static FileRequest* req(FileEntry* f) {
    request.entry = f;
    return &request;
  }
  // The target as ask_target leaves it for a listed directory.
  static void target_listed(DirEntry* dir) {
    std::strcpy(request.target.path, dir->path);
    request.target.dir = dir;
    request.target.dir_no = dir->dir_no;
  }
  // ... and for a directory the tables do not hold.
  static void target_unlisted(const char* path) {
    std::strcpy(request.target.path, path);
    request.target.dir = tables.dir_first;
    request.target.dir_no = 0;
  }

  // Keys typed once the program waits (a popup drops keys typed ahead).
  static void answer(const char* text) {
    headless_push_pause();
    headless_push_text(text);
  }
  static void answer_esc() {
    headless_push_pause();
    headless_push_key(0x01, 0x1B);
  }

  // The screens shown at every wait since the last call, joined.
  static std::string waits() {
    std::string all;
    for (const std::string& s : headless_take_wait_screens()) all += s + "----\n";
    return all;
  }

  // Names in a host directory, sorted; "." and ".." left out.
  std::vector<std::string> listing(const std::string& rel) const {
    std::vector<std::string> out;
    DIR* d = opendir(host(rel).c_str());
    if (!d) return out;
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != "..") out.push_back(n);
    }
    closedir(d);
    std::sort(out.begin(), out.end());
    return out;
  }

  bool exists(const std::string& rel) const {
    struct stat st;
    return lstat(host(rel).c_str(), &st) == 0;
  }

  // The DOS attribute byte as the layer reads it.
  static uint8_t dos_attr(const char* path) {
    uint8_t a = 0xFF;
    return dos_get_attr(path, &a) == DOS_OK ? a : 0xFF;
  }

  // Everything a failed command must leave as it was: the directory
  // records' counts and totals, every file record, and the free space.
  struct Tables {
    std::vector<std::string> dirs;
    std::vector<std::string> files;
    uint64_t free_c, free_d;
    bool operator==(const Tables&) const = default;
  };
  static Tables tables_now() {
    Tables t;
    for (DirEntry* d = tables.dir_first; d < tables.dir_end; ++d)
      t.dirs.push_back(std::string(d->path) + " " + std::to_string(d->files_found) + " " +
                       std::to_string(d->files_listed) + " " + std::to_string(d->total_bytes));
    for (FileEntry* f = tables.file_first; f < tables.file_end; ++f)
      t.files.push_back(std::string(reinterpret_cast<const char*>(f), sizeof *f));
    t.free_c = tables.drive_table[3].free_bytes;
    t.free_d = tables.drive_table[4].free_bytes;
    return t;
  }
};

// A text of n bytes that differs from block to block, so that a piece
// copied twice or left out shows.
inline std::string pattern_bytes(size_t n, char seed) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(seed + (i * 7 + i / 4096) % 251);
  return s;
}
