// A small program over the layer for the end-to-end test of EXEC: it shows
// a screen, and on R runs its command line through COMSPEC ("/c" and the
// line), then shows the result word; on F it gives the process over to the
// interpreter (the F3 form); Q ends it. It is built beside command.com, so
// COMSPEC names the project's interpreter.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/platform.h"

namespace {

void put_str(int row, const char* s) {
  uint8_t* v = bios_video_memory();
  for (int col = 0; col < 80; ++col) {
    v[2 * (row * 80 + col)] = static_cast<uint8_t>(*s ? *s++ : ' ');
    v[2 * (row * 80 + col) + 1] = 0x1F;
  }
}

std::string comspec() {
  for (const char* v = dos_environment(); *v; v += strlen(v) + 1)
    if (!strncmp(v, "COMSPEC=", 8)) return v + 8;
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: exec_probe COMMAND-LINE\n");
    return 2;
  }
  if (platform_init_drives() != 0 || platform_start_terminal() != 0) return 1;
  const std::string tail = std::string("/c ") + argv[1];
  const std::string shell = comspec();
  char line[80];
  snprintf(line, sizeof line, "EXEC PROBE %s", shell.c_str());
  put_str(0, line);
  for (;;) {
    const uint8_t key = static_cast<uint8_t>(bios_read_key() & 0xFF);
    if (key == 'q') break;
    if (key == 'r') {
      int code = -1;
      const int err = dos_exec(shell.c_str(), tail.c_str(), &code);
      snprintf(line, sizeof line, "RESULT %d ERROR %d", code, err);
      put_str(2, line);
    }
    if (key == 'f') {
      const int err = dos_exec_replace(shell.c_str(), tail.c_str());
      snprintf(line, sizeof line, "REPLACE FAILED %d", err);
      put_str(2, line);
    }
  }
  dos_exit(0);
}
