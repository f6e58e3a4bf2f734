// The submit line's state: the prompt and the line, the macro being
// expanded, the interpreter, the macro table, in one record.
#pragma once
#include <cstdint>

#include "submit/macro_file.h"
#include "submit/run_command.h"

// Every value a fresh program starts with; the reset copies them in again.
struct SubmitState {
  char dos_prompt[80] = "";  // "C:\DOS>"
  int16_t submit_pos = 80;  // 80 + length of the prompt text
  char submit_cmd[81] = " ";  // command part
  char submit_name[81] = "";  // file-name part
  int32_t submit_name_dir_no = 0;  // the directory of the entry the file-name part names (0: none)
  char submit_text[78] = "";  // the line as edited (77 characters)
  // The macro submitted from the submit line (its name), kept after it ran so
  // that the command part shows it again; empty when none.
  char submit_macro[8] = "";
  // Where next_token goes on.
  char* token_next = nullptr;
  // The interpreter's DOS path, found on the first run; interpreter_state is
  // 0 until then, 1 when found, -1 when COMSPEC cannot be used.
  char interpreter[kInterpreterBytes] = "";
  int16_t interpreter_state = 0;
  MacroRecord macro_table[kMacroRecords] = {};
  char macro_path[176] = "";  // full path under which the macro file was found ("" when none)
};
extern SubmitState submit;

// Everything back to what a fresh program has.
void reset_submit_state();
