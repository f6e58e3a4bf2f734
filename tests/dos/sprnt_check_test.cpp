// The format checker of sprnt's front end, at compile time: each line says
// what a format and a list of argument types give.
#include <gtest/gtest.h>

#include <cstdint>

#include "dos/sprnt.h"

namespace {

using enum SprntCheck;

// Formats that fit: texts for %s, words for %d %u %x %o %c, any integer for
// %D and %ld; flags, widths and precisions between; %% takes nothing.
static_assert(sprnt_check<>("100%%") == kFits);
static_assert(sprnt_check<const char*, char*>("%-8.8s.%+3s") == kFits);
static_assert(sprnt_check<char[9]>("%s") == kFits);
static_assert(sprnt_check<int, int16_t, uint16_t, unsigned char, char>("%05d %u %04x %o %c") == kFits);
static_assert(sprnt_check<long long, int32_t, int64_t>("%8D %ld %LLd") == kFits);
static_assert(sprnt_check<unsigned>("%lu") == kFits);  // the long prefix changes only d

// Arguments that do not fit their conversion.
static_assert(sprnt_check<int>("%s") == kWrongArgument);
static_assert(sprnt_check<const char*>("%d") == kWrongArgument);
static_assert(sprnt_check<long long>("%d") == kWrongArgument);  // would lose its high bits
static_assert(sprnt_check<uint64_t>("%x") == kWrongArgument);
static_assert(sprnt_check<const char*>("%D") == kWrongArgument);
static_assert(sprnt_check<bool>("%d") == kWrongArgument);
static_assert(sprnt_check<double>("%D") == kWrongArgument);
static_assert(sprnt_check<int, const char*>("%d %d") == kWrongArgument);

// Counts that differ.
static_assert(sprnt_check<>("%d") == kTooFewArguments);
static_assert(sprnt_check<int>("%d of %d") == kTooFewArguments);
static_assert(sprnt_check<int>("no conversion") == kTooManyArguments);
static_assert(sprnt_check<int, int>("%%d %d") == kTooManyArguments);

// Faults of the format itself.
static_assert(sprnt_check<int>("%5q") == kUnknownConversion);
static_assert(sprnt_check<int>("%+-5d") == kUnknownConversion);  // one flag only
static_assert(sprnt_check<>("AB%") == kCutOff);
static_assert(sprnt_check<int>("AB%-05.3l") == kCutOff);
static_assert(sprnt_check<int>("OK %d\x80") == kHighCharacter);

// The builder reads 300 characters of a format: a conversion behind them
// takes no argument, one standing across the limit is cut off.
constexpr const char* kPast300 =
    "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
    "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
    "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
    "aaaaaa%d";
static_assert(sprnt_check<>(kPast300) == kFits);
static_assert(sprnt_check<>(kPast300 + 1) == kCutOff);
static_assert(sprnt_check<int>(kPast300 + 2) == kFits);

// The same checks hold when the program runs the front end: a checked
// literal and a run-time format build the same text.
TEST(SprntFrontEnd, CheckedAndRuntimeFormatsBuildTheSame) {
  char a[40], b[40];
  const char* name = "WORK";
  const int16_t files = -3;
  const int64_t bytes = 5000000000LL;
  sprnt(a, sizeof a, "%-6s|%d|%u|%D|%c", name, files, files, bytes, 'x');
  sprnt(b, sizeof b, sprnt_runtime("%-6s|%d|%u|%D|%c"), name, files, files, bytes, 'x');
  EXPECT_STREQ(a, "WORK  |-3|65533|5000000000|x");
  EXPECT_STREQ(a, b);
}

}  // namespace
