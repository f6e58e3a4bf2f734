// A headless PC with freshly allocated tables that tests fill record by
// record, for the list layout and top-line tests.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/dos.h"
#include "support/list_screen.h"
#include "support/table_records.h"
#include "tables/tables_state.h"

inline uint16_t pack_date(int year, int month, int day) {
  return static_cast<uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}
inline uint16_t pack_time(int hour, int minute) {
  return static_cast<uint16_t>((hour << 11) | (minute << 5));
}

class LayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    start_list_pc(2026, 12, 22, 10, 30, 0);
    tables.sorted_by = 1;
  }

  static DirEntry* add_dir(const char* path, int32_t files_listed = 0, int32_t files_found = 0) {
    DirEntry* d = add_dir_record(path);
    d->files_listed = files_listed;
    d->files_found = files_found;
    update_path_width();
    return d;
  }

  static FileEntry* add_file(const DirEntry* dir, const char* name, const char* ext,
                             uint64_t bytes, uint8_t attr = DOS_ATTR_ARCHIVE,
                             uint16_t date = pack_date(2026, 12, 1),
                             uint16_t time = pack_time(8, 0)) {
    FileEntry* f = add_file_record(dir, name, ext[0] == '\0' ? "   " : ext);
    set_size(f, bytes);
    f->date = date;
    f->time = time;
    f->attr = attr;
    return f;
  }

  static std::string row(int r) { return headless_row(r); }
  // Text padded with blanks to 80 characters.
  static std::string line(const std::string& text) {
    std::string s = text;
    s.resize(kScreenCols, ' ');
    return s;
  }
  // Writes text into an 80-character row at col.
  static void put(std::string& r, int col, const std::string& text) {
    r.replace(static_cast<size_t>(col), text.size(), text);
  }
  static std::string blank() { return std::string(kScreenCols, ' '); }
};

// Code page 437 bytes of the list.
const std::string kBar = "\xB3";
const std::string kTag = "\x10";
