// Fuzzes the command-line terms: the tail split into terms, the numbered
// start-up line, option letters and directory terms with afns, over a small
// drive C: and a drive D: that is not ready.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/headless.h"
#include "platform/platform.h"
#include "screen/layout.h"
#include "screen/screen.h"
#include "startup/command_line.h"
#include "submit/submit_line.h"
#include "tables/afn.h"
#include "tables/tables.h"
#include "screen/screen_state.h"
#include "startup/startup_state.h"
#include "tables/tables_state.h"
#include "startup/startup.h"
#include "submit/submit_state.h"

namespace {

// Kept at file scope because an atexit handler takes no arguments.
std::string drive_root;

void remove_drive() {
  std::error_code ec;
  // With the error code overload a failed removal is ignored instead of throwing during exit.
  std::filesystem::remove_all(drive_root, ec);
}

std::string make_drive() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "velk-fuzz-XXXXXX").string();
  // mkdtemp replaces the X's in place, so tmpl holds the real directory name from here on.
  if (!mkdtemp(tmpl.data())) abort();
  mkdir((tmpl + "/sub").c_str(), 0755);
  mkdir((tmpl + "/sub/deeper").c_str(), 0755);
  FILE* f = fopen((tmpl + "/VELK.MAC").c_str(), "w");
  if (f) {
    fputs("alt-q dir\n3 c:\\ /i *.bat ;comment\n12 sub /fd -x6 ? *.* a:\\\n", f);
    fclose(f);
  }
  return tmpl;
}

// The tables are allocated once and live through all inputs. Emptying them here keeps a result
// from depending on the inputs before it.
void fresh_tables() {
  memset(tables.dir_first, 0, sizeof(DirEntry) * kDirRecords);
  // dir_end and last_dir_no go back to zero entries together, as the last check of each run
  // compares them.
  tables.dir_end = tables.dir_cur = tables.dir_first;
  memset(tables.drive_table, 0, sizeof(DriveEntry) * kDriveRecords);
  // Rewinding the pool gives its space back; otherwise paths would pile up from run to run.
  tables.pool_next = tables.path_pool;
  tables.last_dir_no = 0;
  tables.dir_count = 0;
  tables.tables_full = 0;
  tables.afn_count = 0;
  memset(tables.afn_table, 0, sizeof tables.afn_table);
  startup.opt_letters[0] = '\0';
  tables.opt_backup = startup.opt_include = startup.opt_mono = 0;
  startup.unknown_terms = 0;
  screen.sort_key = 0;
  screen.files_per_row = 4;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string root = make_drive();
  drive_root = root;
  // Registered after drive_root was constructed, so the handler runs before that string is
  // destroyed.
  atexit(remove_drive);
  const std::string drive_map = "C=" + root + ",D=" + root + "/not-there";
  // The mapping must be in the environment before platform_init_drives runs.
  setenv("VELK_DRIVES", drive_map.c_str(), 1);
  if (chdir(root.c_str()) != 0) abort();
  platform_start_headless();
  if (platform_init_drives() != 0) abort();
  get_video_mode();
  allocate_tables();
  allocate_slots();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  char tail[400];
  // At most 399 bytes are taken, leaving room for the NUL: an input of 500 bytes loses its last
  // 101.
  const size_t n = size < sizeof tail - 1 ? size : sizeof tail - 1;
  memcpy(tail, data, n);
  tail[n] = '\0';

  fresh_tables();
  // Popups about a drive that is not ready wait for a key.
  for (int i = 0; i < 8; ++i) headless_push_key(0x1C, 0x0D);
  // Running out of queued keys ends the parse early. The checks below still run, so they must hold
  // for a parse broken off halfway too.
  try {
    update_dos_prompt();
    split_command_tail(tail);
    apply_startup_line();
    usage_requested();
    take_terms();
    take_option_letters();
  } catch (const KeysExhausted&) {
  }
  while (headless_keys_left() > 0) poll_key();
  // Emptied for each input so that output does not pile up.
  headless_take_stdout();

  // Checked before the loop, which uses term_count as its bound.
  if (submit.term_count < 1 || submit.term_count > kMaxTermEntries) abort();
  for (int i = 0; i < submit.term_count; ++i)
    if (!submit.terms[i]) abort();
  if (strlen(startup.opt_letters) > (size_t)kMaxOptionLetters) abort();
  if (screen.files_per_row != 2 && screen.files_per_row != 3 && screen.files_per_row != 4 && screen.files_per_row != 6) abort();
  if (screen.sort_key < 0 || screen.sort_key > 4) abort();
  // Directory numbers and records advance together: with three directories listed, last_dir_no is
  // 3 and dir_end lies three records past dir_first.
  if (tables.last_dir_no > kMaxTermEntries - 1 || tables.dir_end - tables.dir_first != tables.last_dir_no) abort();
  return 0;
}
