// A small driver of the DOS attribute services for the test against
// another program's encoding of user.DOSATTRIB. It maps drive C: to a host
// directory and, for each file named, reads or sets its DOS attribute:
//   attr_probe DIR get NAME...       prints "NAME HEX" per file
//   attr_probe DIR set HEX NAME...   sets the attribute, prints nothing
//   attr_probe DIR del NAME...       deletes the file, prints nothing
// It ends with 1 on the first DOS error, printing the name and the code.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "platform/dos.h"
#include "platform/headless.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  if (argc < 4 || (strcmp(argv[2], "get") != 0 && strcmp(argv[2], "set") != 0 &&
                    strcmp(argv[2], "del") != 0)) {
    fprintf(stderr, "usage: attr_probe DIR get|del NAME... | attr_probe DIR set HEX NAME...\n");
    return 2;
  }
  const bool set = strcmp(argv[2], "set") == 0;
  const bool del = strcmp(argv[2], "del") == 0;
  if (set && argc < 5) return 2;
  setenv("VELK_DRIVES", (std::string("C=") + argv[1]).c_str(), 1);
  platform_start_headless();
  if (platform_init_drives() != 0) return 2;
  const uint8_t want = set ? static_cast<uint8_t>(strtoul(argv[3], nullptr, 16)) : 0;
  for (int i = set ? 4 : 3; i < argc; ++i) {
    const std::string path = std::string("C:\\") + argv[i];
    uint8_t attr = 0;
    const int err = set   ? dos_set_attr(path.c_str(), want)
                    : del ? dos_delete(path.c_str())
                          : dos_get_attr(path.c_str(), &attr);
    if (err) {
      printf("%s error %d\n", argv[i], err);
      return 1;
    }
    if (!set && !del) printf("%s %02x\n", argv[i], attr);
  }
  return 0;
}
