// The character devices DOS names in every directory: which name is one,
// and reading and writing the two that are there (NUL and CON).
#include <errno.h>
#include <string.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

#include "platform/dos_internal.h"
#include "platform/host.h"

namespace {

struct DeviceName {
  const char* name;
  int device;
};
constexpr DeviceName kDevices[] = {
    {"NUL", DOS_DEV_NUL},   {"CON", DOS_DEV_CON},   {"PRN", DOS_DEV_PRN},
    {"AUX", DOS_DEV_AUX},   {"LPT1", DOS_DEV_LPT1}, {"LPT2", DOS_DEV_LPT2},
    {"LPT3", DOS_DEV_LPT3}, {"COM1", DOS_DEV_COM1}, {"COM2", DOS_DEV_COM2},
    {"COM3", DOS_DEV_COM3}, {"COM4", DOS_DEV_COM4},
};

// The terminal's suspend character off while CON is read, so that Ctrl-Z
// arrives as the byte that ends console input, as on DOS; Ctrl-C still
// interrupts.
struct ConsoleInput {
  bool changed = false;
  struct termios saved;
  explicit ConsoleInput(int fd) {
    if (!isatty(fd) || tcgetattr(fd, &saved) != 0) return;
    struct termios t = saved;
    t.c_cc[VSUSP] = _POSIX_VDISABLE;
    changed = tcsetattr(fd, TCSANOW, &t) == 0;
  }
  ~ConsoleInput() {
    if (changed) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  }
  ConsoleInput(const ConsoleInput&) = delete;
  ConsoleInput& operator=(const ConsoleInput&) = delete;
};

}  // namespace

int dos_device_of(const char* path) {
  // The last component: after the drive and the last separator.
  const char* name = path;
  if (name[0] && name[1] == ':') name += 2;
  for (const char* p = name; *p; ++p)
    if (*p == '\\' || *p == '/') name = p + 1;
  size_t n = strlen(name);
  while (n && name[n - 1] == ' ') --n;
  if (n && name[n - 1] == ':') --n;  // "NUL:" and "NUL" alike
  size_t base = 0;
  while (base < n && name[base] != '.') ++base;
  for (const DeviceName& d : kDevices) {
    if (strlen(d.name) != base) continue;
    size_t i = 0;
    while (i < base && dos_upper(name[i]) == d.name[i]) ++i;
    if (i == base) return d.device;
  }
  return DOS_DEV_NONE;
}

int device_resolve(const char* path, DosPath* r) {
  // The directory part as given, then the device's plain name, so that a
  // closing colon or blank does not count against the path.
  const char* name = path;
  if (name[0] && name[1] == ':') name += 2;
  for (const char* p = name; *p; ++p)
    if (*p == '\\' || *p == '/') name = p + 1;
  std::string plain(path, static_cast<size_t>(name - path));
  plain += dos_device_name(dos_device_of(path));
  int err = dos_resolve(plain.c_str(), r, true);
  return err == DOS_ENOFILE ? DOS_ENOPATH : err;
}

const char* dos_device_name(int device) {
  for (const DeviceName& d : kDevices)
    if (d.device == device) return d.name;
  return "";
}

bool dos_device_is_printer(int device) {
  return device == DOS_DEV_PRN || (device >= DOS_DEV_LPT1 && device <= DOS_DEV_LPT3);
}

int device_read(OpenFile* f, void* buf, uint32_t count, uint32_t* done) {
  *done = 0;
  if (f->device != DOS_DEV_CON || count == 0) return DOS_OK;  // NUL reads empty
  ConsoleInput console(STDIN_FILENO);
  // One line as the terminal gives it; an interrupted read ends the input.
  ssize_t n = host_read(STDIN_FILENO, buf, count);
  if (n < 0 && errno == EINTR) return DOS_OK;
  if (n < 0) return dos_fail(errno, f->drive, ErrAt::last);
  *done = static_cast<uint32_t>(n);
  return DOS_OK;
}

int device_write(OpenFile* f, const void* buf, uint32_t count, uint32_t* done) {
  *done = 0;
  if (f->device != DOS_DEV_CON) {
    *done = count;  // NUL swallows everything
    return DOS_OK;
  }
  const char* p = static_cast<const char*>(buf);
  while (*done < count) {
    ssize_t n = host_write(STDOUT_FILENO, p + *done, count - *done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return dos_fail(n < 0 ? errno : EIO, f->drive, ErrAt::last);
    *done += static_cast<uint32_t>(n);
  }
  return DOS_OK;
}

void device_find_entry(int device, DosFindData* dta) {
  memset(dta->reserved, 0, sizeof dta->reserved);
  dta->reserved[5] = 0xFF;  // no search slot: find next finds no more
  dta->attr = 0;
  dos_pack_time(time(nullptr), &dta->date, &dta->time);
  dta->size = 0;
  snprintf(dta->name, sizeof dta->name, "%s", dos_device_name(device));
}
