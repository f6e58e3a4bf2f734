// The whole program started on the headless PC over a tree made on a
// temporary drive C:, for the tag and Group tests: keys go through the main
// loop one pass at a time, answers to popups are queued behind a pause.
#pragma once
// Before any system header: <signal.h> defines si_ptr as a macro, which
// would rewrite a field of the register image.
#include "dos/dos_services.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fileops/tags.h"
#include "nav/cursor.h"
#include "nav/main_loop.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "screen/layout.h"
#include "screen/tag_marks.h"
#include "startup/startup.h"
#include "support/bios_keys.h"
#include "support/table_records.h"
#include "support/test_support.h"
#include "tables/tables.h"
#include "screen/screen_state.h"
#include "tables/tables_state.h"

struct TagTest : ::testing::Test {
  TempDir root;

  // Writes a host file of size bytes below the drive, making its parents.
  void put(const std::string& rel, size_t size) {
    size_t slash = rel.rfind('/');
    if (slash != std::string::npos) make_host_dir(root.sub(rel.substr(0, slash)));
    write_host_file(root.sub(rel), std::string(size, 'x'));
  }
  std::string host(const std::string& rel) const { return root.sub(rel); }

  // Starts the program with args (the drive's root current, an empty macro
  // file there) and runs it up to its first wait for a key.
  void start(std::vector<const char*> args) {
    write_host_file(root.sub("VELK.MAC"), "; none\n");
    reset_program_state();
    ASSERT_EQ(start_headless_pc("C=" + root.path, root.path), 0);
    args.insert(args.begin(), "velk");
    platform_set_command_tail(static_cast<int>(args.size()), const_cast<char**>(args.data()));
    try {
      start_program();
    } catch (const KeysExhausted&) {
    }
    headless_take_stdout();
  }

  // One pass of the main loop with key, the answers queued for its popups.
  static void press(BiosKey k, const std::vector<BiosKey>& answers = {}) {
    headless_push_key(k.scan, k.ch);
    for (BiosKey a : answers) {
      headless_push_pause();
      headless_push_key(a.scan, a.ch);
    }
    main_loop_pass();
  }
  static void type(char c, const std::vector<BiosKey>& answers = {}) {
    press(BiosKey{0, static_cast<uint8_t>(c)}, answers);
  }
  // A text typed into the popup that the pass opens, ended by Enter unless
  // it fills the field of field places (its last place ends the edit).
  static void type_with_text(char c, const char* text, size_t field = 0) {
    headless_push_key(0, static_cast<uint8_t>(c));
    headless_push_pause();
    headless_push_text(text);
    if (std::strlen(text) < field || field == 0) headless_push_key(0x1C, 0x0D);
    main_loop_pass();
  }
  static BiosKey letter(char c) { return BiosKey{0, static_cast<uint8_t>(c)}; }

  static DirEntry* dir_at(const std::string& path) {
    for (DirEntry* d = tables.dir_first; d < tables.dir_end; ++d)
      if (!(d->flags & DIR_DROPPED) && d->path && path == d->path) return d;
    return nullptr;
  }
  // The live entry shown as "Name.ext" (a subdirectory as its upper-case
  // name) in the directory at path.
  static FileEntry* entry(const std::string& path, const std::string& shown) {
    DirEntry* d = dir_at(path);
    for (FileEntry* f = tables.file_first; d && f < tables.file_end; ++f)
      if (f->dir_no == d->dir_no && !f->erased && shown_name(f) == shown) return f;
    return nullptr;
  }

  // Puts the highlight on the slot of the entry, or on the header of the
  // directory at path when header is set.
  static void cursor_on(const FileEntry* f) {
    ScreenSlot* s = slot_of_file(f->file_no);
    ASSERT_NE(s, screen.slot_last);
    ASSERT_EQ(s->file_no, f->file_no) << "not on the screen";
    screen.slot_cur = s;
    move_highlight(s->pos);
  }
  static void cursor_on_header(const std::string& path) {
    DirEntry* d = dir_at(path);
    ASSERT_NE(d, nullptr);
    for (ScreenSlot* s = screen.slot_first; s < screen.slot_last; ++s)
      if ((s->flags & SLOT_HEADER) && s->own_dir_no == d->dir_no) {
        screen.slot_cur = s;
        move_highlight(s->pos);
        return;
      }
    FAIL() << "no header of " << path;
  }

  // The character in the first cell of the entry's slot on the display.
  static uint8_t mark_of(const FileEntry* f) {
    ScreenSlot* s = slot_of_file(f->file_no);
    if (s == screen.slot_last || s->file_no != f->file_no) return 0;
    return static_cast<uint8_t>(headless_row(row_of_pos(s->pos))[col_of_pos(s->pos)]);
  }

  // Counters, bits, directory flags and marks agree: the count is the
  // number of tagged live entries, the KB total the sum over the tagged
  // plain files, a subdirectory entry's bit is its directory record's
  // flag, and every slot on the screen shows the mark of its entry.
  static ::testing::AssertionResult tags_agree() {
    int32_t count = 0;
    uint64_t kb = 0;
    for (FileEntry* f = tables.file_first; f < tables.file_end; ++f) {
      if (f->erased) continue;
      if (f->tagged) {
        ++count;
        if (!(f->attr & DOS_ATTR_DIR)) kb += f->size_kb;
      }
      if (f->attr & DOS_ATTR_DIR) {
        DirEntry* d = subdir_record(f);
        bool flag = d && (d->flags & DIR_TAGGED);
        if (flag != (f->tagged != 0))
          return ::testing::AssertionFailure() << "entry " << name_of(f) << " bit " << int(f->tagged)
                                               << ", its directory's flag " << flag;
      }
    }
    for (DirEntry* d = tables.dir_first; d < tables.dir_end; ++d) {
      if (!(d->flags & DIR_TAGGED)) continue;
      bool named = false;
      for (FileEntry* f = tables.file_first; f < tables.file_end; ++f)
        if (!f->erased && f->tagged && subdir_record(f) == d) named = true;
      if (!named) return ::testing::AssertionFailure() << d->path << " tagged without its entry";
    }
    if (count != tables.tagged_count || kb != tables.tagged_kb)
      return ::testing::AssertionFailure() << "counted " << count << " tagged, " << kb
                                           << "K; the counters say " << tables.tagged_count << ", "
                                           << tables.tagged_kb << "K";
    for (ScreenSlot* s = screen.slot_first; s < screen.slot_last; ++s) {
      if (s->kind != SLOT_ENTRY_KIND || (s->flags & SLOT_HEADER)) continue;
      FileEntry* f = find_file(s->file_no);
      if (f->file_no != s->file_no) continue;  // gone from the table since the paint
      uint8_t shown = static_cast<uint8_t>(headless_row(row_of_pos(s->pos))[col_of_pos(s->pos)]);
      if ((shown == kTagMark) != (f->tagged != 0))
        return ::testing::AssertionFailure() << "mark of " << name_of(f) << " is " << int(shown);
    }
    return ::testing::AssertionSuccess();
  }
};
