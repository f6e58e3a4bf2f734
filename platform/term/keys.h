// The key decoder: turns the bytes a terminal sends for its keys into the
// BIOS (scan code, character) pairs of a PC keyboard. It does no I/O: it is
// given the bytes read so far and the time the first of them arrived, and
// says what they begin with.
#pragma once
#include <cstdint>

constexpr long long kNsPerMs = 1'000'000;

// One key sequence the terminal's description names.
struct KeySeq {
  char seq[24];
  uint16_t key;
};

// The terminfo names of the key strings the decoder takes from the
// terminal's description, in the order key_decoder_load reads them.
constexpr int kKeyCapCount = 33;
extern const char* const kKeyCapNames[kKeyCapCount];

struct KeyDecoder {
  // Non-ASCII bytes are UTF-8 (else Latin-1).
  bool utf8 = false;
  // How long an Esc waits for the rest of a sequence.
  long long esc_delay_ns = 25 * kNsPerMs;
  // The sequences of the terminal's description.
  KeySeq seqs[48];
  int seq_count = 0;
};

// Takes the terminal's key strings, strings[i] for kKeyCapNames[i]
// (nullptr where it has none). Strings that do not start with Esc or do not
// fit are left out.
void key_decoder_load(KeyDecoder* d, const char* const* strings);

enum class KeyStatus {
  key,        // the bytes begin with a key: `key`, `used` bytes long
  dropped,    // they begin with `used` bytes of something that is no PC key
  need_more,  // they may begin a longer sequence: wait for more bytes
};

struct KeyParse {
  KeyStatus status = KeyStatus::need_more;
  uint16_t key = 0;  // the BIOS pair (status key)
  int used = 0;      // bytes taken (status key or dropped)
  // need_more: the time after which the bytes count as they stand, 0 when
  // only more bytes can decide.
  long long wait_until = 0;
  // The bytes were taken as they stand because the wait for more is over
  // (a part of a sequence as Esc, a part of a character): bytes that are
  // already waiting would have been read another way.
  bool by_delay = false;
};

// Decodes the first key of the len bytes at b, the last of which arrived at
// last_ns; now_ns is the time now (both on one monotonic clock). The waits
// run from the last byte: a sequence still arriving is not cut short.
KeyParse decode_key(const KeyDecoder& d, const unsigned char* b, int len, long long last_ns, long long now_ns);

// Bytes read from the terminal and not yet decoded, with the time each
// arrived.
constexpr int kKeyInputSize = 256;
struct KeyInput {
  unsigned char bytes[kKeyInputSize];
  long long arrived[kKeyInputSize];
  int len = 0;
};

// Where more bytes come from: those already waiting on the terminal, read
// without waiting. read puts up to cap of them at buf and returns how many
// (0 when none are waiting).
struct WaitingBytes {
  int (*read)(void* ctx, unsigned char* buf, int cap);
  void* ctx;
};

// Takes up to n bytes that arrived at now_ns, as many as there is room for;
// returns how many were taken.
int key_input_add(KeyInput* in, const unsigned char* b, int n, long long now_ns);

// The next key of the bytes read: returns 1 with the BIOS pair in *key, or 0
// when more bytes are needed, with *wait_until the time after which the
// bytes count as they stand (0 when only more bytes can decide). Bytes that
// are no PC key are dropped on the way. Before a part of a sequence at the
// end of the bytes is given up, the bytes already waiting are read: a
// program busy with earlier keys does not split the later ones.
int key_input_next(KeyInput* in, const KeyDecoder& d, long long now_ns, WaitingBytes waiting, uint16_t* key,
                   long long* wait_until);
