// The slot table's records: one for every item on the screen the cursor
// may stand on or pass over, with what the item stands for.
#pragma once
#include <cstdint>

// Slot kinds: a fixed row the cursor never reaches (title and heading rows),
// a list entry (file, subdirectory, directory header) and the submit line.
enum : int16_t {
  SLOT_FIXED_KIND = 0,
  SLOT_ENTRY_KIND = 1,
  SLOT_SUBMIT_KIND = 2,
};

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
  stay = 0,          // the cursor stays where it is
  next = 1,          // the cursor moves on down the column, as after Enter
  cancelled = 0xFF,  // a prompt of the command was cancelled or refused
};
using SlotHandler = SlotOutcome (*)(uint8_t key);

// Records of the slot table.
constexpr int kSlotRecords = 124;

struct ScreenSlot {
  int16_t pos;
  int16_t kind;
  int16_t width;  // the submit line: the cells it spans to the end of its row
  SlotHandler handler;
  const char* const* help_table;
  int32_t file_no;
  int32_t dir_no;
  int32_t own_dir_no;
  uint8_t flags;
};
