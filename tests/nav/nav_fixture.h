// A headless PC with tables filled record by record and painted, for the
// cursor, key loop and Form tests. Keys are pushed as BIOS pairs and each
// pass of the main loop takes one.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "nav/cursor.h"
#include "nav/main_loop.h"
#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "screen/entry_format.h"
#include "screen/layout.h"
#include "screen/screen.h"
#include "screen/topline.h"
#include "startup/startup.h"
#include "submit/submit_line.h"
#include "tables/tables.h"

// BIOS pairs (scan code, character) of the keys the tests press.
struct BiosKey {
  uint8_t scan, ch;
};
constexpr BiosKey kUp{0x48, 0}, kDown{0x50, 0}, kLeft{0x4B, 0}, kRight{0x4D, 0},
    kHome{0x47, 0}, kEnd{0x4F, 0}, kPgUp{0x49, 0}, kPgDn{0x51, 0}, kF1{0x3B, 0}, kF2{0x3C, 0},
    kF7{0x41, 0}, kF10{0x44, 0}, kShiftTab{0x0F, 0}, kTab{0x0F, 0x09}, kEnter{0x1C, 0x0D},
    kEsc{0x01, 0x1B}, kCtrlC{0x2E, 0x03}, kSpace{0x39, ' '};

class NavTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform_start_headless();
    headless_set_video_mode(3);
    get_video_mode();
    headless_set_clock(2026, 3, 4, 5, 6, 7);
    allocate_tables();
    read_today();
    last_dir_no = last_file_no = 0;
    dir_count = file_count = 0;
    tagged_count = 0;
    tables_full = 0;
    drives_in_use = 1;
    files_per_row = 4;
    by_dir = 1;
    sort_key = 1;
    sorted_by = -1;
    show_index = 0;
    layout_kind = layout_per_row = layout_by_dir = -1;
    start_dir_no = 0;
    cursor_pos = top_pos = list_pos = 0;
    cur_item_no = 0;
    cur_on_header = 0;
    prompt_shown = nullptr;
    help_table_next = nullptr;
    message_shown = 0;
    macro_status = 0;
    slot_cur = nullptr;
    start_ticks = tick_count();
    strcpy(dos_prompt, "C:\\WORK>");
    submit_pos = 88;
    memset(submit_text, ' ', 77);
    submit_text[77] = '\0';
  }

  static DirEntry* add_dir(const char* path, int32_t files_found = 0, uint8_t flags = 0) {
    DirEntry* d = dir_end++;
    d->dir_no = ++last_dir_no;
    d->path = pool_add(const_cast<char*>(path), 0);
    d->path_len = static_cast<int16_t>(strlen(path));
    d->drive = static_cast<int16_t>(path[0] - 'A' + 1);
    d->files_found = files_found;
    d->flags = flags;
    dir_count++;
    update_path_width();
    return d;
  }

  // n plain files named prefix01, prefix02, ... (1 KB each).
  static void add_files(DirEntry* d, const char* prefix, int n) {
    for (int i = 1; i <= n; ++i) {
      FileEntry* f = file_end++;
      f->dir_no = d->dir_no;
      f->file_no = ++last_file_no;
      set_size(f, 1000);
      std::string name = std::string(prefix) + char('0' + i / 10) + char('0' + i % 10);
      memset(f->name, 0, sizeof f->name);
      memcpy(f->name, name.data(), name.size() < sizeof f->name ? name.size() : sizeof f->name);
      memcpy(f->ext, "txt", 3);
      f->attr = DOS_ATTR_ARCHIVE;
      f->date = static_cast<uint16_t>(((2026 - 1980) << 9) | (2 << 5) | i);
      file_count++;
      d->files_found++;
      d->files_listed++;
      d->total_bytes += 1000;
    }
  }

  // The first screen as start-up leaves it: the first directory's header
  // under the cursor.
  static void paint() {
    dir_cur = select_dir(dir_first);
    repaint(1);
    top_pos = submit_pos;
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
    for (FileEntry* f = file_first; f < file_end; ++f)
      if (strncmp(f->name, name, sizeof f->name) == 0) return f;
    return nullptr;
  }
  static int32_t no_of(const char* name) {
    FileEntry* f = file_named(name);
    return f ? f->file_no : -1;
  }
  static std::string row(int r) { return headless_row(r); }
  static std::string screen() {
    std::string s;
    for (int r = 0; r < 25; ++r) s += headless_row(r) + "\n";
    return s;
  }
  // The text at a cell position of the display.
  static std::string at(int pos, size_t n) { return row(pos / 80).substr(pos % 80, n); }
};
