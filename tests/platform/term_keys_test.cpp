// The terminal's key decoder: byte sequences of xterm, tmux, screen, rxvt
// and the Linux console to the BIOS pairs of a PC keyboard, Alt by a leading
// Esc, and a lone Esc told from the start of a sequence by the time given.
// Times are made up (nanoseconds on one clock): nothing here waits.
#include "platform/term/keys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/term/caps.h"

namespace {

constexpr long long kT0 = 1'000'000'000;  // when the first byte arrived
constexpr uint16_t kEscKey = 0x011B;

KeyParse decode(const KeyDecoder& d, const std::string& bytes, long long now = kT0) {
  return decode_key(d, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()), kT0,
                    now);
}

struct KeyCase {
  const char* bytes;
  uint16_t key;  // 0: the bytes are dropped
  int used;
  const char* what;
};

// Sequences known without any terminal description, all the bytes there at
// once (as a terminal sends them).
const KeyCase kWithoutDescription[] = {
    {"a", 0x1E61, 1, "a letter"},
    {"Z", 0x2C5A, 1, "a capital"},
    {"\r", 0x1C0D, 1, "Enter"},
    {"\t", 0x0F09, 1, "Tab"},
    {"\x7f", 0x0E08, 1, "Backspace as DEL"},
    {"\x08", 0x0E08, 1, "Backspace as BS"},
    {"\x03", 0x2E03, 1, "Ctrl-C in raw mode"},
    {"ab", 0x1E61, 1, "one key at a time"},
    // xterm, normal and application cursor keys
    {"\x1b[A", 0x4800, 3, "xterm Up"},
    {"\x1b[B", 0x5000, 3, "xterm Down"},
    {"\x1b[C", 0x4D00, 3, "xterm Right"},
    {"\x1b[D", 0x4B00, 3, "xterm Left"},
    {"\x1bOA", 0x4800, 3, "xterm Up, application mode"},
    {"\x1bOD", 0x4B00, 3, "xterm Left, application mode"},
    {"\x1b[H", 0x4700, 3, "xterm Home"},
    {"\x1b[F", 0x4F00, 3, "xterm End"},
    {"\x1bOH", 0x4700, 3, "xterm Home, application mode"},
    {"\x1b[2~", 0x5200, 4, "Ins"},
    {"\x1b[3~", 0x5300, 4, "Del"},
    {"\x1b[5~", 0x4900, 4, "PgUp"},
    {"\x1b[6~", 0x5100, 4, "PgDn"},
    {"\x1b[Z", 0x0F00, 3, "Shift-Tab"},
    {"\x1b[1;5D", 0x7300, 6, "xterm Ctrl-Left"},
    {"\x1b[1;5C", 0x7400, 6, "xterm Ctrl-Right"},
    {"\x1b[1;5H", 0x7700, 6, "xterm Ctrl-Home"},
    {"\x1b[5;5~", 0x8400, 6, "xterm Ctrl-PgUp"},
    {"\x1bOP", 0x3B00, 3, "xterm F1"},
    {"\x1bOS", 0x3E00, 3, "xterm F4"},
    {"\x1b[15~", 0x3F00, 5, "xterm F5"},
    {"\x1b[17~", 0x4000, 5, "F6"},
    {"\x1b[21~", 0x4400, 5, "F10"},
    {"\x1b[1;2P", 0x5400, 6, "xterm Shift-F1"},
    {"\x1b[1;5P", 0x5E00, 6, "xterm Ctrl-F1"},
    {"\x1b[1;3P", 0x6800, 6, "xterm Alt-F1"},
    {"\x1b[21;3~", 0x7100, 7, "xterm Alt-F10"},
    {"\x1b[1;3A", 0, 6, "Alt-Up: no PC key of the basic services"},
    // screen and tmux
    {"\x1b[1~", 0x4700, 4, "screen and tmux Home"},
    {"\x1b[4~", 0x4F00, 4, "screen and tmux End"},
    {"\x1b[11~", 0x3B00, 5, "F1 as screen's older form"},
    // rxvt
    {"\x1b[7~", 0x4700, 4, "rxvt Home"},
    {"\x1b[8~", 0x4F00, 4, "rxvt End"},
    {"\x1bOd", 0x7300, 3, "rxvt Ctrl-Left"},
    {"\x1bOc", 0x7400, 3, "rxvt Ctrl-Right"},
    {"\x1b[5^", 0x8400, 4, "rxvt Ctrl-PgUp"},
    {"\x1b[11^", 0x5E00, 5, "rxvt Ctrl-F1"},
    // the Linux console
    {"\x1b[[A", 0x3B00, 4, "Linux console F1"},
    {"\x1b[[E", 0x3F00, 4, "Linux console F5"},
    // Alt by a leading Esc
    {"\x1bx", 0x2D00, 2, "Alt-X"},
    {"\x1bQ", 0x1000, 2, "Alt-Q with Shift"},
    {"\x1b" "1", 0x7800, 2, "Alt-1"},
    {"\x1b" "0", 0x8100, 2, "Alt-0"},
    {"\x1b=", 0x8300, 2, "Alt-="},
    {"\x1b;", 0, 2, "Alt with a key the PC does not report"},
    {"\x1b\x1b[11~", 0x6800, 6, "Esc and F1: Alt-F1 (the Linux console keeps Alt-Fn)"},
    {"\x1b\x1bOP", 0x6800, 4, "Esc and xterm F1: Alt-F1"},
    {"\x1b\x1b[21~", 0x7100, 6, "Esc and F10: Alt-F10"},
    {"\x1b\x1b[A", 0, 4, "Esc and Up: no PC key"},
    // never keys
    {"\x1b[M !!", 0, 6, "a mouse report"},
    {"\x1b[99~", 0, 5, "an unknown number"},
    {"\x1b[88848440888;88848440888~", 0, 26, "numbers too long for any key"},
    {"\x1bO88848440888A", 0, 14, "a modifier too long for any key"},
    {"\x1b[Ax", 0x4800, 3, "a sequence and a key behind it"},
    {"\x1b[2$", 0x5200, 4, "rxvt Shift-Ins"},
};

// What a terminal sends of its own accord (mouse reporting left on by an
// earlier program, focus events, paste markers) or in answer to a query:
// each a whole sequence taken as one ignored key, never as letters.
const KeyCase kReports[] = {
    {"\x1b[<0;30;10M", 0, 11, "SGR mouse press"},
    {"\x1b[<0;30;10m", 0, 11, "SGR mouse release"},
    {"\x1b[<64;1;1M", 0, 10, "SGR mouse wheel"},
    {"\x1b[<35;120;48M", 0, 13, "SGR mouse motion"},
    {"\x1b[32;30;10M", 0, 11, "urxvt mouse press"},
    {"\x1b[35;1;1M", 0, 9, "urxvt mouse release"},
    {"\x1b[M #!", 0, 6, "X10 mouse report"},
    {"\x1b[I", 0, 3, "focus in"},
    {"\x1b[O", 0, 3, "focus out"},
    {"\x1b[200~", 0, 6, "paste begins"},
    {"\x1b[201~", 0, 6, "paste ends"},
    {"\x1b[12;40R", 0, 8, "cursor position report"},
    {"\x1b[1;1R", 0, 6, "cursor position report at the top left"},
    {"\x1b[25;80R", 0, 8, "cursor position report at the bottom right"},
    {"\x1b[?1;2c", 0, 7, "primary device attributes"},
    {"\x1b[?62;22;52c", 0, 12, "primary device attributes of a VT220 kind"},
    {"\x1b[>0;95;0c", 0, 10, "secondary device attributes"},
    {"\x1b[?2004;1$y", 0, 11, "a mode report"},
    {"\x1b[0n", 0, 4, "status report"},
    {"\x1b[8;25;80t", 0, 10, "window size report"},
    {"\x1b[3;5A", 0, 6, "a cursor key form no key sends"},
};

TEST(TermKeys, TerminalReportsAreOneIgnoredKey) {
  for (const KeyDecoder& d : {KeyDecoder{}, [] {
         KeyDecoder with;
         const char* strings[kKeyCapCount] = {};
         strings[0] = "\x1bOA";
         strings[15] = "\x1bOR";
         key_decoder_load(&with, strings);
         return with;
       }()}) {
    for (const KeyCase& c : kReports) {
      // Alone, and with a letter behind it that must stay a key of its own.
      const KeyParse p = decode(d, c.bytes);
      EXPECT_EQ(p.status, KeyStatus::dropped) << c.what;
      EXPECT_EQ(p.used, c.used) << c.what;
      const std::string more = std::string(c.bytes) + "m";
      const KeyParse q = decode(d, more, kT0 + 1000 * 1'000'000LL);
      EXPECT_EQ(q.status, KeyStatus::dropped) << c.what << ", a key behind it";
      EXPECT_EQ(q.used, c.used) << c.what << ", a key behind it";
      const KeyParse r = decode(d, more.substr(static_cast<size_t>(q.used)));
      EXPECT_EQ(r.key, 0x326D) << c.what << ": the letter behind it";
    }
  }
}

TEST(TermKeys, SequencesWithoutDescription) {
  const KeyDecoder d{};
  for (const KeyCase& c : kWithoutDescription) {
    const KeyParse p = decode(d, c.bytes);
    EXPECT_EQ(p.status, c.key ? KeyStatus::key : KeyStatus::dropped) << c.what;
    EXPECT_EQ(p.key, c.key) << c.what;
    EXPECT_EQ(p.used, c.used) << c.what;
  }
}

TEST(TermKeys, NonAsciiCharactersBecomePcCharacters) {
  KeyDecoder d;
  d.utf8 = true;
  KeyParse p = decode(d, "\xc3\xa9");  // e acute in UTF-8
  EXPECT_EQ(p.status, KeyStatus::key);
  EXPECT_EQ(p.key, 0x0082);
  EXPECT_EQ(p.used, 2);
  p = decode(d, "\xe2\x94\x80");  // a box line with no key of its own: the character
  EXPECT_EQ(p.key, 0x00C4);
  EXPECT_EQ(p.used, 3);
  p = decode(d, "\xe4\xb8\x80");  // no PC character
  EXPECT_EQ(p.status, KeyStatus::dropped);
  EXPECT_EQ(p.used, 3);
  d.utf8 = false;
  p = decode(d, "\xe9");  // Latin-1
  EXPECT_EQ(p.key, 0x0082);
  EXPECT_EQ(p.used, 1);
}

// Bytes that may be the start of something longer wait for the Esc delay
// (or the rest of a UTF-8 character), then count as they stand.
struct WaitCase {
  const char* bytes;
  bool utf8;
  long long delay_ns;      // the decoder's Esc delay
  long long after_ns;      // time since the first byte
  KeyStatus status;
  uint16_t key;
  int used;
  long long wait_ns;  // need_more: until first byte + this
  const char* what;
};

constexpr long long kMs = kNsPerMs;

const WaitCase kWaits[] = {
    {"\x1b", false, 25 * kMs, 0, KeyStatus::need_more, 0, 0, 25 * kMs, "a lone Esc waits"},
    {"\x1b", false, 25 * kMs, 24 * kMs, KeyStatus::need_more, 0, 0, 25 * kMs, "still within the delay"},
    {"\x1b", false, 25 * kMs, 25 * kMs, KeyStatus::key, kEscKey, 1, 0, "the delay is over: Esc"},
    {"\x1b", false, 100 * kMs, 60 * kMs, KeyStatus::need_more, 0, 0, 100 * kMs, "a longer delay (ESCDELAY)"},
    {"\x1b", false, 0, 0, KeyStatus::key, kEscKey, 1, 0, "no delay at all"},
    {"\x1b[", false, 25 * kMs, 1 * kMs, KeyStatus::need_more, 0, 0, 25 * kMs, "the start of a sequence"},
    {"\x1b[1;5", false, 25 * kMs, 1 * kMs, KeyStatus::need_more, 0, 0, 25 * kMs, "half a sequence"},
    {"\x1b[", false, 25 * kMs, 30 * kMs, KeyStatus::key, kEscKey, 1, 0, "a sequence that never ended: Esc"},
    {"\x1bO", false, 25 * kMs, 30 * kMs, KeyStatus::key, kEscKey, 1, 0, "Esc O that never ended: Esc"},
    {"\x1b\x1b", false, 25 * kMs, 1 * kMs, KeyStatus::need_more, 0, 0, 25 * kMs, "Esc Esc may start Alt-Fn"},
    {"\x1b\x1b", false, 25 * kMs, 30 * kMs, KeyStatus::key, kEscKey, 1, 0, "Esc Esc alone: the first Esc"},
    {"\x1b\x1b[1", false, 25 * kMs, 1 * kMs, KeyStatus::need_more, 0, 0, 25 * kMs, "Esc and half of F1"},
    {"\xc3", true, 25 * kMs, 10 * kMs, KeyStatus::need_more, 0, 0, 50 * kMs, "half a UTF-8 character"},
    {"\xc3", true, 25 * kMs, 50 * kMs, KeyStatus::dropped, 0, 1, 0, "the rest never came"},
};

TEST(TermKeys, EscAndPartialBytesWaitThenCount) {
  for (const WaitCase& c : kWaits) {
    KeyDecoder d;
    d.utf8 = c.utf8;
    d.esc_delay_ns = c.delay_ns;
    const KeyParse p = decode(d, c.bytes, kT0 + c.after_ns);
    EXPECT_EQ(p.status, c.status) << c.what;
    EXPECT_EQ(p.key, c.key) << c.what;
    EXPECT_EQ(p.used, c.used) << c.what;
    EXPECT_EQ(p.wait_until, c.wait_ns ? kT0 + c.wait_ns : 0) << c.what;
  }
}

// Bytes on the terminal that the reads have not taken yet.
struct Waiting {
  std::string bytes;
  static int read(void* ctx, unsigned char* buf, int cap) {
    std::string& b = static_cast<Waiting*>(ctx)->bytes;
    const int n = static_cast<int>(b.size()) < cap ? static_cast<int>(b.size()) : cap;
    memcpy(buf, b.data(), static_cast<size_t>(n));
    b.erase(0, static_cast<size_t>(n));
    return n;
  }
  WaitingBytes source() { return WaitingBytes{read, this}; }
};

void add(KeyInput* in, const std::string& bytes, long long at) {
  key_input_add(in, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()), at);
}

// Every key the bytes read give when asked for at now_ns, and the time the
// rest waits for after them.
std::vector<uint16_t> keys_at(KeyInput* in, const KeyDecoder& d, long long now_ns, Waiting* waiting,
                              long long* wait_until) {
  std::vector<uint16_t> keys;
  uint16_t key = 0;
  for (int i = 0; i < 1000 && key_input_next(in, d, now_ns, waiting->source(), &key, wait_until); ++i)
    keys.push_back(key);
  return keys;
}

constexpr uint16_t kF7 = 0x4100, kBracket = 0x1A5B, kOne = 0x0231, kEight = 0x0938;

// A sequence that arrives in two reads, or whose rest waits on the terminal
// while the program was busy: the Esc delay runs from the last byte that
// arrived, and the bytes waiting are read before a part of a sequence is
// taken as Esc and text. The delay is 25 ms; the first read comes at 0.
struct ReadsCase {
  const char* first;
  const char* second;  // a second read ("" for none)...
  long long second_ns;  // ...this long after the first
  const char* waiting;  // on the terminal, not yet read
  long long now_ns;     // when the keys are asked for
  std::vector<uint16_t> keys;
  long long wait_ns;  // then wait until this (0: only more bytes decide)
  const char* what;
};

const ReadsCase kReads[] = {
    {"\x1b[1", "8", 20 * kMs, "", 30 * kMs, {}, 45 * kMs,
     "F7 still arriving: the delay runs from its last byte"},
    {"\x1b[1", "8", 20 * kMs, "", 44 * kMs, {}, 45 * kMs, "still within the delay of the last byte"},
    {"\x1b[1", "8~", 20 * kMs, "", 30 * kMs, {kF7}, 0, "F7 in two reads"},
    {"\x1b[1", "", 0, "8~", 30 * kMs, {kF7}, 0, "the rest of F7 waited while the program was busy"},
    {"\x1b[1", "", 0, "8~\x1b[18~", 30 * kMs, {kF7, kF7}, 0, "the rest and another F7 waiting"},
    {"\x1b", "", 0, "[18~", 30 * kMs, {kF7}, 0, "all but the Esc waiting"},
    {"\x1b[1", "", 0, "8", 30 * kMs, {}, 55 * kMs, "part of the rest waiting: the delay runs from now"},
    {"\xc3", "", 0, "\xa9", 60 * kMs, {0x0082}, 0, "the rest of a UTF-8 character waiting"},
    {"\x1b[1", "", 0, "", 30 * kMs, {kEscKey, kBracket, kOne}, 0,
     "nothing more came: Esc and the text typed after it"},
    {"\x1b[1", "8", 20 * kMs, "", 45 * kMs, {kEscKey, kBracket, kOne, kEight}, 0,
     "the delay over since the last byte: Esc and text"},
};

TEST(TermKeys, SequencesSplitAcrossReads) {
  for (const ReadsCase& c : kReads) {
    KeyDecoder d;
    d.utf8 = true;
    d.esc_delay_ns = 25 * kMs;
    KeyInput in;
    add(&in, c.first, kT0);
    if (*c.second) add(&in, c.second, kT0 + c.second_ns);
    Waiting waiting{c.waiting};
    long long wait_until = -1;
    EXPECT_EQ(keys_at(&in, d, kT0 + c.now_ns, &waiting, &wait_until), c.keys) << c.what;
    EXPECT_EQ(wait_until, c.wait_ns ? kT0 + c.wait_ns : 0) << c.what;
    EXPECT_EQ(in.len, c.wait_ns ? static_cast<int>(strlen(c.first) + strlen(c.second) + strlen(c.waiting)) : 0)
        << c.what;
  }
}

// A paste of F7s larger than the bytes one read takes: the read ends inside
// a sequence and the program handles the keys before it while the rest
// waits on the terminal. No Esc and no text come of it.
TEST(TermKeys, APasteLongerThanOneReadGivesOnlyItsKeys) {
  std::string paste;
  for (int i = 0; i < 500; ++i) paste += "\x1b[18~";
  KeyDecoder d;
  d.esc_delay_ns = 0;  // the shortest ESCDELAY: nothing waits for more bytes
  KeyInput in;
  add(&in, paste, kT0);
  ASSERT_EQ(in.len, kKeyInputSize);
  ASSERT_NE(kKeyInputSize % 5, 0) << "the first read must end inside a sequence";
  Waiting waiting{paste.substr(kKeyInputSize)};
  long long wait_until = -1;
  const std::vector<uint16_t> keys = keys_at(&in, d, kT0 + 100 * kMs, &waiting, &wait_until);
  EXPECT_EQ(keys, std::vector<uint16_t>(500, kF7));
  EXPECT_EQ(waiting.bytes, "");
  EXPECT_EQ(in.len, 0);
}

TEST(TermKeys, NoBytesNeedMore) {
  const KeyDecoder d{};
  const KeyParse p = decode(d, "");
  EXPECT_EQ(p.status, KeyStatus::need_more);
  EXPECT_EQ(p.wait_until, 0);
}

// The PC pair of each key string, in the order of kKeyCapNames.
constexpr uint16_t kCapKeys[kKeyCapCount] = {
    0x4800, 0x5000, 0x4B00, 0x4D00, 0x4700, 0x4F00, 0x4900, 0x5100, 0x5200, 0x5300, 0x0F00,
    0x7300, 0x7400, 0x3B00, 0x3C00, 0x3D00, 0x3E00, 0x3F00, 0x4000, 0x4100, 0x4200, 0x4300,
    0x4400, 0x6800, 0x6900, 0x6A00, 0x6B00, 0x6C00, 0x6D00, 0x6E00, 0x6F00, 0x7000, 0x7100,
};

int cap_index(const char* name) {
  for (int i = 0; i < kKeyCapCount; ++i)
    if (strcmp(kKeyCapNames[i], name) == 0) return i;
  return -1;
}

TEST(TermKeys, TheDescriptionsSequencesComeFirst) {
  // A made-up terminal whose Up and F1 send what no other terminal sends.
  const char* strings[kKeyCapCount] = {};
  strings[cap_index("kcuu1")] = "\x1b[99z";
  strings[cap_index("kf1")] = "\x1b[OX";
  strings[cap_index("kf2")] = "F2";  // not an Esc sequence: left out
  KeyDecoder d;
  key_decoder_load(&d, strings);
  EXPECT_EQ(d.seq_count, 2);
  KeyParse p = decode(d, "\x1b[99z");
  EXPECT_EQ(p.key, 0x4800);
  EXPECT_EQ(p.used, 5);
  p = decode(d, "\x1b[OX");
  EXPECT_EQ(p.key, 0x3B00);
  p = decode(d, "\x1b[99", kT0 + kMs);  // the start of the description's Up
  EXPECT_EQ(p.status, KeyStatus::need_more);
  p = decode(d, "\x1b\x1b[OX");  // Esc and the description's F1: Alt-F1
  EXPECT_EQ(p.key, 0x6800);
  EXPECT_EQ(p.used, 5);
  // Without the description the same bytes are no key.
  const KeyDecoder plain{};
  EXPECT_EQ(decode(plain, "\x1b[99z").status, KeyStatus::dropped);
}

// Every key the program's table needs arrives from the descriptions of the
// terminals it runs in.
TEST(TermKeys, EveryKeyOfTheRealDescriptions) {
  const char* const kTerminals[] = {"xterm", "xterm-256color", "screen", "screen-256color",
                                    "tmux-256color", "linux"};
  const char* const kNeeded[] = {"kcuu1", "kcud1", "kcub1", "kcuf1", "khome", "kend", "kpp", "knp",
                                 "kich1", "kdch1", "kf1",   "kf5",   "kf10"};
  for (const char* name : kTerminals) {
    TermCaps caps;
    ASSERT_TRUE(term_caps_load(name, -1, &caps)) << name;
    KeyDecoder d;
    key_decoder_load(&d, caps.keys);
    for (const char* needed : kNeeded) EXPECT_NE(caps.keys[cap_index(needed)], nullptr) << name << " " << needed;
    for (int i = 0; i < kKeyCapCount; ++i) {
      const char* s = caps.keys[i];
      if (!s || s[0] != 0x1B) continue;
      const KeyParse p = decode(d, s);
      EXPECT_EQ(p.status, KeyStatus::key) << name << " " << kKeyCapNames[i];
      EXPECT_EQ(p.key, kCapKeys[i]) << name << " " << kKeyCapNames[i];
      EXPECT_EQ(p.used, static_cast<int>(strlen(s))) << name << " " << kKeyCapNames[i];
      // The same keys with Esc before them where they are function keys.
      if (kCapKeys[i] >= 0x3B00 && kCapKeys[i] <= 0x4400) {
        const KeyParse alt = decode(d, std::string("\x1b") + s);
        EXPECT_EQ(alt.key, kCapKeys[i] + 0x2D00) << name << " Esc " << kKeyCapNames[i];
      }
    }
    term_caps_release();  // the description's strings, no longer looked at
  }
}

}  // namespace
