// The display format dialog (Form): entries per row, grouping by directory
// and the sort sequence, chosen in one short entry.
#pragma once

void format_dialog();
