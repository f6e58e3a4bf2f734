// The command interpreter's global state and its environment block.
#include "command/command_state.h"

#include <cstring>
#include <new>

#include "platform/dos.h"

CmdState cmd;

// The record made anew in place (no copy of it on the stack), with the
// start values it is declared with and zeros elsewhere.
void reset_command_state() {
  cmd.~CmdState();
  new (&cmd) CmdState();
}

namespace {

// The entry for NAME, or nullptr; *len gets its length without the NUL.
char* env_find(const char* name, size_t* len) {
  const size_t n = strlen(name);
  for (char* e = cmd.env; *e; e += strlen(e) + 1) {
    bool same = strlen(e) > n && e[n] == '=';
    for (size_t i = 0; same && i < n; ++i) same = dos_upper(e[i]) == dos_upper(name[i]);
    if (same) {
      *len = strlen(e);
      return e;
    }
  }
  return nullptr;
}

size_t env_used() {
  char* e = cmd.env;
  while (*e) e += strlen(e) + 1;
  return static_cast<size_t>(e - cmd.env);  // without the closing NUL
}

}  // namespace

const char* env_get(const char* name) {
  size_t len;
  const char* e = env_find(name, &len);
  return e ? e + strlen(name) + 1 : nullptr;
}

int env_set(const char* name, const char* value) {
  const size_t name_len = strlen(name), value_len = strlen(value);
  size_t old_len = 0;
  char* old = env_find(name, &old_len);
  const size_t used = env_used() - (old ? old_len + 1 : 0);
  if (value_len && used + name_len + value_len + 3 > kEnvSize) return -1;
  if (old) {
    const size_t total = env_used() + 1;
    const size_t from = static_cast<size_t>(old - cmd.env) + old_len + 1;
    memmove(old, cmd.env + from, total - from);
  }
  if (!value_len) return 0;
  char* end = cmd.env + env_used();
  for (size_t i = 0; i < name_len; ++i) end[i] = dos_upper(name[i]);
  end[name_len] = '=';
  memcpy(end + name_len + 1, value, value_len);
  end[name_len + 1 + value_len] = 0;
  end[name_len + 2 + value_len] = 0;
  return 0;
}

void env_load(const char* block) {
  cmd.env[0] = cmd.env[1] = 0;
  for (const char* v = block; *v; v += strlen(v) + 1) {
    const size_t len = strlen(v);
    const size_t used = env_used();
    if (used + len + 2 > kEnvSize) continue;  // what does not fit is left out
    memcpy(cmd.env + used, v, len + 1);
    cmd.env[used + len + 1] = 0;
  }
}
