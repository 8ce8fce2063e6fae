#include "output/print.h"

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace {

// Appends what vsnprintf makes of `format` and `args`.
void AppendFormatted(OutputFile& file, const char* format, va_list args) KILN_PRINTF(2, 0);
void AppendFormatted(OutputFile& file, const char* format, va_list args) {
  va_list again;
  va_copy(again, args);
  char text[512];
  const int n = std::vsnprintf(text, sizeof text, format, args);
  if (n >= 0 && static_cast<std::size_t>(n) < sizeof text) {
    OutputAppend(file, text, static_cast<std::size_t>(n));
  } else if (n >= 0) {
    std::string long_text(static_cast<std::size_t>(n) + 1, '\0');
    std::vsnprintf(long_text.data(), long_text.size(), format, again);
    OutputAppend(file, long_text.data(), static_cast<std::size_t>(n));
  }
  va_end(again);
}

void AppendPrintf(OutputFile& file, const char* format, ...) KILN_PRINTF(2, 3);
void AppendPrintf(OutputFile& file, const char* format, ...) {
  va_list args;
  va_start(args, format);
  AppendFormatted(file, format, args);
  va_end(args);
}

// The precision of a fixed-point conversion at `p` (just past the '%'):
// "f" is 6, ".Nf" and "1.Nf" are N; -1 for any other conversion. `p` ends
// past a conversion that is taken.
int FixedPrecision(const char*& p) {
  if (p[0] == 'f') {
    p += 1;
    return 6;
  }
  const char* q = p[0] == '1' ? p + 1 : p;
  if (q[0] == '.' && q[1] >= '0' && q[1] <= '9' && q[2] == 'f') {
    p = q + 3;
    return q[1] - '0';
  }
  return -1;
}

void Print(OutputFile& file, const char* format, va_list args) {
  const char* p = format;
  for (;;) {
    const char* literal = p;
    p = strchrnul(p, '%');
    if (p != literal) OutputAppend(file, literal, static_cast<std::size_t>(p - literal));
    if (!*p) return;
    const char* conversion = p++;
    switch (*p) {
      case 's': {
        const char* text = va_arg(args, const char*);
        OutputAppend(file, text ? std::string_view(text) : std::string_view("(null)"));
        ++p;
        continue;
      }
      case 'd':
        OutputAppendDecimal(file, va_arg(args, int));
        ++p;
        continue;
      case '%':
        OutputAppend(file, "%", 1);
        ++p;
        continue;
      default:
        break;
    }
    const int precision = FixedPrecision(p);
    if (precision < 0) {
      AppendFormatted(file, conversion, args);
      return;
    }
    OutputAppendFixed(file, va_arg(args, double), precision);
  }
}

// Writes the digits of `value` to end just before `end`, two at a time from
// the right; returns where they start. Numbers that fit 32 bits (nearly all)
// take the cheaper 32-bit divisions.
template <class Unsigned>
char* WriteDigits(char* end, Unsigned value) {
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
  return p;
}

// "%.<precision>f" of a finite value for precisions up to 3 and magnitudes
// below 10^15 (nearly all printed values); false for others. A double times
// 10, 100 or 1000 has at most 63 significant bits, so with a 64-bit long
// double significand the scaled value is exact, and rounding it half to even
// here gives printf's digits.
bool AppendShortFixed(OutputFile& file, double value, int precision) {
  if constexpr (std::numeric_limits<long double>::digits < 64) return false;
  static const uint64_t kScale[] = {1, 10, 100, 1000};
  if (precision < 0 || precision > 3) return false;
  const long double scaled = std::fabs(static_cast<long double>(value)) * kScale[precision];
  if (!(scaled < 1e18L)) return false;  // also NaN
  uint64_t whole = static_cast<uint64_t>(scaled);  // truncated
  const long double rest = scaled - static_cast<long double>(whole);  // exact
  if (rest > 0.5L || (rest == 0.5L && (whole & 1) != 0)) ++whole;

  char text[kShortPiece];
  char* const end = text + sizeof text;
  char* p = end;
  for (int i = 0; i < precision; ++i) {
    *--p = static_cast<char>('0' + whole % 10);
    whole /= 10;
  }
  if (precision > 0) *--p = '.';
  p = WriteDigits(p, whole);
  if (std::signbit(value)) *--p = '-';  // also "-0.0" for -0.0 and -0.01
  OutputAppendShort(file, p, static_cast<std::size_t>(end - p));
  return true;
}

}  // namespace

void OutputAppendDecimal(OutputFile& file, int64_t value) {
  char text[24];
  char* const end = text + sizeof text;
  const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  char* p = magnitude <= UINT32_MAX ? WriteDigits(end, static_cast<uint32_t>(magnitude)) : WriteDigits(end, magnitude);
  if (value < 0) *--p = '-';
  OutputAppendShort(file, p, static_cast<std::size_t>(end - p));
}

void OutputAppendFixed(OutputFile& file, double value, int precision) {
  if (AppendShortFixed(file, value, precision)) return;
  // to_chars gives printf's digits; infinities, NaNs and precisions past the
  // buffer are left to printf itself. The largest double has 309 digits
  // before the point.
  char text[330];
  if (std::isfinite(value) && precision >= 0 && precision <= 16) {
    const std::to_chars_result made = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, precision);
    OutputAppend(file, text, static_cast<std::size_t>(made.ptr - text));
  } else {
    AppendPrintf(file, "%.*f", precision, value);
  }
}

void OutPrintf(OutputFile& file, const char* format, ...) {
  va_list args;
  va_start(args, format);
  Print(file, format, args);
  va_end(args);
}
