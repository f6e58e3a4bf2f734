// Fuzzes the terminal's key decoder: any bytes, decoded as they would arrive,
// with the terminal's own key strings and without. Every result must take
// bytes that are there, a key must be a key, and once the Esc delay is over
// every byte must be taken.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "platform/term/keys.h"

namespace {

constexpr long long kStart = 1'000'000'000;
// Longer than any wait of the decoder (the Esc delay, the rest of a UTF-8
// character).
constexpr long long kLongAfter = 10'000 * kNsPerMs;

// Key strings a terminal's description might give, some of them unlike
// xterm's.
KeyDecoder with_description() {
  const char* strings[kKeyCapCount] = {};
  strings[0] = "\x1b[A";
  strings[1] = "\x1bOB";
  strings[4] = "\x1b[1~";
  strings[13] = "\x1b[[A";
  strings[14] = "\x1b[OQ";
  strings[23] = "\x1b[1;3P";
  strings[24] = "\x1b\x1b[12~";
  KeyDecoder d;
  key_decoder_load(&d, strings);
  return d;
}

// Decodes len bytes that arrived at `first`, at time now; returns how many
// were taken, checking each result.
int take(const KeyDecoder& d, const unsigned char* b, int len, long long first, long long now) {
  int taken = 0;
  while (taken < len) {
    const KeyParse p = decode_key(d, b + taken, len - taken, first, now);
    if (p.status == KeyStatus::need_more) {
      if (p.used != 0) abort();
      if (p.wait_until != 0 && p.wait_until <= first) abort();
      if (now - first >= kLongAfter) abort();  // nothing waits that long
      break;
    }
    if (p.used < 1 || p.used > len - taken) abort();
    if (p.status == KeyStatus::key && p.key == 0) abort();
    if (p.status == KeyStatus::dropped && p.key != 0) abort();
    taken += p.used;
  }
  return taken;
}

// What terminals send of their own accord or in answer to a query: each
// must be taken whole as one ignored key, whatever follows it.
const char* const kReports[] = {
    "\x1b[<0;30;10M", "\x1b[<64;1;1m", "\x1b[32;30;10M", "\x1b[M #!", "\x1b[I",
    "\x1b[O",         "\x1b[200~",     "\x1b[201~",      "\x1b[12;40R", "\x1b[?1;2c",
    "\x1b[>0;95;0c",  "\x1b[?2004;1$y", "\x1b[0n",       "\x1b[8;25;80t", "\x1b[1;1R",
};

// A report with the input's bytes behind it, decoded at once and after the
// Esc delay: the report alone is dropped, and the bytes behind it are
// decoded on their own.
void check_report(const KeyDecoder& d, int which, const unsigned char* bytes, int len) {
  const char* report = kReports[which];
  const int n = static_cast<int>(strlen(report));
  unsigned char buf[300];
  memcpy(buf, report, static_cast<size_t>(n));
  const int rest = len < static_cast<int>(sizeof buf) - n ? len : static_cast<int>(sizeof buf) - n;
  memcpy(buf + n, bytes, static_cast<size_t>(rest));
  for (const long long now : {kStart, kStart + kLongAfter}) {
    const KeyParse p = decode_key(d, buf, n + rest, kStart, now);
    if (p.status != KeyStatus::dropped || p.used != n) abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The first byte chooses the decoder, the second how the rest arrives in
  // pieces.
  KeyDecoder d = (data[0] & 1) ? with_description() : KeyDecoder{};
  d.utf8 = data[0] & 2;
  d.esc_delay_ns = (data[0] >> 2) * kNsPerMs;
  const int piece = 1 + data[1] % 16;
  const unsigned char* bytes = data + 2;
  const int len = static_cast<int>(size - 2 > 256 ? 256 : size - 2);
  // The high half of the second byte puts a report in front, for the
  // decoder that knows no description (a description's own strings may
  // begin like a report).
  const int report = data[1] >> 4;
  if (report > 0 && report <= static_cast<int>(sizeof kReports / sizeof kReports[0])) {
    KeyDecoder plain;
    plain.utf8 = d.utf8;
    plain.esc_delay_ns = d.esc_delay_ns;
    check_report(plain, report - 1, bytes, len);
  }

  unsigned char buf[256];
  int have = 0, arrived = 0;
  long long first = kStart;
  while (arrived < len || have > 0) {
    const int more = len - arrived < piece ? len - arrived : piece;
    memcpy(buf + have, bytes + arrived, static_cast<size_t>(more));
    have += more;
    arrived += more;
    // Decoded at once; then, when nothing more comes, after a long time.
    const long long now = arrived < len ? first : first + kLongAfter;
    const int taken = take(d, buf, have, first, now);
    memmove(buf, buf + taken, static_cast<size_t>(have - taken));
    have -= taken;
    if (arrived >= len && have > 0) {
      if (take(d, buf, have, first, first + kLongAfter) != have) abort();
      have = 0;
    }
  }
  return 0;
}
