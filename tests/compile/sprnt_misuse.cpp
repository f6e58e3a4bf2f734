// Calls of sprnt that must not compile. The misuse tests build this file
// once for each case (SPRNT_MISUSE set to its number) and expect the
// compiler to refuse it for the reason the case names; built without a case
// it must compile, which shows the file is sound apart from its faults.
#include "dos/sprnt.h"

char* sprnt_misuse(char* out, long long big, const char* text, int word) {
#if SPRNT_MISUSE == 1
  // A 64-bit value for a word conversion.
  return sprnt(out, 8, "%d", big);
#elif SPRNT_MISUSE == 2
  // A text for a number.
  return sprnt(out, 8, "%d", text);
#elif SPRNT_MISUSE == 3
  // An argument missing.
  return sprnt(out, 8, "%s %s", text);
#elif SPRNT_MISUSE == 4
  // A conversion the builder does not know.
  return sprnt(out, 8, "%f", word);
#elif SPRNT_MISUSE == 5
  // A type the builder takes for no conversion.
  return sprnt(out, 8, "%D", 1.5);
#elif SPRNT_MISUSE == 6
  // A format known only at run time, not marked as such.
  return sprnt(out, 8, text, word);
#else
  return sprnt(out, 8, "%D %s %d", big, text, word);
#endif
}
