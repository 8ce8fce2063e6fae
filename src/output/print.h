// Text into an output file; every writer prints into the file it was handed:
//   Print<"\tS_%d('%s', %d%s, ">(file, number, sprite, frame, bright);
// The format is split when the program is compiled: literal pieces are copied
// with their lengths known, %s, %d and the fixed-point floats (%f, %.Nf, %1.Nf)
// go to their appenders, other conversions to snprintf. The text is what
// printf makes of the same format and arguments, except that numbers are
// always finite (FiniteForOutput).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "output/output_file.h"
#include "support/ascii.h"
#include "support/console.h"

inline void OutWrite(OutputFile& file, std::string_view text) { OutputAppend(file, text); }

// `value` as "%d" prints it.
void OutputAppendDecimal(OutputFile& file, int64_t value);
// The number a file holds for `value`: the target reads finite numbers
// only, so NaN is 0 and an infinity the largest float with its sign.
double FiniteForOutput(double value);
// `value` as "%.<precision>f" prints it, made finite first.
void OutputAppendFixed(OutputFile& file, double value, int precision);
// What snprintf makes of the format and the arguments.
void OutputAppendPrintf(OutputFile& file, const char* format, ...) KILN_PRINTF(2, 3);
// The same for one conversion of a Print format, read when the program was
// compiled: Print has checked the one argument against its letter and length.
void OutputAppendConversion(OutputFile& file, const char* conversion, ...);

namespace print_detail {

// A format given as a template argument.
template <std::size_t N>
struct Format {
  char text[N]{};
  consteval Format(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) text[i] = s[i];
  }
  static constexpr std::size_t size = N - 1;  // without the NUL
};

enum class Kind { kPercent, kText, kDecimal, kFixed, kOther };

// One conversion of a format: [start, end) is its text from the '%' on.
struct Conversion {
  Kind kind = Kind::kOther;
  int precision = 0;  // of Fixed
  std::size_t start = 0;
  std::size_t end = 0;
};

// Flags, width, precision and length modifiers: what stands between '%' and the letter.
constexpr bool IsSpecChar(char c) { return std::string_view("-+ #0123456789.hlzjtL").find(c) != std::string_view::npos; }

template <Format F>
consteval std::size_t NextPercent(std::size_t at) {
  while (at < F.size && F.text[at] != '%') ++at;
  return at;
}

template <Format F>
consteval Conversion ReadConversion(std::size_t percent) {
  Conversion c;
  c.start = percent;
  std::size_t p = percent + 1;
  const std::size_t spec = p;
  while (p < F.size && IsSpecChar(F.text[p])) ++p;
  if (p >= F.size) throw "the format ends inside a conversion";
  if (F.text[p] == '*') throw "widths and precisions from arguments are not supported";
  if (F.text[p] == 'n' || F.text[p] == 'm') throw "%n and %m are not supported";
  c.end = p + 1;
  const std::string_view before(F.text + spec, p - spec);
  const char letter = F.text[p];
  if (before.empty()) {
    switch (letter) {
      case '%': c.kind = Kind::kPercent; break;
      case 's': c.kind = Kind::kText; break;
      case 'd': c.kind = Kind::kDecimal; break;
      case 'f': c.kind = Kind::kFixed, c.precision = 6; break;
      default: break;
    }
  } else if (letter == 'f' && (before.size() == 2 || (before.size() == 3 && before[0] == '1')) &&
             before[before.size() - 2] == '.' && IsDigit(before.back())) {
    // ".N" or "1.N": a width of 1 changes nothing, as a number takes at least one character.
    c.kind = Kind::kFixed;
    c.precision = before.back() - '0';
  }
  return c;
}

// Whether an argument of type T is what the conversion [start, end) of F
// takes: its letter (d i u o x X c, e f g a in both cases, s or p) and its
// length modifier (none, hh, h, l, ll, j, z, t; l or L for floating point).
template <Format F, std::size_t Start, std::size_t End, class T>
consteval bool ArgumentFits() {
  const char letter = F.text[End - 1];
  std::size_t modifier = End - 1;
  while (modifier > Start + 1 && std::string_view("hlzjtL").find(F.text[modifier - 1]) != std::string_view::npos)
    --modifier;
  const std::string_view length(F.text + modifier, End - 1 - modifier);
  if (std::string_view("diuoxXc").find(letter) != std::string_view::npos) {
    if constexpr (!std::is_integral_v<T>) {
      return false;
    } else {
      if (letter == 'c') return length.empty() && sizeof(T) <= sizeof(int);
      if (length.empty() || length == "h" || length == "hh") return sizeof(T) <= sizeof(int);
      if (length == "l") return sizeof(T) == sizeof(long);
      if (length == "ll") return sizeof(T) == sizeof(long long);
      if (length == "j") return sizeof(T) == sizeof(intmax_t);
      if (length == "z") return sizeof(T) == sizeof(std::size_t);
      if (length == "t") return sizeof(T) == sizeof(std::ptrdiff_t);
      return false;
    }
  }
  if (std::string_view("eEfFgGaA").find(letter) != std::string_view::npos) {
    if (length == "L") return std::is_same_v<T, long double>;
    return (length.empty() || length == "l") && std::is_floating_point_v<T> && !std::is_same_v<T, long double>;
  }
  if (letter == 's') return length.empty() && std::is_convertible_v<T, const char*>;
  if (letter == 'p') return length.empty() && std::is_pointer_v<T>;
  return false;
}

// The text of a conversion as a format of its own, for snprintf.
template <Format F, std::size_t Start, std::size_t End>
inline constexpr auto kPiece = [] {
  std::array<char, End - Start + 1> piece{};
  for (std::size_t i = Start; i < End; ++i) piece[i - Start] = F.text[i];
  return piece;
}();

template <Format F, Conversion C, class T>
inline void AppendArgument(OutputFile& file, const T& value) {
  if constexpr (C.kind == Kind::kText) {
    static_assert(std::is_convertible_v<const T&, std::string_view>, "%s takes text");
    if constexpr (std::is_pointer_v<T>)
      OutputAppend(file, value ? std::string_view(value) : std::string_view("(null)"));  // as printf prints null
    else
      OutputAppend(file, std::string_view(value));
  } else if constexpr (C.kind == Kind::kDecimal) {
    static_assert(std::is_integral_v<T> && std::is_signed_v<T> && sizeof(T) <= sizeof(int), "%d takes an int");
    OutputAppendDecimal(file, value);
  } else if constexpr (C.kind == Kind::kFixed) {
    static_assert(std::is_floating_point_v<T>, "%f takes a floating-point value");
    OutputAppendFixed(file, static_cast<double>(value), C.precision);
  } else {
    using Passed = std::conditional_t<std::is_array_v<T>, const std::remove_extent_t<T>*,
                                      std::conditional_t<std::is_same_v<T, float>, double, std::remove_cv_t<T>>>;
    static_assert(ArgumentFits<F, C.start, C.end, Passed>(), "the argument is not what its conversion takes");
    if constexpr (std::is_floating_point_v<Passed>)
      OutputAppendConversion(file, kPiece<F, C.start, C.end>.data(), static_cast<Passed>(FiniteForOutput(value)));
    else
      OutputAppendConversion(file, kPiece<F, C.start, C.end>.data(), static_cast<Passed>(value));
  }
}

template <Format F, std::size_t At, class... Args>
inline void PrintFrom(OutputFile& file, const Args&... args);

template <Format F, Conversion C, class First, class... Rest>
inline void PrintArgument(OutputFile& file, const First& first, const Rest&... rest) {
  AppendArgument<F, C>(file, first);
  PrintFrom<F, C.end>(file, rest...);
}

template <Format F, std::size_t At, class... Args>
inline void PrintFrom(OutputFile& file, const Args&... args) {
  constexpr std::size_t percent = NextPercent<F>(At);
  if constexpr (percent > At) OutputAppend(file, F.text + At, percent - At);
  if constexpr (percent == F.size) {
    static_assert(sizeof...(Args) == 0, "more arguments than conversions");
  } else {
    constexpr Conversion c = ReadConversion<F>(percent);
    if constexpr (c.kind == Kind::kPercent) {
      OutputAppend(file, "%", 1);
      PrintFrom<F, c.end>(file, args...);
    } else {
      static_assert(sizeof...(Args) > 0, "more conversions than arguments");
      if constexpr (sizeof...(Args) > 0) PrintArgument<F, c>(file, args...);
    }
  }
}

}  // namespace print_detail

template <print_detail::Format F, class... Args>
inline void Print(OutputFile& file, const Args&... args) {
  print_detail::PrintFrom<F, 0>(file, args...);
}
