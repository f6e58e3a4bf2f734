// Feeds arbitrary typed targets to resolve_target over a temporary drive C:
// (with a few directories and a file), a drive D: that is not ready and
// unmapped letters. The result is one of the three codes, the output stays a
// tidy full path within the limit, an existing directory is reported only
// for a directory, the drives stay where they stood and the path pool does
// not grow.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "dos/dos_services.h"
#include "screen/layout.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "tables/drives.h"
#include "tables/tables.h"
#include "tables/tables_state.h"
#include "dos/dos_state.h"

namespace {

std::string host_root;
char* pool_mark = nullptr;

bool host_is_dir(const char* dos_path) {
  char host[4096];
  if (!dos_host_path(dos_path, host, sizeof host)) return false;
  struct stat st;
  return stat(host, &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string tmpl = (std::filesystem::temp_directory_path() / "velk-fuzz-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) abort();
  host_root = tmpl;
  std::filesystem::create_directories(host_root + "/sub/deep");
  std::filesystem::create_directories(host_root + "/Long Name Dir");
  FILE* f = std::fopen((host_root + "/sub/file.txt").c_str(), "w");
  if (f) std::fclose(f);
  const std::string drives = "C=" + host_root + ",D=" + host_root + "/not-there";
  setenv("VELK_DRIVES", drives.c_str(), 1);
  if (chdir((host_root + "/sub").c_str()) != 0) abort();
  platform_start_headless();
  if (platform_init_drives() != 0) abort();
  allocate_tables();
  allocate_slots();
  install_critical_hook();
  dos.cur_drive = 3;
  dos.cur_drive_text[0] = 'C';
  dos.cur_drive_text[1] = ':';
  if (read_drive_info(3) != DriveRead::kRead) abort();
  pool_mark = tables.pool_next;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  text.resize(std::strlen(text.c_str()));
  // A drive error would wait for a key to close its popup: keep one queued.
  if (headless_keys_left() == 0) {
    headless_push_pause();
    headless_push_key(0x1C, 0x0D);
  }
  char out[kMaxPathLen + 1];
  std::memset(out, 'Z', sizeof out);
  out[sizeof out - 1] = '\0';
  const Resolved r = resolve_target(text.c_str(), out);
  if (r != Resolved::kDirectory && r != Resolved::kRefused && r != Resolved::kNotDirectory) abort();
  if (r != Resolved::kRefused) {
    size_t len = std::strlen(out);
    if (len < 3 || len > static_cast<size_t>(kMaxPathLen) || out[1] != ':') abort();
    std::string again(out);
    tidy_path(again.data());
    if (again != out) abort();
    // Checked on the host where the path names its directories plainly.
    if (r == Resolved::kDirectory && !std::strstr(out, "\\.") && !host_is_dir(out)) abort();
  }
  char cwd[64] = "?";
  if (dos_get_cwd(3, cwd) != DOS_OK || std::strcmp(cwd, "SUB") != 0) abort();
  if (tables.pool_next != pool_mark) abort();
  dos.drive_error = kNoDriveError;
  return 0;
}
