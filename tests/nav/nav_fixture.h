// A headless PC with tables filled record by record and painted, for the
// cursor, key loop and Form tests. Keys are pushed as BIOS pairs and each
// pass of the main loop takes one.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "nav/cursor.h"
#include "screen/list_place.h"
#include "nav/main_loop.h"
#include "platform/bios.h"
#include "platform/dos.h"
#include "support/bios_keys.h"
#include "support/list_screen.h"
#include "support/table_records.h"
#include "support/test_support.h"
#include "nav/nav_state.h"
#include "screen/screen_state.h"
#include "submit/submit_state.h"
#include "tables/tables_state.h"
#include "startup/startup.h"
#include "startup/startup_state.h"

class NavTest : public ::testing::Test {
 protected:
  void SetUp() override {
    start_list_pc(2026, 3, 4, 5, 6, 7);
    tables.drives_in_use = 1;
    tables.sorted_by = -1;
    screen.slot_cur = nullptr;
    screen.start_ticks = tick_count();
    memset(screen.submit_text, ' ', 77);
    screen.submit_text[77] = '\0';
  }

  static DirEntry* add_dir(const char* path, int32_t files_found = 0, uint8_t flags = 0) {
    DirEntry* d = add_dir_record(path, 0, flags);
    d->files_found = files_found;
    update_path_width();
    return d;
  }

  // n plain files named prefix01, prefix02, ... (1 KB each).
  static void add_files(DirEntry* d, const char* prefix, int n) {
    for (int i = 1; i <= n; ++i) {
      std::string name = std::string(prefix) + char('0' + i / 10) + char('0' + i % 10);
      FileEntry* f = add_file_record(d, name.c_str(), "txt");
      set_size(f, 1000);
      f->attr = DOS_ATTR_ARCHIVE;
      f->date = static_cast<uint16_t>(((2026 - 1980) << 9) | (2 << 5) | i);
      d->files_found++;
      d->files_listed++;
      d->total_bytes += 1000;
    }
  }

  // The first screen as start-up leaves it: the first directory's header
  // under the cursor.
  static void paint() {
    tables.dir_cur = select_dir(tables.dir_first);
    repaint(1);
    screen.top_pos = screen.submit_pos;
  }

  static void press(BiosKey k) {
    headless_push_key(k.scan, k.ch);
    main_loop_pass();
  }
  static void type(char c) {
    headless_push_key(0, static_cast<uint8_t>(c));
    main_loop_pass();
  }

  // Runs a pass that ends waiting for a key (a popup left open).
  static bool pass_waits(BiosKey k) {
    headless_push_key(k.scan, k.ch);
    try {
      main_loop_pass();
    } catch (const KeysExhausted&) {
      return true;
    }
    return false;
  }

  static FileEntry* file_named(const char* name) {
    for (FileEntry* f = tables.file_first; f < tables.file_end; ++f)
      if (strncmp(f->name, name, sizeof f->name) == 0) return f;
    return nullptr;
  }
  static int32_t no_of(const char* name) {
    FileEntry* f = file_named(name);
    return f ? f->file_no : -1;
  }
  static std::string row(int r) { return headless_row(r); }
  static std::string screen_now() { return screen_text(); }
  // The text at a cell position of the display.
  static std::string at(int pos, size_t n) { return row(row_of_pos(pos)).substr(col_of_pos(pos), n); }
};
