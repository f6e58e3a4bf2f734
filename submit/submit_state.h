// The submit line's state: the prompt and the line, the macro being
// expanded, the interpreter, the macro table, in one record.
#pragma once
#include <cstdint>

struct MacroRecord {
  char name[8];  // at most 7 characters; an empty name ends the table
  char* text;    // in the path pool
};

constexpr int kMacroRecords = 40;

// COMSPEC's value is taken up to 72 characters; "command.com" may follow a
// directory.
constexpr int kComspecChars = 72;
constexpr int kInterpreterBytes = kComspecChars + 1 + 11 + 1;

// What is known of the interpreter (interpreter_state).
enum : int16_t {
  INTERPRETER_UNUSABLE = -1,   // COMSPEC names nothing that can be run
  INTERPRETER_NOT_LOOKED = 0,  // not looked up yet
  INTERPRETER_FOUND = 1,
};

// Every value a fresh program starts with; the reset copies them in again.
struct SubmitState {
  char submit_cmd[81] = " ";  // command part
  char submit_name[81] = "";  // file-name part
  int32_t submit_name_dir_no = 0;  // the directory of the entry the file-name part names (0: none)
  // The macro submitted from the submit line (its name), kept after it ran so
  // that the command part shows it again; empty when none.
  char submit_macro[8] = "";
  // Where next_token goes on.
  char* token_next = nullptr;
  // The interpreter's DOS path, found on the first run; interpreter_state is
  // INTERPRETER_NOT_LOOKED until then.
  char interpreter[kInterpreterBytes] = "";
  int16_t interpreter_state = INTERPRETER_NOT_LOOKED;
  MacroRecord macro_table[kMacroRecords] = {};
  // 1 when the macro file was found and read at start, else 0.
  int16_t macro_status = 0;
  // The command-line terms (entry 0 the program's name or a start-up
  // line's number), nullptr after the last; a start-up line of the macro
  // file replaces them.
  char* terms[24] = {};
  int16_t term_count = 0;
  // The words of the start-up line the terms point into.
  char numbered_words[100] = "";
  // DOS's major version: under DOS 2 F5 gives a command by its name only.
  int16_t os_major = 0;
  char macro_path[176] = "";  // full path under which the macro file was found ("" when none)
};
extern SubmitState submit;

// Everything back to what a fresh program has.
void reset_submit_state();
