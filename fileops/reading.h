// The re-reads and the drive the user asks for, with what they tell: the
// refusal of a full table, the filter question, "Reading disk" and what
// the reading met.
#pragma once
#include "fileops/command_result.h"
#include "tables/add_drop.h"

// Re-reads request.dir (see reread_directory). With request.ask set, a
// filtered directory asks whether to take all its files. CMD_DONE;
// CMD_CANCELLED after Esc at the question; CMD_FAILED when the drive cannot
// be read afterwards (the tables are sorted all the same); CMD_REFUSED
// when a table was full.
CommandResult add_files(ReadRequest request);

// Re-reads dir alone (and what is beneath it when it was never read), as
// Add and the tree's choice do; with ask set, a filtered directory asks
// whether to take all its files. The tree's reader.
void reread_asked(DirEntry* dir, bool ask);

// Tells the user, one popup each, what a re-read met.
void tell_read_report(const ReadReport& report);

// Tells the first fill of a table met by work other than a re-read (a
// directory made, the reading at the start); false when there was none.
bool tell_tables_filled();

// Drops dir (and, unless this_dir_only, everything beneath it), asking the
// user first when ask is set: true when dropped.
bool drop_asked(DirEntry* dir, bool this_dir_only, bool ask);

// Asks for a drive letter and lists the drive's root as a directory not read
// yet (dir_cur), after dropping every directory of that drive. CMD_DONE;
// CMD_CANCELLED after Esc or an empty answer; CMD_FAILED when the answer
// names no drive that can be read or the directory table has no room.
CommandResult add_drive();

// The next paint makes the screen's layout anew.
void layout_anew();
