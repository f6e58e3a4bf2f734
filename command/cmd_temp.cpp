// New files beside their targets, put in place when complete.
#include "command/cmd_temp.h"

#include <errno.h>
#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "command/command_state.h"
#include "platform/dos.h"
#include "platform/dos_programs.h"
#include "platform/host.h"

namespace {

// Notes the host path for temp_remove_all. The path is copied before the slot is marked, as a stop
// signal may come in between and the handler reads each marked path. With no free slot, or a path
// too long, the result is -1: the file is still written but not removed on a stop.
int take_slot(const std::string& host) {
  for (int i = 0; i < kTempSlots; ++i) {
    if (cmd.temp_used[i] || host.size() >= PATH_MAX) continue;
    memcpy(cmd.temp_pending[i], host.c_str(), host.size() + 1);
    cmd.temp_used[i] = 1;
    return i;
  }
  return -1;
}

void free_slot(int slot) {
  if (slot >= 0) cmd.temp_used[slot] = 0;
}

}  // namespace

int temp_create(const char* target, TempFile* t, const char* source) {
  t->handle = -1;
  t->slot = -1;
  snprintf(t->target, sizeof t->target, "%s", target);
  char dir[kPathMax + 16], name[kPathMax + 16];
  split_path(target, dir, sizeof dir, name, sizeof name);
  const unsigned base = static_cast<unsigned>(getpid()) % 100000u;
  int err = DOS_EACCES;
  for (unsigned i = 0; i < 64; ++i) {
    // With process id 12345 the first name is VK12345.$00 and the second VK20264.$01 (12345 +
    // 7919).
    snprintf(t->temp, sizeof t->temp, "%sVK%05u.$%02u", dir, (base + i * 7919u) % 100000u, i);
    err = dos_create_temp_for(t->temp, target, source, 0, &t->handle);
    if (err != DOS_EEXIST) break;  // only a name in use is worth another try
  }
  if (err != DOS_OK) {
    t->handle = -1;
    return err == DOS_EEXIST ? DOS_EACCES : err;
  }
  char host[PATH_MAX];
  if (dos_host_path(t->temp, host, sizeof host)) t->slot = take_slot(host);
  return DOS_OK;
}

int temp_commit(TempFile* t, const char* name_of) {
  int err = t->handle >= 0 ? dos_close(t->handle) : DOS_OK;
  // Cleared even when the close failed, so that temp_discard does not close the handle a second
  // time.
  t->handle = -1;
  // One rename puts the whole new file in place of the old one.
  if (!err) err = dos_replace(t->temp, t->target, name_of);
  if (err) {
    temp_discard(t);
    return err;
  }
  // Given up only after the rename: until then a stop must still find the new file in the list.
  free_slot(t->slot);
  t->slot = -1;
  return DOS_OK;
}

void temp_discard(TempFile* t) {
  if (t->handle >= 0) dos_close(t->handle);
  t->handle = -1;
  // Deleted while its slot is still marked, so a stop in between leaves nothing behind.
  dos_delete(t->temp);
  free_slot(t->slot);
  t->slot = -1;
}

void temp_remove_all() {
  for (int i = 0; i < kTempSlots; ++i)
    if (cmd.temp_used[i]) unlink(cmd.temp_pending[i]);
}
