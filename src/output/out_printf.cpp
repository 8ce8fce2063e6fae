// OutPrintf: printf's formats, interpreted here so that the bulk of the
// output does not go through the C library's stream machinery. Literal text
// is copied straight into the file's buffer, and the conversions the writers
// use most are converted by hand: %s, %d, %c, %%, %x and %08x, and the
// fixed-point floats (%f, %1.1f, %1.2f, ...; by to_chars or exact integer
// arithmetic). Every other
// conversion, and every one with other flags or a length modifier, is handed
// to snprintf on its own, so the text is always exactly what printf makes.
#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <limits>
#include <string>
#include <string_view>

#include "output/output_file.h"
#include "support/kiln.h"

namespace {

// The largest precision converted by hand; larger ones go to snprintf.
constexpr int kMaxFixedPrecision = 40;

// Appends `count` copies of `pad` (none for a count below 1).
void AppendRepeated(OutputFile& file, char pad, int count) {
  char pads[32];
  std::memset(pads, pad, sizeof pads);
  for (; count > 0; count -= static_cast<int>(sizeof pads))
    OutputAppend(file, pads, std::min(static_cast<std::size_t>(count), sizeof pads));
}

// Appends `text` right-aligned in `width` with spaces.
void AppendPadded(OutputFile& file, const char* text, std::size_t length, int width) {
  if (width > static_cast<int>(length)) AppendRepeated(file, ' ', width - static_cast<int>(length));
  OutputAppend(file, text, length);
}

// "%<width>.<precision>f" of a finite value for precisions up to 3 and
// values below 10^15 or more (10^18 / 10^precision), which are nearly all
// the printed ones; false for other values. A double times 10, 100 or 1000 has at most 63 significant
// bits, so with a 64-bit long double significand the scaled value is exact,
// and rounding it to an integer here, half to even as printf rounds, gives
// printf's digits.
bool AppendShortFixed(OutputFile& file, double value, int width, int precision) {
  if constexpr (std::numeric_limits<long double>::digits < 64) return false;
  static const uint64_t kScale[] = {1, 10, 100, 1000};
  if (precision > 3) return false;
  const long double scaled = std::fabs(static_cast<long double>(value)) * kScale[precision];
  if (!(scaled < 1e18L)) return false;
  uint64_t whole = static_cast<uint64_t>(scaled);  // truncated
  const long double rest = scaled - static_cast<long double>(whole);  // exact
  if (rest > 0.5L || (rest == 0.5L && (whole & 1) != 0)) ++whole;

  char text[32];
  char* end = text + sizeof text;
  char* p = end;
  for (int i = 0; i < precision; ++i) {
    *--p = static_cast<char>('0' + whole % 10);
    whole /= 10;
  }
  if (precision > 0) *--p = '.';
  do {
    *--p = static_cast<char>('0' + whole % 10);
    whole /= 10;
  } while (whole != 0);
  if (std::signbit(value)) *--p = '-';  // also "-0.0" for -0.0 and -0.01
  AppendPadded(file, p, static_cast<std::size_t>(end - p), width);
  return true;
}

// "%<width>.<precision>f" of a finite value. to_chars with a precision gives
// printf's digits by definition.
void AppendFixed(OutputFile& file, double value, int width, int precision) {
  if (AppendShortFixed(file, value, width, precision)) return;
  // The largest double has 309 digits before the point.
  char text[320 + kMaxFixedPrecision];
  std::to_chars_result made = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, precision);
  AppendPadded(file, text, static_cast<std::size_t>(made.ptr - text), width);
}

// "%<width>x" ('pad' ' ') or "%0<width>x" ('pad' '0') of `value`.
void AppendHex(OutputFile& file, unsigned value, int width, char pad) {
  char digits[sizeof value * 2];
  char* end = digits + sizeof digits;
  char* p = end;
  do {
    *--p = "0123456789abcdef"[value & 15];
    value >>= 4;
  } while (value != 0);
  if (width > end - p) AppendRepeated(file, pad, width - static_cast<int>(end - p));
  OutputAppend(file, p, static_cast<std::size_t>(end - p));
}

// One conversion as printf reads it: "%" flags width .precision length letter.
// The flags and the length modifier are pieces of the format.
struct Conversion {
  std::string_view flags;
  bool left_from_width = false;  // a negative width argument: a '-' flag besides `flags`
  int width = -1;      // -1: none
  int precision = -1;  // -1: none
  std::string_view length;  // "", "hh", "h", "l", "ll", "L", "j", "z", "t", ...
  char letter = '\0';  // '\0' when the format ends inside the conversion

  bool has_flags() const { return !flags.empty() || left_from_width; }

  // The conversion written out again, with any '*' replaced by its number.
  std::string Spec() const {
    std::string spec = "%";
    spec.append(flags);
    if (left_from_width) spec.push_back('-');
    if (width >= 0) spec.append(std::to_string(width));
    if (precision >= 0) spec.append(".").append(std::to_string(precision));
    spec.append(length);
    if (letter) spec.push_back(letter);
    return spec;
  }
};

bool IsFlag(char c) {
  switch (c) {
    case '-': case '+': case ' ': case '#': case '0': case '\'': case 'I': return true;
    default: return false;
  }
}

bool IsLengthModifier(char c) {
  switch (c) {
    case 'h': case 'l': case 'L': case 'q': case 'j': case 'z': case 'Z': case 't': return true;
    default: return false;
  }
}

// Reads a run of digits or a '*' (taking an int argument).
int ReadNumber(const char*& p, va_list* args) {
  if (*p == '*') {
    ++p;
    return va_arg(*args, int);
  }
  int number = 0;
  while (*p >= '0' && *p <= '9') {
    if (number < 100000) number = number * 10 + (*p - '0');
    ++p;
  }
  return number;
}

// Parses the conversion after a '%'; `p` ends past it.
Conversion Parse(const char*& p, va_list* args) {
  Conversion c;
  const char* start = p;
  while (IsFlag(*p)) ++p;
  c.flags = std::string_view(start, static_cast<std::size_t>(p - start));
  if (*p == '*' || (*p >= '0' && *p <= '9')) {
    c.width = ReadNumber(p, args);
    // A negative width taken from an argument means left alignment.
    if (c.width < 0) {
      c.left_from_width = true;
      c.width = c.width == INT32_MIN ? INT32_MAX : -c.width;
    }
  }
  if (*p == '.') {
    ++p;
    c.precision = ReadNumber(p, args);
    if (c.precision < 0) c.precision = -1;  // as if no precision was given
  }
  start = p;
  while (IsLengthModifier(*p)) ++p;
  c.length = std::string_view(start, static_cast<std::size_t>(p - start));
  c.letter = *p;
  if (*p) ++p;
  return c;
}

// Appends what snprintf makes of `spec` and `value`.
template <class T>
void AppendBySnprintf(OutputFile& file, const std::string& spec, T value) {
  char text[256];
  int n = std::snprintf(text, sizeof text, spec.c_str(), value);
  if (n < 0) return;
  if (static_cast<std::size_t>(n) < sizeof text) {
    OutputAppend(file, text, static_cast<std::size_t>(n));
    return;
  }
  std::string long_text(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(long_text.data(), long_text.size(), spec.c_str(), value);
  OutputAppend(file, long_text.data(), static_cast<std::size_t>(n));
}

// An integer argument read as S (signed conversions) or U (unsigned ones).
template <bool Signed, class S, class U>
void AppendSized(OutputFile& file, const std::string& spec, va_list* args) {
  if constexpr (Signed)
    AppendBySnprintf(file, spec, va_arg(*args, S));
  else
    AppendBySnprintf(file, spec, va_arg(*args, U));
}

// An integer argument of the size the length modifier names.
template <bool Signed>
void AppendInteger(OutputFile& file, const Conversion& c, const std::string& spec, va_list* args) {
  const std::string_view l = c.length;
  if (l == "l")
    AppendSized<Signed, long, unsigned long>(file, spec, args);
  else if (l == "ll" || l == "q" || l == "L")
    AppendSized<Signed, long long, unsigned long long>(file, spec, args);
  else if (l == "j")
    AppendSized<Signed, intmax_t, uintmax_t>(file, spec, args);
  else if (l == "z" || l == "Z" || l == "t")
    AppendSized<Signed, ptrdiff_t, std::size_t>(file, spec, args);
  else  // none, h, hh: the argument arrives as an int
    AppendSized<Signed, int, unsigned>(file, spec, args);
}

// Any conversion the hand-written paths do not take.
void AppendGeneral(OutputFile& file, const Conversion& c, va_list* args) {
  const std::string spec = c.Spec();
  switch (c.letter) {
    case 'd': case 'i':
      AppendInteger<true>(file, c, spec, args);
      return;
    case 'u': case 'o': case 'x': case 'X':
      AppendInteger<false>(file, c, spec, args);
      return;
    case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A':
      if (c.length == "L")
        AppendBySnprintf(file, spec, va_arg(*args, long double));
      else
        AppendBySnprintf(file, spec, va_arg(*args, double));
      return;
    case 'c':
      if (c.length == "l")
        AppendBySnprintf(file, spec, va_arg(*args, wint_t));
      else
        AppendBySnprintf(file, spec, va_arg(*args, int));
      return;
    case 's':
      if (c.length == "l")
        AppendBySnprintf(file, spec, va_arg(*args, const wchar_t*));
      else
        AppendBySnprintf(file, spec, va_arg(*args, const char*));
      return;
    case 'p':
      AppendBySnprintf(file, spec, va_arg(*args, void*));
      return;
    case 'n':
      // Counting written characters into an argument is not supported: the
      // argument is skipped.
      va_arg(*args, void*);
      return;
    case '%':
    case 'm':
      // No argument ("%m" prints the text of errno).
      AppendBySnprintf(file, spec, 0);
      return;
    default:
      // Not a conversion (the compiler's format check rejects these at the
      // call sites): the text is kept as it is.
      OutputAppend(file, spec.data(), spec.size());
      return;
  }
}

// The whole format: literal runs and the conversions between them.
void Format(OutputFile& file, const char* format, va_list* args) {
  const char* p = format;
  for (;;) {
    const char* literal = p;
    p = strchrnul(p, '%');
    if (p != literal) OutputAppend(file, literal, static_cast<std::size_t>(p - literal));
    if (!*p) return;
    ++p;  // the '%'
    switch (*p) {
      case 's': {
        const char* text = va_arg(*args, const char*);
        if (!text) text = "(null)";  // what printf prints for a null pointer
        OutputAppend(file, text, std::strlen(text));
        ++p;
        continue;
      }
      case 'd':
        OutputAppendDecimal(file, va_arg(*args, int));
        ++p;
        continue;
      case 'c': {
        char c = static_cast<char>(va_arg(*args, int));
        OutputAppend(file, &c, 1);
        ++p;
        continue;
      }
      case '%':
        OutputAppend(file, "%", 1);
        ++p;
        continue;
      default:
        break;
    }
    Conversion c = Parse(p, args);
    if ((c.letter == 'f' || c.letter == 'F') && (c.length.empty() || c.length == "l") && !c.has_flags() &&
        c.precision <= kMaxFixedPrecision) {
      double value = va_arg(*args, double);
      // Infinities and NaNs are left to snprintf ("inf", "nan", ...).
      if (std::isfinite(value))
        AppendFixed(file, value, c.width, c.precision < 0 ? 6 : c.precision);
      else
        AppendBySnprintf(file, c.Spec(), value);
      continue;
    }
    if (c.letter == 'x' && (!c.has_flags() || (c.flags == "0" && !c.left_from_width)) && c.precision < 0 &&
        c.length.empty()) {
      AppendHex(file, va_arg(*args, unsigned), c.width, c.has_flags() ? '0' : ' ');
      continue;
    }
    AppendGeneral(file, c, args);
  }
}

// The number of decimal digits of `value` (1 for 0). bit_width * 1233 / 4096
// is bit_width * log10(2) rounded down: the digit count, or one more.
int DecimalDigits(uint64_t value) {
  static const uint64_t kPowers[] = {
      1ull, 10ull, 100ull, 1000ull, 10000ull, 100000ull, 1000000ull, 10000000ull, 100000000ull, 1000000000ull,
      10000000000ull, 100000000000ull, 1000000000000ull, 10000000000000ull, 100000000000000ull,
      1000000000000000ull, 10000000000000000ull, 100000000000000000ull, 1000000000000000000ull,
      10000000000000000000ull,
  };
  value |= 1;  // the same digits, and 0 counts like 1
  const int guess = (std::bit_width(value) * 1233) >> 12;
  return guess + 1 - (value < kPowers[guess] ? 1 : 0);
}

// Writes the digits of `value` to end just before `end`, two at a time from
// the right. Numbers that fit 32 bits (nearly all) take the cheaper 32-bit
// divisions.
template <class Unsigned>
void WriteDigits(char* end, Unsigned value) {
  static const char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  char* p = end;
  while (value >= 100) {
    p -= 2;
    std::memcpy(p, kPairs + (value % 100) * 2, 2);
    value /= 100;
  }
  if (value >= 10) {
    p -= 2;
    std::memcpy(p, kPairs + value * 2, 2);
  } else {
    *--p = static_cast<char>('0' + value);
  }
}

}  // namespace

void OutputAppendDecimal(OutputFile& file, int64_t value) {
  const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  const std::size_t length = static_cast<std::size_t>(DecimalDigits(magnitude)) + (value < 0 ? 1 : 0);
  // Straight into the buffer when the number fits; beside it otherwise.
  char text[24];
  const bool direct = length < file.capacity - file.used;
  char* start = direct ? file.buffer.get() + file.used : text;
  if (value < 0) *start = '-';
  if (magnitude <= UINT32_MAX)
    WriteDigits(start + length, static_cast<uint32_t>(magnitude));
  else
    WriteDigits(start + length, magnitude);
  if (direct)
    file.used += length;
  else
    OutputAppendSlow(file, text, length);
}

void OutPrintf(Kiln& run, const char* format, ...) {
  OutputFile& file = OutputCurrent(run);
  if (file.fd < 0 || file.failed) return;  // its text is lost anyway
  va_list args;
  va_start(args, format);
  Format(file, format, &args);
  va_end(args);
}
