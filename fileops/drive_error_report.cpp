// The drive-error report: the one service that draws, a popup naming the
// recorded error. It stands in a file of its own so that the rest of the
// services include nothing of the screen.
#include "dos/dos_services.h"
#include "ui/popup.h"
#include "dos/sprnt.h"

int report_drive_error(int /*drive*/) {
  char text[80];
  sprnt(text, sizeof text, "  %s\n\n Ready drive and retry.", drive_error_name());
  popup_message(text);
  return -1;
}

bool tell_drive_error(int drive) {
  if (!drive_error_recorded()) return false;
  report_drive_error(drive);
  clear_drive_error();
  return true;
}
