// The program's entry: bringing the emulated PC up, the start-up sequence,
// the first reading and paint, then the main loop.
#include <cstring>

#include "dos/fatal.h"
#include "screen/list_place.h"
#include "fileops/dir_command.h"
#include "dos/dos_services.h"
#include "nav/file_keys.h"
#include "fileops/fileops_state.h"
#include "nav/cursor.h"
#include "nav/main_loop.h"
#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/platform.h"
#include "screen/layout.h"
#include "screen/screen.h"
#include "startup/command_line.h"
#include "startup/startup.h"
#include "submit/environment.h"
#include "submit/macro_file.h"
#include "submit/submit_line.h"
#include "tables/afn.h"
#include "tables/scan.h"
#include "tables/sort.h"
#include "tables/tables.h"
#include "ui/popup.h"
#include "fileops/reading.h"
#include "nav/nav_state.h"
#include "screen/screen_state.h"
#include "startup/startup_state.h"
#include "submit/submit_state.h"
#include "tables/tables_state.h"
#include "dos/dos_state.h"
#include "fileops/fileops_state.h"

static void read_disks() {
  dos_write_text("\n\t Reading disk(s) ...");
  sort_directories();
  if (startup.opt_include) {
    walk_directories(tables.dir_first);
  } else {
    // Only the directories named: their subdirectories wait, unread.
    DirEntry* const named_end = tables.dir_end;
    for (DirEntry* dir = tables.dir_first; dir < named_end; ++dir) read_directory(dir);
  }
  tell_tables_filled();
  dos_write_text("\n\t Sorting ...");
  tables.tables_full = 0;
  sort_directories();
  tables.dir_end = tables.dir_first + tables.dir_count;
  tables.file_end = tables.file_cur;
}

static void count_records() {
  if (reading_filtered())
    for (DirEntry* dir = tables.dir_first; dir < tables.dir_end; ++dir) dir->flags |= DIR_FILTERED;
  tables.dir_count = (int32_t)(tables.dir_end - tables.dir_first);
  tables.file_count = (int32_t)(tables.file_end - tables.file_first);
  update_path_width();
  tables.drives_in_use = 0;
  for (int d = 0; d < kDriveRecords; ++d)
    if (tables.drive_table[d].drive_no != 0) ++tables.drives_in_use;
}

void start_program() {
  submit.os_major = (int16_t)(dos_version() & 0xFF);
  if (submit.os_major < 2) fatal("Dos 2.x required");

  const uint16_t equipment = bios_equipment_word();
  if (equipment & 1) nav.floppy_count = (int16_t)(((equipment >> 6) & 3) + 1);

  get_video_mode();
  set_palette();
  screen.files_per_row = (int16_t)default_files_per_row();

  // VELK_TABLES=large: tables for whole Linux trees instead of the DOS
  // sizes.
  char table_word[8];
  find_env("VELK_TABLES", table_word, sizeof table_word);
  bool large = true;
  const char* word = "LARGE";
  for (int i = 0; i < 6; ++i) large = large && dos_upper(table_word[i]) == word[i];
  choose_table_sizes(large);
  allocate_tables();
  allocate_slots();
  install_critical_hook();
  dos.end_teller = [](const char* message) { popup_message(message); };
  screen.file_command_handler = file_key;
  screen.dir_command_handler = dir_command;

  strcpy(dos.cur_drive_text, " :");
  screen.start_ticks = tick_count();
  fileops.verify_default = verify_flag() ? 1 : 0;
  tables.pool_next = tables.path_pool;

  update_dos_prompt();
  clear_screen();
  submit.macro_status = (int16_t)load_macros();
  memset(screen.submit_text, ' ', 77);
  screen.submit_text[77] = '\0';
  set_cursor(5, 0);
  // What the layer made current when the start directory could not be used.
  dos_write_text(platform_start_note());
  screen.by_dir = 1;

  split_command_tail(platform_command_tail(), platform_command_tail_cut());
  const bool no_terms = startup.typed_term_count == 0;
  apply_startup_line();
  if (usage_requested()) {
    show_usage();
    dos_exit(1);
  }
  // Everything after the usage screen shows on the screen.
  platform_require_screen();
  take_terms();
  take_option_letters();

  set_palette();
  if (startup.unknown_terms) popup_message("Unknown terms ignored");
  if (submit.macro_status == 0) popup_message("Macro file not found ...");
  if (screen.sort_key == 0) screen.sort_key = 1;

  if (tables.last_dir_no == 0) {
    strcpy(startup.current_dir_term, dos.cur_drive_text);
    if (add_directory_term(startup.current_dir_term)) screen.start_dir_no = tables.last_dir_no;
  }

  read_disks();
  count_records();

  screen.layout_per_row = kNoLayout;
  screen.layout_by_dir = kNoLayout;
  tables.sorted_by = -1;
  tables.dir_cur = select_dir(tables.dir_first);
  repaint(1);
  screen.top_pos = screen.submit_pos;

  if (no_terms) popup_message(build_welcome_text((char*)tables.io_buffer, kIoBufferBytes));
  main_loop();
}

int velk_main(int argc, char** argv) {
  platform_set_command_tail(argc, argv);
  // A bad drive map is told on the error output before the terminal is
  // touched.
  if (platform_init_drives() != 0) return 1;
  // DOS standard output goes through the display when it is the terminal,
  // so the terminal is taken before the first text is written. Without one
  // the usage screen still goes to standard output; start_program requires
  // the screen after it.
  platform_try_terminal();
  start_program();
  platform_restore_terminal();
  return 0;
}
