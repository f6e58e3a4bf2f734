// The file list: display settings, the slot table (the map of every item on
// the screen) and repaint.
#pragma once
#include <cstdint>

#include "screen/screen.h"
#include "submit/submit_state.h"

struct FileEntry;
struct DirEntry;

// Slot kinds: a fixed row the cursor never reaches (title and heading rows)
// and a list entry (file, subdirectory, directory header). The submit line's
// kind is the number of cells it spans to the end of its row
// (submit_slot_kind), above SLOT_ENTRY_KIND while it spans two cells or more.
enum : int16_t {
  SLOT_FIXED_KIND = 0,
  SLOT_ENTRY_KIND = 1,
};
constexpr int16_t submit_slot_kind(int submit_pos) {
  return static_cast<int16_t>(pos_of(kSubmitRow + 1, 0) - 1 - submit_pos);
}

// Slot flags.
enum : uint8_t {
  SLOT_HEADER = 0x02,
  SLOT_FILE = 0x04,
  SLOT_DIR = 0x08,
  SLOT_HEADING = 0x10,
  SLOT_ENTRY = 0x20,
  SLOT_TAG_SHOWN = 0x80,
};

// What a slot's command handler tells the main loop after a key.
enum class SlotOutcome : int {
  stay = 0,        // the cursor stays where it is
  next = 1,        // the cursor moves on down the column, as after Enter
  cancelled = 0xFF,  // a prompt of the command was cancelled or refused
};
using SlotHandler = SlotOutcome (*)(uint8_t key);

// Records of the slot table.
constexpr int kSlotRecords = 124;

struct ScreenSlot {
  int16_t pos;
  int16_t kind;
  SlotHandler handler;
  const char* const* help_table;
  int32_t file_no;
  int32_t dir_no;
  int32_t own_dir_no;
  uint8_t flags;
};

void repaint(int keep_top);
// ScreenSlot order: the fixed rows (kind 0) first, then by position.
int compare_slot(const void* a, const void* b);
ScreenSlot* slot_of_file(int32_t file_no);

// The next record of the slot table to fill during a paint, cleared;
// nullptr when the table is full.
ScreenSlot* next_slot();
// The slot table cleared, its ends at its start (once the tables are
// allocated, before the first paint).
void allocate_slots();
// Header line text of a directory in the grouped list: its path, listed and
// found file counts, byte total (and for a root the label and free space),
// blank-filled to kHeaderTextLen characters.
constexpr int kHeaderTextLen = 119;
constexpr int kHeaderTextBytes = 2 * kScreenCols;  // room for the text and its NUL
void dir_header_text(const DirEntry* dir, char out[kHeaderTextBytes]);
