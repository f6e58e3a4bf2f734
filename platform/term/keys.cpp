// The key decoder (see keys.h): the terminal's own sequences first, then
// the sequences of xterm and its relatives, Alt by a leading Esc, and a lone
// Esc told from the start of a sequence by the time that passed.
#include "platform/term/keys.h"

#include <cstring>

#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/pc_state.h"

namespace {

// Key identities the sequences name, before modifiers.
enum KeyId : int {
  K_NONE, K_UP, K_DOWN, K_LEFT, K_RIGHT, K_HOME, K_END, K_PGUP, K_PGDN, K_INS, K_DEL,
  K_BACKTAB, K_ENTER, K_F1, K_F10 = K_F1 + 9,
};

constexpr int kModShift = 1, kModAlt = 2, kModCtrl = 4;

// The BIOS pair of a key with modifiers (xterm's modifier bits), 0 for a
// combination the PC keyboard's basic services do not report.
uint16_t pc_pair(int id, int mods) {
  const bool alt = mods & kModAlt, ctrl = mods & kModCtrl, shift = mods & kModShift;
  if (id >= K_F1 && id <= K_F10) {
    const int n = id - K_F1;
    if (alt) return static_cast<uint16_t>((0x68 + n) << 8);
    if (ctrl) return static_cast<uint16_t>((0x5E + n) << 8);
    if (shift) return static_cast<uint16_t>((0x54 + n) << 8);
    return static_cast<uint16_t>((0x3B + n) << 8);
  }
  if (id == K_BACKTAB) return 0x0F00;
  if (id == K_ENTER) return alt ? 0 : 0x1C0D;
  if (alt) return 0;
  struct Pair {
    uint8_t plain, ctrl;
  };
  static const Pair kPairs[] = {
      {0, 0},       {0x48, 0},    {0x50, 0},    {0x4B, 0x73}, {0x4D, 0x74}, {0x47, 0x77},
      {0x4F, 0x75}, {0x49, 0x84}, {0x51, 0x76}, {0x52, 0},    {0x53, 0},
  };
  if (id <= K_NONE || id > K_DEL) return 0;
  const uint8_t scan = ctrl ? kPairs[id].ctrl : kPairs[id].plain;
  return static_cast<uint16_t>(scan << 8);
}

// Alt with a character key.
uint16_t alt_pair(unsigned char c) {
  static const char kRows[] = "qwertyuiop\0\0\0\0asdfghjkl\0\0\0\0\0zxcvbnm";
  c = dos_lower(c);
  for (int i = 0; i < static_cast<int>(sizeof kRows) - 1; ++i)
    if (kRows[i] && kRows[i] == c) return static_cast<uint16_t>((0x10 + i) << 8);
  if (c >= '1' && c <= '9') return static_cast<uint16_t>((0x78 + c - '1') << 8);
  if (c == '0') return 0x8100;
  if (c == '-') return 0x8200;
  if (c == '=') return 0x8300;
  return 0;
}

uint16_t plain_pair(unsigned char c) {
  if (c == 0x7F || c == 0x08) return 0x0E08;  // the Backspace key
  return pc_key_for_ascii(c);
}

enum class Match { none, prefix, full };

// The sequences of the terminal's description.
Match match_terminfo(const KeyDecoder& d, const unsigned char* b, int len, int* used, uint16_t* key) {
  Match best = Match::none;
  int best_len = 0;
  for (int i = 0; i < d.seq_count; ++i) {
    const KeySeq& s = d.seqs[i];
    const int n = static_cast<int>(strlen(s.seq));
    if (len >= n) {
      if (memcmp(b, s.seq, static_cast<size_t>(n)) == 0 && n > best_len) {
        best = Match::full;
        best_len = n;
        *key = s.key;
      }
    } else if (best != Match::full && memcmp(b, s.seq, static_cast<size_t>(len)) == 0) {
      best = Match::prefix;
    }
  }
  *used = best_len;
  return best;
}

// The sequences of xterm and its relatives (VT100 cursor keys, the Linux
// console, rxvt), with xterm's modifier parameter.
// The key that a cursor or function key sequence ending in this letter
// stands for, in both the SS3 and the CSI form; K_NONE for other letters.
int final_letter_key(unsigned char c) {
  switch (c) {
    case 'A': return K_UP;
    case 'B': return K_DOWN;
    case 'C': return K_RIGHT;
    case 'D': return K_LEFT;
    case 'H': return K_HOME;
    case 'F': return K_END;
    case 'P': case 'Q': case 'R': case 'S': return K_F1 + (c - 'P');
    default: return K_NONE;
  }
}

// A number of a sequence with one more digit; a number too long for any
// key stops growing.
int with_digit(int value, unsigned char digit) {
  constexpr int kLongest = 100000;
  return value < kLongest ? value * 10 + (digit - '0') : value;
}

Match match_generic(const unsigned char* b, int len, int* used, uint16_t* key) {
  if (len < 2) return Match::prefix;
  *key = 0;
  if (b[1] == 'O') {  // SS3
    int i = 2, mod = 1;
    for (; i < len && b[i] >= '0' && b[i] <= '9'; ++i) mod = with_digit(i == 2 ? 0 : mod, b[i]);
    if (i >= len) return Match::prefix;
    *used = i + 1;
    const int mods = mod > 1 ? mod - 1 : 0;
    int id = final_letter_key(b[i]);
    switch (b[i]) {
      case 'M': id = K_ENTER; break;
      case 'a': *key = 0; return Match::full;  // rxvt Ctrl-Up
      case 'b': *key = 0; return Match::full;  // rxvt Ctrl-Down
      case 'c': *key = pc_pair(K_RIGHT, kModCtrl); return Match::full;
      case 'd': *key = pc_pair(K_LEFT, kModCtrl); return Match::full;
      default:
        if (id == K_NONE) return Match::full;
        break;
    }
    *key = pc_pair(id, mods);
    return Match::full;
  }
  if (b[1] != '[') return Match::none;
  if (len < 3) return Match::prefix;
  if (b[2] == '[') {  // the Linux console's F1-F5
    if (len < 4) return Match::prefix;
    *used = 4;
    if (b[3] >= 'A' && b[3] <= 'E') *key = pc_pair(K_F1 + (b[3] - 'A'), 0);
    return Match::full;
  }
  int params[4] = {0, 0, 0, 0};
  int count = 0, i = 2;
  bool digits = false;
  // A private marker (< = > ?) begins the reports and answers of the
  // terminal itself: SGR mouse reports, device attributes, mode reports.
  const bool marker = b[2] >= 0x3C && b[2] <= 0x3F;
  bool intermediate = false;
  for (; i < len; ++i) {
    const unsigned char c = b[i];
    if (c >= '0' && c <= '9') {
      if (count < 4) params[count] = with_digit(params[count], c);
      digits = true;
    } else if (c == ';') {
      ++count;
    } else if (c == '$' && !marker && digits) {
      break;  // rxvt's Shift form ends in $
    } else if (c >= 0x20 && c <= 0x2F) {
      intermediate = true;
    } else if (c >= 0x30 && c <= 0x3F) {
      // other parameter bytes: read past them
    } else {
      break;
    }
  }
  if (i >= len) return Match::prefix;
  if (digits || count) ++count;
  *used = i + 1;
  const unsigned char fin = b[i];
  // No key's sequence has a private marker or an intermediate byte.
  if (marker || intermediate) return Match::full;
  int mod = count >= 2 ? params[1] : 1;
  if (fin == '^') mod = 5;  // rxvt: Ctrl
  if (fin == '$') mod = 2;  // rxvt: Shift
  if (fin == '@') mod = 6;
  const int mods = mod > 1 ? mod - 1 : 0;
  int id = final_letter_key(fin);
  // A key ending in a letter has no parameter, or 1 and a modifier; other
  // numbers are the terminal's reports (a cursor position ends in R).
  if (id != K_NONE || fin == 'Z') {
    const bool key_form = count == 0 || (count == 1 && params[0] == 1) ||
                          (count == 2 && params[0] == 1 && params[1] >= 2 && params[1] <= 16);
    if (!key_form) return Match::full;
  }
  switch (fin) {
    case 'Z': id = K_BACKTAB; break;
    case '~': case '^': case '$': case '@':
      switch (params[0]) {
        case 1: case 7: id = K_HOME; break;
        case 2: id = K_INS; break;
        case 3: id = K_DEL; break;
        case 4: case 8: id = K_END; break;
        case 5: id = K_PGUP; break;
        case 6: id = K_PGDN; break;
        case 11: case 12: case 13: case 14: case 15: id = K_F1 + params[0] - 11; break;
        case 17: case 18: case 19: case 20: case 21: id = K_F1 + 5 + params[0] - 17; break;
        default: break;
      }
      break;
    case 'M':
      // A mouse report, never a key: with numbers (urxvt) it ends here; the
      // X10 form carries three more bytes.
      if (i > 2) return Match::full;
      if (len < i + 4) return Match::prefix;
      *used = i + 4;
      return Match::full;
    default: break;
  }
  *key = pc_pair(id, mods);
  return Match::full;
}

Match match_sequence(const KeyDecoder& d, const unsigned char* b, int len, int* used, uint16_t* key) {
  int tused = 0, gused = 0;
  uint16_t tkey = 0, gkey = 0;
  const Match t = match_terminfo(d, b, len, &tused, &tkey);
  if (t == Match::full) {
    *used = tused;
    *key = tkey;
    return t;
  }
  const Match g = match_generic(b, len, &gused, &gkey);
  if (g == Match::full) {
    *used = gused;
    *key = gkey;
    return g;
  }
  return (t == Match::prefix || g == Match::prefix) ? Match::prefix : Match::none;
}

// The Alt version of a key that came as Esc and a sequence.
uint16_t with_alt(uint16_t key) {
  const int scan = key >> 8;
  if ((key & 0xFF) == 0 && scan >= 0x3B && scan <= 0x44) return static_cast<uint16_t>((scan - 0x3B + 0x68) << 8);
  if ((key & 0xFF) == 0 && scan >= 0x68 && scan <= 0x71) return key;
  return 0;
}


// Key strings of the terminal's description with the keys they give, in
// the order of kKeyCapNames.
struct KeyCap {
  int id;
  int mods;
};
constexpr KeyCap kKeyCaps[kKeyCapCount] = {
    {K_UP, 0},          {K_DOWN, 0},        {K_LEFT, 0},        {K_RIGHT, 0},       {K_HOME, 0},
    {K_END, 0},         {K_PGUP, 0},        {K_PGDN, 0},        {K_INS, 0},         {K_DEL, 0},
    {K_BACKTAB, 0},     {K_LEFT, kModCtrl}, {K_RIGHT, kModCtrl}, {K_F1, 0},         {K_F1 + 1, 0},
    {K_F1 + 2, 0},      {K_F1 + 3, 0},      {K_F1 + 4, 0},      {K_F1 + 5, 0},      {K_F1 + 6, 0},
    {K_F1 + 7, 0},      {K_F1 + 8, 0},      {K_F1 + 9, 0},      {K_F1, kModAlt},    {K_F1 + 1, kModAlt},
    {K_F1 + 2, kModAlt}, {K_F1 + 3, kModAlt}, {K_F1 + 4, kModAlt}, {K_F1 + 5, kModAlt}, {K_F1 + 6, kModAlt},
    {K_F1 + 7, kModAlt}, {K_F1 + 8, kModAlt}, {K_F1 + 9, kModAlt},
};

// How long the rest of a UTF-8 character may take to arrive.
constexpr long long kUtf8Wait = 50 * kNsPerMs;

KeyParse key_of(uint16_t key, int used) {
  KeyParse p;
  p.status = key ? KeyStatus::key : KeyStatus::dropped;
  p.key = key;
  p.used = used;
  return p;
}

KeyParse wait_till(long long until) {
  KeyParse p;
  p.wait_until = until;
  return p;
}

// Bytes taken as they stand once the wait for more was over.
KeyParse after_delay(KeyParse p) {
  p.by_delay = true;
  return p;
}

}  // namespace

const char* const kKeyCapNames[kKeyCapCount] = {
    "kcuu1", "kcud1", "kcub1", "kcuf1", "khome", "kend",  "kpp",   "knp",   "kich1", "kdch1", "kcbt",
    "kLFT5", "kRIT5", "kf1",   "kf2",   "kf3",   "kf4",   "kf5",   "kf6",   "kf7",   "kf8",   "kf9",
    "kf10",  "kf49",  "kf50",  "kf51",  "kf52",  "kf53",  "kf54",  "kf55",  "kf56",  "kf57",  "kf58",
};

void key_decoder_load(KeyDecoder* d, const char* const* strings) {
  d->seq_count = 0;
  for (int i = 0; i < kKeyCapCount; ++i) {
    const char* s = strings[i];
    if (!s || s[0] != 0x1B) continue;
    if (strlen(s) >= sizeof d->seqs[0].seq) continue;
    if (d->seq_count >= static_cast<int>(sizeof d->seqs / sizeof d->seqs[0])) break;
    KeySeq& k = d->seqs[d->seq_count++];
    memcpy(k.seq, s, strlen(s) + 1);
    k.key = pc_pair(kKeyCaps[i].id, kKeyCaps[i].mods);
  }
}

KeyParse decode_key(const KeyDecoder& d, const unsigned char* b, int len, long long last, long long now) {
  if (len <= 0) return KeyParse{};
  if (b[0] != 0x1B) {
    if (b[0] < 0x80) return key_of(plain_pair(b[0]), 1);  // never 0: every ASCII byte is a key
    // A non-ASCII character: UTF-8 in a UTF-8 locale, else Latin-1.
    uint32_t cp = b[0];
    int n = 1;
    bool cut_short = false;
    if (d.utf8) {
      n = b[0] >= 0xF0 ? 4 : b[0] >= 0xE0 ? 3 : b[0] >= 0xC0 ? 2 : 1;
      if (len < n) {
        if (now - last < kUtf8Wait) return wait_till(last + kUtf8Wait);
        n = len;
        cut_short = true;
      }
      cp = n == 1 ? 0 : (b[0] & (0x7F >> n));
      for (int i = 1; i < n; ++i) cp = (cp << 6) | (b[i] & 0x3F);
    }
    const KeyParse p = key_of(cp437_from_unicode(cp), n);
    return cut_short ? after_delay(p) : p;
  }
  // Esc: alone, Alt with a key, or the start of a key's sequence.
  const bool timed_out = now - last >= d.esc_delay_ns;
  if (len == 1) {
    if (!timed_out) return wait_till(last + d.esc_delay_ns);
    return after_delay(key_of(0x011B, 1));
  }
  int used = 0;
  uint16_t k = 0;
  Match m = match_sequence(d, b, len, &used, &k);
  if (m == Match::full) return key_of(k, used);
  if (m == Match::none && b[1] == 0x1B && len == 2 && !timed_out) {
    return wait_till(last + d.esc_delay_ns);  // Esc and a key's sequence may follow
  }
  if (m == Match::none && b[1] == 0x1B && len > 2) {
    m = match_sequence(d, b + 1, len - 1, &used, &k);
    if (m == Match::full) return key_of(with_alt(k), used + 1);
  }
  if (m == Match::prefix && !timed_out) return wait_till(last + d.esc_delay_ns);
  if (m == Match::none && b[1] != 0x1B && b[1] >= 0x20 && b[1] < 0x7F) return key_of(alt_pair(b[1]), 2);
  // Esc followed by something that is not a key of its own: the Esc key;
  // when that something was the start of a sequence (or a second Esc) that
  // never went on, only the delay decided.
  const KeyParse esc = key_of(0x011B, 1);
  return m == Match::prefix || (b[1] == 0x1B && len == 2) ? after_delay(esc) : esc;
}

int key_input_add(KeyInput* in, const unsigned char* b, int n, long long now_ns) {
  const int room = kKeyInputSize - in->len;
  const int take = n < 0 ? 0 : n < room ? n : room;
  for (int i = 0; i < take; ++i) {
    in->bytes[in->len + i] = b[i];
    in->arrived[in->len + i] = now_ns;
  }
  in->len += take;
  return take;
}

namespace {

void key_input_consume(KeyInput* in, int n) {
  memmove(in->bytes, in->bytes + n, static_cast<size_t>(in->len - n));
  memmove(in->arrived, in->arrived + n, sizeof(long long) * static_cast<size_t>(in->len - n));
  in->len -= n;
}

}  // namespace

int key_input_next(KeyInput* in, const KeyDecoder& d, long long now_ns, WaitingBytes waiting, uint16_t* key,
                   long long* wait_until) {
  *wait_until = 0;
  while (in->len > 0) {
    const KeyParse p = decode_key(d, in->bytes, in->len, in->arrived[in->len - 1], now_ns);
    if (p.by_delay && waiting.read) {
      const int n = waiting.read(waiting.ctx, in->bytes + in->len, kKeyInputSize - in->len);
      if (n > 0) {
        for (int i = 0; i < n; ++i) in->arrived[in->len + i] = now_ns;
        in->len += n;
        continue;  // decoded again with the bytes that were waiting
      }
    }
    if (p.status == KeyStatus::need_more) {
      *wait_until = p.wait_until;
      return 0;
    }
    key_input_consume(in, p.used);
    if (p.status == KeyStatus::key) {
      *key = p.key;
      return 1;
    }
  }
  return 0;
}
