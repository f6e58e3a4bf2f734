// A headless PC over a temporary host directory mapped as drive C, with
// fresh tables, for the directory-reading tests.
#pragma once
// Before any system header: <signal.h> defines si_ptr as a macro, which
// would rewrite a field of the register image.
#include "dos/dos_services.h"
#include "screen/layout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "submit/submit_line.h"
#include "support/table_records.h"
#include "support/test_support.h"
#include "tables/afn.h"
#include "tables/drives.h"
#include "tables/scan.h"
#include "tables/tables.h"
#include "tables/tables_state.h"
#include "dos/dos_state.h"
#include "startup/startup.h"

struct ScanTest : ::testing::Test {
  TempDir tmp;

  // Maps the temporary directory (with an optional volume label) as C:,
  // current, at its root, and clears the tables and switches.
  void start(const std::string& label = "", const std::string& more_drives = "") {
    std::string drives = label.empty() ? "C=" + tmp.path : "C:" + label + "=" + tmp.path;
    if (!more_drives.empty()) drives += "," + more_drives;
    reset_program_state();
    ASSERT_EQ(start_headless_pc(drives, tmp.path), 0);
    allocate_tables();
    allocate_slots();
    dos.cur_drive = 3;
    std::strcpy(dos.cur_drive_text, "C:");
    ASSERT_EQ(read_drive_info(3), DriveRead::kRead);
  }

  std::string host(const std::string& rel) const { return tmp.sub(rel); }

  // Writes a host file below the temporary directory, making its parents.
  void put(const std::string& rel, const std::string& content) {
    size_t slash = rel.rfind('/');
    if (slash != std::string::npos) make_host_dir(host(rel.substr(0, slash)));
    write_host_file(host(rel), content);
  }

  // Adds a directory term; the record it made, or nullptr when not taken.
  DirEntry* term(const char* text) {
    char buf[128];
    std::strncpy(buf, text, sizeof buf - 1);
    buf[sizeof buf - 1] = '\0';
    DirEntry* before = tables.dir_end;
    if (!add_directory_term(buf)) return nullptr;
    return tables.dir_end > before ? tables.dir_end - 1 : nullptr;
  }

  static DirEntry* dir_at(const std::string& path) {
    for (DirEntry* d = tables.dir_first; d < tables.dir_end; ++d)
      if (d->path && path == d->path) return d;
    return nullptr;
  }

  // The entries of a directory as "Name.ext" (no period without an
  // extension), in table order.
  static std::vector<std::string> names_of(const DirEntry* dir) {
    std::vector<std::string> out;
    for (FileEntry* f = tables.file_first; f < tables.file_end; ++f)
      if (f->dir_no == dir->dir_no && !f->erased) out.push_back(shown_name(f));
    return out;
  }

  static FileEntry* entry(const DirEntry* dir, const std::string& shown) {
    for (FileEntry* f = tables.file_first; f < tables.file_end; ++f)
      if (f->dir_no == dir->dir_no && !f->erased && shown_name(f) == shown) return f;
    return nullptr;
  }
};
