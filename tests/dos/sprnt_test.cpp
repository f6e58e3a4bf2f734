#include "dos/sprnt.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "platform/headless.h"
#include "support/test_support.h"
#include "platform/platform.h"

namespace {

struct Case {
  const char* expected;
  const char* fmt;
  std::string (*run)();
};

// One row: the format is given once and used both for the call and for the
// failure message.
#define ROW(expected, fmt, ...)                                      \
  Case {                                                             \
    expected, fmt, [] {                                              \
      char out[160];                                                 \
      return std::string(sprnt(out, sizeof out, fmt __VA_OPT__(, ) __VA_ARGS__)); \
    }                                                                \
  }

const std::string k100(100, 'N');
const std::string k80(80, 'N');

TEST(Sprnt, ConversionsWidthsAndPrecisions) {
  const Case cases[] = {
      ROW("   5 of 123", "%4d of %3d", 5, 123),
      ROW("ABC     .TX ", "%-8.8s.%-3.3s", "ABC", "TX"),
      ROW("     ABC. TX", "%.8s.%.3s", "ABC", "TX"),
      ROW("ABC     .TX ", "%-.8s.%-.3s", "ABC", "TX"),
      ROW("05", "%2x", 5),
      ROW("00", "%x", 0),
      ROW("01A3", "%04x", 0x1A3),
      ROW("001000", "%o", 256),
      ROW("-00042", "%05d", -42),
      ROW("07", "%02u", 7),
      ROW("10", "%2.2u", 100),
      ROW("  5", "%3.3d", 5),
      ROW(" 1234567", "%8D", 1234567LL),
      ROW(" -70000", "%7ld", -70000LL),
      ROW("   ABC    ", "%+10s", "ABC"),
      ROW("COPY              X ", "%-15s   %s ", "COPY", "X"),
      ROW("-1", "%d", 65535),
      ROW("65535", "%u", 65535),
      ROW("A", "%c", 65),
      ROW("A", "%5c", 65),
      ROW("100%", "100%%"),
      ROW(k80.c_str(), "%s", k100.c_str()),
      // Beyond the common rows: blanks for a zero-flagged string, a long
      // string widening its field, numbers cut by the precision.
      ROW("  ABC", "%05s", "ABC"),
      ROW("ABCDEFGHIJ", "%-6s", "ABCDEFGHIJ"),
      ROW("123", "%3.3d", 1234),
      ROW("  -42", "%5d", -42),
      ROW("1A3 FFFF 0005", "%x %x %0x", 0x1A3, 0xFFFF, 5),
      ROW("005 377 022064 00 000005", "%o %o %o %o %0o", 5, 255, 0x1234, 0, 5),
      ROW("  AB      ", "%+10.5s", "AB"),
      ROW("[ 7  ]", "[%+4d]", 7),
      ROW("4294967296", "%D", 4294967296LL),
      ROW("-9223372036854775808", "%D", LLONG_MIN),
      ROW("          -9223372036854775808", "%030D", LLONG_MIN),
      ROW("     -0000000000000000042", "%025D", -42LL),
      ROW("12", "%lu", 12),
  };
  for (const Case& c : cases) EXPECT_EQ(c.run(), c.expected) << "format \"" << c.fmt << '"';
}

TEST(ScaleToUnit, AFigureGoesUpByKilobytesRoundedUpUntilItFits) {
  struct Case {
    uint64_t figure;
    int digits;
    const char* units;
    uint64_t want;
    char unit;
  };
  const Case cases[] = {
      {99999, 5, "KMG", 99999, 'K'},           // fits as it is
      {100000, 5, "KMG", 98, 'M'},             // 97.66 rounded up
      {1024, 3, "KMG", 1, 'M'},                // exact: no rounding up
      {1025, 3, "KMG", 2, 'M'},
      {5000000000ull, 2, "KMG", 4769, 'G'},    // two steps, then no larger unit
      {UINT64_MAX, 1, "KM", UINT64_MAX / 1024 + 1, 'M'},  // no larger unit left
      {0, 1, "KMG", 0, 'K'},
      {7, 0, "K", 7, 'K'},                     // one unit only: never scaled
  };
  for (const Case& c : cases) {
    uint64_t figure = c.figure;
    EXPECT_EQ(scale_to_unit(&figure, c.digits, c.units), c.unit) << c.figure;
    EXPECT_EQ(figure, c.want) << c.figure;
  }
}

TEST(Sprnt, ArrayArgumentsFollowTheSameRulesAndMissingOnesAreEmpty) {
  SprntArg args[] = {{"ABC", 0}, {nullptr, -42}, {nullptr, 0x1A3}};
  char out[64];
  EXPECT_STREQ(sprnt_args(out, sizeof out, "%-5s|%05d|%04x|%3d|%s|", args, 3),
               "ABC  |-00042|01A3|  0||");
  EXPECT_STREQ(sprnt_args(out, sizeof out, "%s", args + 1, 1), "");
}

TEST(Sprnt, NeverWritesBeyondTheCapacity) {
  char out[16];
  std::memset(out, '#', sizeof out);
  EXPECT_EQ(sprnt(out, 8, "%-20s%05d", "ABCDEFGHIJ", 3), out);
  EXPECT_STREQ(out, "ABCDEFG");
  for (size_t i = 8; i < sizeof out; ++i) EXPECT_EQ(out[i], '#') << "byte " << i;

  std::memset(out, '#', sizeof out);
  sprnt(out, 1, "%s", "XYZ");
  EXPECT_EQ(out[0], '\0');
  EXPECT_EQ(out[1], '#');

  // A width far beyond any buffer still ends at the capacity.
  sprnt(out, 8, "%99999d!", 1);
  EXPECT_STREQ(out, "       ");
  EXPECT_EQ(out[8], '#');
}

TEST(Sprnt, FormatIsReadForAtMost300Characters) {
  std::string fmt(400, 'a');
  char out[500];
  EXPECT_EQ(std::strlen(sprnt(out, sizeof out, sprnt_runtime(fmt.c_str()))), 300u);

  // A conversion standing across the limit is cut off and ends the build.
  std::string cut = std::string(298, 'b') + "%5d";
  EXPECT_EQ(std::string(sprnt(out, sizeof out, sprnt_runtime(cut.c_str()), 7)), std::string(298, 'b'));
}

// The faulty formats below would not compile as literals: they reach the
// builder as formats known only at run time.
TEST(Sprnt, CutOffConversionEndsTheBuild) {
  char out[32];
  EXPECT_STREQ(sprnt(out, sizeof out, sprnt_runtime("AB%")), "AB");
  EXPECT_STREQ(sprnt(out, sizeof out, sprnt_runtime("AB%-05.3l")), "AB");
}

class SprntComplaints : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_program_state();
    platform_start_headless();
    headless_take_stdout();
  }
};

TEST_F(SprntComplaints, NullTargetIsReportedAndGivesNull) {
  EXPECT_EQ(sprnt(nullptr, 10, "%d", 1), nullptr);
  EXPECT_EQ(headless_take_stdout(), "\r\nSPRNT err, tgt = NULL");
}

TEST_F(SprntComplaints, HighCharacterStopsTheBuild) {
  char out[32];
  EXPECT_STREQ(sprnt(out, sizeof out, sprnt_runtime("OK %d\x80 more %d"), 5, 6), "OK 5");
  EXPECT_EQ(headless_take_stdout(), "\r\nSPRNT PARM bad");
}

TEST_F(SprntComplaints, UnknownConversionSkipsItsArgumentAndGoesOn) {
  char out[32];
  EXPECT_STREQ(sprnt(out, sizeof out, sprnt_runtime("<%5q>%d"), 1, 2), "<>2");
  EXPECT_EQ(headless_take_stdout(), "\r\nSPNRT conv char bad -q");
  // Only one flag is taken; a second one is the conversion character.
  EXPECT_STREQ(sprnt(out, sizeof out, sprnt_runtime("%+-5d|%d"), 1, 2), "5d|2");
  EXPECT_EQ(headless_take_stdout(), "\r\nSPNRT conv char bad --");
}

}  // namespace
