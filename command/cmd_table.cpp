// The table of internal commands.
#include <cstring>

#include "command/cmd_internal.h"

// Maps the upper-case names of the internal commands to the functions that run them, with aliases
// such as MD and MKDIR sharing one function; find_internal walks the entries in order up to the
// one with null pointers, which must stay last.
const InternalCommand kInternalCommands[] = {
    {"DIR", cmd_dir},       {"VOL", cmd_vol},     {"CD", cmd_cd},         {"CHDIR", cmd_cd},
    {"MD", cmd_md},         {"MKDIR", cmd_md},    {"RD", cmd_rd},         {"RMDIR", cmd_rd},
    {"COPY", cmd_copy},     {"DEL", cmd_del},     {"ERASE", cmd_del},     {"REN", cmd_ren},
    {"RENAME", cmd_ren},    {"TYPE", cmd_type},   {"ECHO", cmd_echo},     {"SET", cmd_set},
    {"PATH", cmd_path},     {"PROMPT", cmd_prompt}, {"VER", cmd_ver},     {"CLS", cmd_cls},
    {"DATE", cmd_date},     {"TIME", cmd_time},   {"VERIFY", cmd_verify}, {"BREAK", cmd_break},
    {"REM", cmd_rem},       {"PAUSE", cmd_pause}, {"EXIT", cmd_exit},     {"GOTO", cmd_goto},
    {"SHIFT", cmd_shift},   {"IF", cmd_if},       {"FOR", cmd_for},       {"CALL", cmd_call},
    {nullptr, nullptr},
};

// The comparison is exact, so the name must already be upper case: "DIR" is found, "dir" gives
// nullptr.
const InternalCommand* find_internal(const char* name) {
  for (const InternalCommand* c = kInternalCommands; c->name; ++c)
    if (!strcmp(c->name, name)) return c;
  return nullptr;
}

bool is_internal_name(const char* name) { return find_internal(name) != nullptr; }
