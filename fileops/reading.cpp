// Re-reading, dropping and adding drives as the user asks for them.
#include "screen/screen.h"
#include "fileops/reading.h"

#include <cstring>

#include "fileops/command_result.h"
#include "fileops/drive_error_report.h"
#include "screen/screen.h"
#include "screen/topline.h"
#include "ui/popup.h"
#include "dos/sprnt.h"
#include "screen/screen_state.h"
#include "tables/tables_state.h"

namespace {

// Carries out the user's requests to re-read or drop a directory and to add a drive, with the
// questions before and the popups after. add_files checks and asks first, then calls
// reread_directory and tells its report; reread_asked only fills in a request for it. Once a read,
// drop or added drive may have changed the tables, layout_anew discards the remembered screen
// layout.
const char kDropQuestion[] =
    "Drop this directory\n   (and all beneath)\n  from VELK tables\n Y - yes\n N -no";

void tell_unreadable(int drive) {
  ReadReport report;
  report.drive = static_cast<int16_t>(drive);
  char text[40];
  popup_message(read_notice_text(report, ReadNotice::kDriveUnreadable, text, sizeof text));
}

}  // namespace

void layout_anew() {
  screen.layout_per_row = -1;
  screen.layout_by_dir = -1;
}

void tell_read_report(const ReadReport& report) {
  for (int i = 0; i < report.notice_count; ++i) {
    char text[kMaxPathLen + 40];
    popup_message(read_notice_text(report, report.notices[i], text, sizeof text));
    // The popup has just told this error; left recorded, it would be told again by the next
    // tell_drive_error.
    if (report.notices[i] == ReadNotice::kDriveError) clear_drive_error();
  }
}

bool tell_tables_filled() {
  if (!take_fill_notice()) return false;
  popup_message(kTablesFilledText);
  return true;
}

CommandResult add_files(ReadRequest request) {
  DirEntry* dir = request.dir;
  if (!dir || (dir->flags & DIR_DROPPED)) return CMD_FAILED;
  if (tables.tables_full != 0) {
    popup_message(kTableFullText);
    return CMD_REFUSED;
  }
  // The caller's take_all is overwritten: true for an unfiltered directory, the user's answer when
  // asked, and false for a filtered one with ask off.
  request.take_all = false;
  if (!(dir->flags & DIR_FILTERED)) {
    request.take_all = true;
  } else if (request.ask) {
    char text[kMaxPathLen + 80];
    const uint8_t answer = popup_choice(filter_question(dir, text, sizeof text), "AC");
    if (answer == KEY_NONE) return CMD_CANCELLED;
    request.take_all = take_filter_answer(dir, answer);
  }
  if (!request.quiet) show_message("Reading disk");
  request.sort_key = screen.sort_key;
  const ReadReport report = reread_directory(request);
  // Runs before the outcome is checked, so a failed read discards the old layout too.
  layout_anew();
  tell_read_report(report);
  if (report.first_file_no != 0) screen.first_shown_no = report.first_file_no;
  return report.outcome == ReadOutcome::kDone ? CMD_DONE : CMD_FAILED;
}

void reread_asked(DirEntry* dir, bool ask) {
  ReadRequest request;
  request.dir = dir;
  // Above 0 only this directory is read again; 0, or the -2 shift_totals stores once the last file
  // is gone, leaves the request unrestricted.
  request.this_dir_only = dir->files_found > 0;
  request.ask = ask;
  add_files(request);
}

bool drop_asked(DirEntry* dir, bool this_dir_only, bool ask) {
  if (!dir || (dir->flags & DIR_DROPPED)) return false;
  // Esc counts as no, since only Y goes on.
  if (ask && popup_choice(kDropQuestion, "YN") != 'Y') return false;
  if (!drop_directory(dir, this_dir_only)) return false;
  layout_anew();
  return true;
}

CommandResult add_drive() {
  char answer[8];
  std::memset(answer, ' ', 7);
  answer[7] = '\0';
  if (popup_input("Add a drive\n   Enter drive letter", answer) == KEY_NONE) return CMD_CANCELLED;
  // Nothing typed comes back as the blanks of the field.
  if (answer[0] == '\0' || answer[0] == ' ') return CMD_CANCELLED;
  const int drive = drive_of_answer(answer);
  if (drive == 0) {
    char text[40];
    sprnt(text, sizeof text, " %s is not a drive letter", answer);
    popup_message(text);
    return CMD_FAILED;
  }
  switch (list_drive(drive)) {
    case AddDrive::kDone:
      screen.force_header = 1;
      layout_anew();
      return CMD_DONE;
    case AddDrive::kDriveError:
      // Tells and clears a recorded error first, and is silent when there is none; the unreadable
      // notice follows either way.
      tell_drive_error(drive);
      tell_unreadable(drive);
      return CMD_FAILED;
    case AddDrive::kUnreadable:
      tell_unreadable(drive);
      return CMD_FAILED;
    case AddDrive::kTableFull:
      popup_message(kTableFullText);
      return CMD_FAILED;
    case AddDrive::kFailed:
      break;
  }
  return CMD_FAILED;
}
