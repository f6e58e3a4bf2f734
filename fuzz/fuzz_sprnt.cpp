// Feeds arbitrary formats and argument values to sprnt with a small target:
// the text must stay inside the target and end in a NUL.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/headless.h"
#include "dos/sprnt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Byte 0: capacity 1 to 64; then eight 8-byte argument values; the rest is
  // the format.
  if (size < 1) return 0;
  size_t cap = 1 + data[0] % 64;
  ++data;
  --size;
  static const std::string long_text(120, 'L');
  static const char* const texts[] = {"", "A", "NAME.EXT", nullptr, long_text.c_str()};
  SprntArg args[8];
  for (int i = 0; i < 8; ++i) {
    uint64_t v = 0;
    if (size >= 8) {
      std::memcpy(&v, data, 8);
      data += 8;
      size -= 8;
    }
    args[i].value = static_cast<long long>(v);
    args[i].text = texts[v % (sizeof texts / sizeof texts[0])];
  }
  std::string fmt(reinterpret_cast<const char*>(data), size);
  char* tgt = static_cast<char*>(std::malloc(cap));
  char* result = sprnt_args(tgt, cap, fmt.c_str(), args, 8);
  if (result != tgt || std::strlen(tgt) >= cap) std::abort();
  std::free(tgt);
  headless_take_stdout();  // complaints would pile up otherwise
  return 0;
}
