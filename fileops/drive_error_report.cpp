// Telling the user of a recorded drive error.
#include "fileops/drive_error_report.h"

#include "dos/dos_services.h"
#include "ui/popup.h"

bool tell_drive_error(int /*drive*/) {
  if (!drive_error_recorded()) return false;
  char text[80];
  popup_message(drive_error_text(text, sizeof text));
  clear_drive_error();
  return true;
}
