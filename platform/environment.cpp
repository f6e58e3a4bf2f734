// The program's environment block: the host environment, with PATH given in
// DOS form (each host PATH directory that lies inside a mapped drive becomes
// its DOS path; the others are left out).
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/dos.h"
#include "platform/platform.h"
#include "platform/platform_state.h"

extern char** environ;

namespace {

std::string dos_path_list(const char* host_list) {
  std::string out;
  const char* p = host_list;
  while (*p) {
    const char* end = std::strchr(p, ':');
    size_t len = end ? static_cast<size_t>(end - p) : std::strlen(p);
    std::string dir(p, len);
    char dos[128];
    if (!dir.empty() && platform_dos_path(dir.c_str(), dos, sizeof dos)) {
      if (!out.empty()) out += ';';
      out += dos;
    }
    p += len;
    if (*p == ':') ++p;
  }
  return out;
}

void build_block() {
  pc.env_block.clear();
  bool have_path = false;
  for (char** e = environ; e && *e; ++e) {
    if (std::strncmp(*e, "PATH=", 5) == 0) {
      pc.env_block += "PATH=" + dos_path_list(*e + 5);
      have_path = true;
    } else {
      pc.env_block += *e;
    }
    pc.env_block += '\0';
  }
  // No COMSPEC from the host: the project's own interpreter, as DOS names
  // its shell at boot.
  if (!getenv("COMSPEC")) {
    char comspec[kComspecMax + 1];
    if (platform_interpreter_dos_path(comspec, sizeof comspec)) {
      pc.env_block += "COMSPEC=";
      pc.env_block += comspec;
      pc.env_block += '\0';
    }
  }
  if (!have_path) {
    pc.env_block += "PATH=";
    pc.env_block += '\0';
  }
  pc.env_block += '\0';
}

}  // namespace

// Built anew at every call, so that it follows the drive map; the text stays
// valid until the next call.
const char* dos_environment() {
  build_block();
  return pc.env_block.data();
}
