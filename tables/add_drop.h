// Changing the tables by whole directories during the run: re-reading a
// directory (optionally with its whole subtree), dropping a directory and
// everything beneath it, and adding a drive. These answer what they met;
// the commands tell the user.
#pragma once
#include <cstddef>
#include <cstdint>

#include "dos/dos_services.h"
#include "tables/scan.h"

struct DirEntry;

// The text a re-read refused while a table is full is told with.
constexpr char kTableFullText[] = "File table is full\n  Exclude a subdirectory\n  and retry";

// What a re-read met, each told to the user in the order met.
enum class ReadNotice : uint8_t {
  kTablesFilled,      // kTablesFilledText
  kDriveError,        // the recorded drive error (still recorded)
  kDriveUnreadable,   // the drive cannot be read afterwards
  kNoLongerDirectory  // gone, or replaced by a file, since it was read
};
constexpr int kReadNotices = 4;

enum class ReadOutcome {
  kDone,
  kFailed,  // the directory is gone from the tables or its drive cannot be read
};

struct ReadReport {
  ReadOutcome outcome = ReadOutcome::kDone;
  int16_t drive = 0;  // the directory's drive (1 = A)
  char path[kMaxPathLen + 1] = "";  // the directory's path
  ReadNotice notices[kReadNotices] = {};
  int notice_count = 0;
  int32_t first_file_no = 0;  // the directory's first entry afterwards; 0 = none
};

// Re-reads request.dir: its entries are dropped and read again (and, unless
// this_dir_only is set, its subdirectories dropped and found again as
// directories not read yet). The tables are sorted whatever happened.
// Leaves dir_cur and file_cur at the ends of their tables. Refused
// re-reads (a full table), the filter question and the new layout of the
// screen are the caller's.
ReadReport reread_directory(const ReadRequest& request);

// The text a notice is told with (kDriveError: the recorded error's, which
// the teller then forgets); out holds cap bytes.
const char* read_notice_text(const ReadReport& report, ReadNotice notice, char* out, size_t cap);

// The question a filtered directory asks before a re-read: "A" takes all
// its files, "C" those of the command line's afns.
const char* filter_question(const DirEntry* dir, char* out, size_t cap);
// The answer to it: "A" takes every entry and the directory is no longer
// filtered; true when the re-read takes every entry.
bool take_filter_answer(DirEntry* dir, uint8_t answer);

// Drops dir's entries and, unless this_dir_only is set, every directory
// beneath it (records flagged dropped, their paths given back to the pool;
// the next sort_directories cuts them off). dir's own record stays, unread.
// False when dir is missing or dropped already. The screen is to make its
// layout anew.
bool drop_directory(DirEntry* dir, bool this_dir_only);

// What adding a drive came to.
enum class AddDrive {
  kDone,        // the root listed as a directory not read yet (dir_cur);
                // the screen is to show its header and make its layout anew
  kDriveError,  // the drive cannot be read: a drive error, still recorded
  kUnreadable,  // the drive cannot be read
  kTableFull,   // the directory table has no room for the root
  kFailed,      // the root could not be entered
};
// Lists the drive's root (drive 1 = A) after dropping every directory of
// that drive.
AddDrive list_drive(int drive);

// The drive number (1 = A) of a typed drive answer: a letter A to Z, alone
// or followed by ":" or ":\"; 0 for anything else.
int drive_of_answer(const char* answer);
