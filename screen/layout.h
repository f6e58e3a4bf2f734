// The file list: display settings, the slot table (the map of every item on
// the screen) and repaint.
#pragma once
#include <cstdint>

#include "screen/screen.h"
#include "screen/slots.h"

struct FileEntry;
struct DirEntry;

// The cells the submit line spans from submit_pos to the end of its row.
constexpr int16_t submit_slot_width(int submit_pos) {
  return static_cast<int16_t>(pos_of(kSubmitRow + 1, 0) - 1 - submit_pos);
}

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
