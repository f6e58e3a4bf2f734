// Feeds arbitrary text to tidy_path and join_path: the result stays within
// the path limit, holds no blank and no doubled backslash, keeps no trailing
// blank, period or backslash behind its first three characters, and a
// second tidying changes nothing.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dos/dos_services.h"
#include "tables/tables.h"
#include "dos/dos_state.h"

namespace {

void check_tidy(const char* path) {
  size_t len = std::strlen(path);
  if (len > static_cast<size_t>(kMaxPathLen)) std::abort();
  for (size_t i = 0; i < len; ++i) {
    if (path[i] == ' ') std::abort();
    if (path[i] == '\\' && path[i + 1] == '\\') std::abort();
  }
  if (len > 3 && std::strchr(" .\\", path[len - 1])) std::abort();
  std::string again(path);
  tidy_path(again.data());
  if (again != path) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  text = text.substr(0, std::strlen(text.c_str()));  // up to the first NUL
  std::string path = text;
  tidy_path(path.data());
  path.resize(std::strlen(path.c_str()));
  check_tidy(path.c_str());

  // The same text as a directory with name and extension fields cut from
  // its tail; the fields need no terminating NUL.
  if (text.size() >= 11) {
    char name[8], ext[3];
    std::memcpy(name, text.data() + text.size() - 11, 8);
    std::memcpy(ext, text.data() + text.size() - 3, 3);
    std::string dir = text.substr(0, text.size() - 11);
    const char* joined = join_path(dir.c_str(), name, ext);
    if (joined != dos.joined_path) std::abort();
    check_tidy(joined);
  }
  return 0;
}
