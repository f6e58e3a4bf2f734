// Texts of the file list: the entry formatters of the seven layouts, the
// date and time fields, the short stamp, the directory number column and
// sizes fitted to fixed-width columns.
#pragma once
#include <cstddef>
#include <cstdint>

#include "screen/screen.h"

struct FileEntry;

// The seven layouts: grouped by directory with 2, 3, 4 or 6 entries per
// row, and merged with 2, 3 or 4.
enum : int16_t {
  LAYOUT_GROUPED_2 = 0,
  LAYOUT_GROUPED_3,
  LAYOUT_GROUPED_4,
  LAYOUT_GROUPED_6,
  LAYOUT_MERGED_2,
  LAYOUT_MERGED_3,
  LAYOUT_MERGED_4,
  LAYOUT_COUNT,
};

// Width of one entry column of a layout (38, 26, 19 or 13 cells).
int16_t layout_col_width(int layout);
// The heading of a layout (row 2), at most 80 characters, into out.
void layout_heading(int layout, char* out, size_t cap);

// "mm-dd-yy" of a DOS packed date (month blank-padded, year as its last two
// digits), 8 characters.
void list_date_text(uint16_t date, char out[9]);
// "hh:mm" of a DOS packed time (hour blank-padded), 5 characters.
void list_time_text(uint16_t time, char out[6]);
// Five characters: the time of day for an entry of today, the month name
// and year's last two digits for another year, month/day otherwise.
void short_stamp(uint16_t date, uint16_t time, uint16_t today, char out[6]);

// Today's date in DOS packed form; read_today() asks DOS again.
uint16_t today_date();
void read_today();

// value as decimal text right-justified in width cells when it fits;
// otherwise scaled by 1024 (rounded up) with the next letter of units
// ("MGTPE" after a KB figure, "KMGTPE" after a byte figure) until it fits.
// Never wider than width (for width 2 or more).
void fit_count(uint64_t value, int width, const char* units, char* out, size_t cap);

// " nnn>" column of the merged list: 1-based place of the directory in the
// directory table, with the lower-case drive letter in front when several
// drives are in the tables; " ???>" when the directory is not there.
void dir_number_text(int32_t dir_no, char out[6]);

// The text of one entry in a layout, into an 80-byte line buffer. today is
// the packed date the short stamp compares with.
void format_entry(int layout, const FileEntry* file, uint16_t today, char line[kScreenCols]);
