// A headless PC with freshly allocated tables that tests fill record by
// record, for the list layout and top-line tests.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "nav/cursor.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "screen/entry_format.h"
#include "screen/layout.h"
#include "screen/screen.h"
#include "screen/topline.h"
#include "submit/submit_line.h"
#include "tables/tables.h"

inline uint16_t pack_date(int year, int month, int day) {
  return static_cast<uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}
inline uint16_t pack_time(int hour, int minute) {
  return static_cast<uint16_t>((hour << 11) | (minute << 5));
}

class LayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform_start_headless();
    headless_set_video_mode(3);
    get_video_mode();
    headless_set_clock(2026, 12, 22, 10, 30, 0);
    allocate_tables();
    read_today();
    files_per_row = 4;
    by_dir = 1;
    sort_key = 1;
    sorted_by = 1;
    show_index = 0;
    layout_kind = layout_per_row = layout_by_dir = -1;
    start_dir_no = 0;
    cursor_pos = top_pos = list_pos = 0;
    cur_item_no = 0;
    cur_on_header = 0;
    prompt_shown = nullptr;
    message_shown = 0;
    strcpy(dos_prompt, "C:\\WORK>");
    submit_pos = 88;
    submit_text[0] = '\0';
  }

  static DirEntry* add_dir(const char* path, int32_t files_listed = 0, int32_t files_found = 0) {
    DirEntry* d = dir_end++;
    d->dir_no = ++last_dir_no;
    d->path = pool_add(const_cast<char*>(path), 0);
    d->path_len = static_cast<int16_t>(strlen(path));
    d->drive = static_cast<int16_t>(path[0] - 'A' + 1);
    d->files_listed = files_listed;
    d->files_found = files_found;
    dir_count++;
    update_path_width();
    return d;
  }

  static FileEntry* add_file(const DirEntry* dir, const char* name, const char* ext,
                             uint64_t bytes, uint8_t attr = DOS_ATTR_ARCHIVE,
                             uint16_t date = pack_date(2026, 12, 1),
                             uint16_t time = pack_time(8, 0)) {
    FileEntry* f = file_end++;
    f->dir_no = dir->dir_no;
    f->file_no = ++last_file_no;
    set_size(f, bytes);
    f->date = date;
    f->time = time;
    strncpy(f->name, name, sizeof f->name);
    if (ext[0] == '\0')
      memcpy(f->ext, "   ", 3);
    else
      strncpy(f->ext, ext, sizeof f->ext);
    f->attr = attr;
    file_count++;
    return f;
  }

  static std::string row(int r) { return headless_row(r); }
  // Text padded with blanks to 80 characters.
  static std::string line(const std::string& text) {
    std::string s = text;
    s.resize(80, ' ');
    return s;
  }
  // Writes text into an 80-character row at col.
  static void put(std::string& r, int col, const std::string& text) {
    r.replace(static_cast<size_t>(col), text.size(), text);
  }
  static std::string blank() { return std::string(80, ' '); }
};

// Code page 437 bytes of the list.
const std::string kBar = "\xB3";
const std::string kTag = "\x10";
