/*
 * Builds the surroundings of a test: a temporary host tree, the files in it, and a headless PC
 * whose drives are mapped onto it. A fixture first calls reset_program_state(), then fills a
 * TempDir and passes its path in the drive specification to start_headless_pc(). The environment
 * variable, the current directory and the subsystems' state are shared by the whole process, so
 * what one test sets stays until another changes it.
 */
#include "support/test_support.h"

#include <dirent.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "dos/dos_state.h"
#include "fileops/fileops_state.h"
#include "nav/nav_state.h"
#include "platform/bios.h"
#include "command/command_state.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "platform/platform_state.h"
#include "platform/term/term_state.h"
#include "screen/screen_state.h"
#include "submit/submit_state.h"
#include "tables/tables_state.h"
#include "tree/tree_state.h"
#include "viewer/viewer_state.h"
#include "ui/ui_state.h"
#include "startup/startup_state.h"

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "velk-test-XXXXXX").string();
  // mkdtemp() replaces the X's in this very buffer, so afterwards tmpl holds the real name.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path = tmpl;
}

TempDir::~TempDir() {
  // Errors are collected here rather than thrown, because an exception leaving a destructor would
  // end the test program.
  std::error_code ec;
  // Make everything writable again so that removal cannot fail on a
  // read-only entry a test left behind.
  for (auto it = std::filesystem::recursive_directory_iterator(path, ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
  }
  std::filesystem::remove_all(path, ec);
}

void write_host_file(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary);
  out << content;
}

std::string read_host_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Creates missing parents too, and accepts a directory that already exists.
void make_host_dir(const std::string& path) { std::filesystem::create_directories(path); }

// Throws when the file does not exist; it does not create one.
void resize_host_file(const std::string& path, unsigned long long size) {
  std::filesystem::resize_file(path, size);
}

std::set<std::string> host_entries(const std::string& dir) {
  std::set<std::string> out;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (strcmp(e->d_name, ".") && strcmp(e->d_name, "..")) out.insert(e->d_name);
    closedir(d);
  }
  return out;
}

int start_headless_pc(const std::string& drives_spec, const std::string& start_dir) {
  setenv("VELK_DRIVES", drives_spec.c_str(), 1);
  // A failed change of directory returns 1 before the backend is chosen, so no drives are mapped.
  if (!start_dir.empty() && chdir(start_dir.c_str()) != 0) return 1;
  platform_start_headless();
  return platform_init_drives();
}

std::string screen_text() {
  std::string s;
  for (int r = 0; r < kScreenRows; ++r) s += headless_row(r) + "\n";
  return s;
}

// State of a subsystem that is not reset here would carry over from one test to the next.
void reset_program_state() {
  reset_platform_state();
  reset_term_state();
  reset_startup_state();
  reset_tables_state();
  reset_fileops_state();
  reset_dos_state();
  reset_screen_state();
  reset_nav_state();
  reset_submit_state();
  reset_ui_state();
  reset_tree_state();
  reset_viewer_state();
  reset_command_state();
}
