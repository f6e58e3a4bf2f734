// The program's own formatted-string builder, with a front end that checks
// each argument against its conversion when the program is compiled.
#pragma once
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <type_traits>

// The builder over an argument array (for callers that hold their values in
// a table, and for fuzzing): builds fmt into tgt (at most cap bytes
// including the NUL; always terminated) and returns tgt. Each conversion
// takes the next element: %s its text (nullptr reads as an empty text); %d
// %u %x %o %c its value as a 16-bit word; %D and %ld its whole value (the
// program's 32-bit values widened to 64 bits). The long prefix changes only
// d; every other conversion, and an unknown one, takes a word. Missing
// elements read as 0 and "".
struct SprntArg {
  const char* text;
  long long value;
};
char* sprnt_args(char* tgt, size_t cap, const char* fmt, const SprntArg* args, int count);

// What the checker finds in a format for a list of argument types.
enum class SprntCheck : uint8_t {
  kFits,
  kUnknownConversion,  // a conversion character the builder does not know
  kCutOff,             // the format ends inside a conversion
  kHighCharacter,      // a character of code 128 or more (the build stops there)
  kTooFewArguments,
  kTooManyArguments,
  kWrongArgument,      // an argument whose type does not fit its conversion
};

namespace sprnt_detail {

// What an argument type can stand for: a text, a word, a whole value.
enum : uint8_t { kText = 1, kWord = 2, kLong = 4 };

template <typename T>
constexpr bool is_text =
    std::is_same_v<std::decay_t<T>, const char*> || std::is_same_v<std::decay_t<T>, char*>;

// Words are integers of at most 32 bits (the builder keeps their low 16);
// any integer widens to a whole value. bool is no number here.
template <typename T>
constexpr bool is_number = std::is_integral_v<std::remove_cvref_t<T>> &&
                           !std::is_same_v<std::remove_cvref_t<T>, bool>;

template <typename T>
constexpr uint8_t fits_of() {
  if constexpr (is_text<T>) {
    return kText;
  } else if constexpr (is_number<T>) {
    return sizeof(std::remove_cvref_t<T>) <= sizeof(int32_t) ? (kWord | kLong) : kLong;
  } else {
    return 0;
  }
}

// The builder's limit on the characters of a format that it reads.
constexpr int kFormatLimit = 300;

// Walks the format as the builder reads it, matching each conversion with
// the next argument's fits.
constexpr SprntCheck check(const char* fmt, const uint8_t* fits, int count) {
  int read = 0;
  int used = 0;
  // The next character, -1 at the end or -2 for a high character.
  auto next = [&]() -> int {
    if (read >= kFormatLimit || fmt[read] == '\0') return -1;
    const unsigned char c = static_cast<unsigned char>(fmt[read++]);
    return c >= 128 ? -2 : c;
  };
  for (;;) {
    int c = next();
    if (c == -2) return SprntCheck::kHighCharacter;
    if (c == -1) break;
    if (c != '%') continue;
    c = next();
    if (c == '%') continue;
    if (c == '+' || c == '-') c = next();
    if (c == '0') c = next();
    bool dot = false;
    while ((c >= '0' && c <= '9') || (c == '.' && !dot)) {
      if (c == '.') dot = true;
      c = next();
    }
    bool longer = false;
    while (c == 'l' || c == 'L') {
      longer = true;
      c = next();
    }
    if (c == -2) return SprntCheck::kHighCharacter;
    if (c == -1) return SprntCheck::kCutOff;
    uint8_t needs = 0;
    switch (c) {
      case 's':
        needs = kText;
        break;
      case 'D':
        needs = kLong;
        break;
      case 'd':
        needs = longer ? kLong : kWord;
        break;
      case 'u':
      case 'x':
      case 'o':
      case 'c':
        needs = kWord;
        break;
      default:
        return SprntCheck::kUnknownConversion;
    }
    if (used == count) return SprntCheck::kTooFewArguments;
    if ((fits[used++] & needs) == 0) return SprntCheck::kWrongArgument;
  }
  return used == count ? SprntCheck::kFits : SprntCheck::kTooManyArguments;
}

// Called only when a format does not fit its arguments: being no constant
// expression, it makes the call fail to compile.
void format_does_not_fit_its_arguments();

inline SprntArg arg_of(const char* text) { return {text, 0}; }
template <typename T>
  requires is_number<T>
SprntArg arg_of(T value) {
  return {nullptr, static_cast<long long>(value)};
}

}  // namespace sprnt_detail

// What the checker says about fmt for arguments of the types Args.
template <typename... Args>
consteval SprntCheck sprnt_check(const char* fmt) {
  const uint8_t fits[sizeof...(Args) + 1] = {sprnt_detail::fits_of<Args>()..., 0};
  return sprnt_detail::check(fmt, fits, static_cast<int>(sizeof...(Args)));
}

// A format known only while the program runs (built, or taken from a table
// the compiler cannot read): its conversions are not checked, only the
// argument types.
struct SprntRuntimeFormat {
  const char* text;
};
inline SprntRuntimeFormat sprnt_runtime(const char* fmt) { return {fmt}; }

// A format checked against the types of the arguments that follow it.
template <typename... Args>
struct SprntFormat {
  const char* text;
  consteval SprntFormat(const char* fmt) : text(fmt) {
    if (sprnt_check<Args...>(fmt) != SprntCheck::kFits)
      sprnt_detail::format_does_not_fit_its_arguments();
  }
  SprntFormat(SprntRuntimeFormat fmt) : text(fmt.text) {}
};

template <typename T>
concept SprntArgType = sprnt_detail::fits_of<T>() != 0;

// Builds fmt into tgt (at most cap bytes including the NUL; always
// terminated) and returns tgt, by the rules of sprnt_args. Arguments: %s a
// text; %d %u %x %o %c an integer of at most 32 bits; %D and %ld any
// integer. A literal format that does not fit its arguments fails to
// compile.
template <SprntArgType... Args>
char* sprnt(char* tgt, size_t cap, SprntFormat<std::type_identity_t<Args>...> fmt,
            const Args&... args) {
  const SprntArg array[sizeof...(Args) + 1] = {sprnt_detail::arg_of(args)..., {nullptr, 0}};
  return sprnt_args(tgt, cap, fmt.text, array, static_cast<int>(sizeof...(Args)));
}

// Scales a figure up by 1024 at a time, rounded up, while it has more than
// `digits` decimal digits and `units` names a larger unit: the letter of the
// unit it ends in (units[0] when it was not scaled).
char scale_to_unit(uint64_t* figure, int digits, const char* units);
