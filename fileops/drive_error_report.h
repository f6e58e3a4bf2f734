// Telling the user of a recorded drive error.
#pragma once

// A popup that names the recorded drive error, which is then forgotten;
// false when none was recorded.
bool tell_drive_error(int drive);
