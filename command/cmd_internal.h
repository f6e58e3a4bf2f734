// What the line runner reaches: the internal commands and batch files. Each
// internal command takes the text after its name and returns 0 when done
// or 1 when it refused or failed (after saying why).
#pragma once

struct InternalCommand {
  const char* name;
  int (*run)(const char* rest);
};

// The table, in no particular order, ended by a record with no name.
extern const InternalCommand kInternalCommands[];
const InternalCommand* find_internal(const char* name);
bool is_internal_name(const char* name);

int cmd_dir(const char* rest);
int cmd_vol(const char* rest);
int cmd_cd(const char* rest);
int cmd_md(const char* rest);
int cmd_rd(const char* rest);
int cmd_copy(const char* rest);
int cmd_del(const char* rest);
int cmd_ren(const char* rest);
int cmd_type(const char* rest);
int cmd_echo(const char* rest);
int cmd_set(const char* rest);
int cmd_path(const char* rest);
int cmd_prompt(const char* rest);
int cmd_ver(const char* rest);
int cmd_cls(const char* rest);
int cmd_date(const char* rest);
int cmd_time(const char* rest);
int cmd_verify(const char* rest);
int cmd_break(const char* rest);
int cmd_rem(const char* rest);
int cmd_pause(const char* rest);
int cmd_exit(const char* rest);
// Batch statements (outside a batch file they do nothing, as on DOS).
int cmd_goto(const char* rest);
int cmd_shift(const char* rest);
int cmd_if(const char* rest);
int cmd_for(const char* rest);
int cmd_call(const char* rest);

// Batch files (cmd_batch.cpp): their lines run one by one with %0-%9 and
// %NAME% put in, ECHO of each line, labels for GOTO, and Ctrl-C asking
// whether to stop. Runs the batch file at dos_path, called by `typed` with
// the parameter text `params`. With `call` it returns when the file is done
// (CALL); otherwise it takes the place of a batch file in progress, as DOS
// chains them. Returns the exit code of the last command.
int run_batch(const char* dos_path, const char* typed, const char* params, bool call);

// The volume lines of a listing: " Volume in drive C is SYSTEM".
void say_volume(int drive);
// Messages for a DOS error of a file operation.
const char* file_error_text(int dos_error);
