#include "output/print.h"

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace {

// "%.<precision>f" for precisions up to 3 and magnitudes below 10^15, as
// integer digits: times 10^precision the double is exact in a 64-bit long
// double, so rounding half to even gives printf's digits. False for others.
bool AppendShortFixed(OutputFile& file, double value, int precision) {
  if constexpr (std::numeric_limits<long double>::digits < 64) return false;
  static const uint64_t kScale[] = {1, 10, 100, 1000};
  if (precision < 0 || precision > 3) return false;
  const long double scaled = std::fabs(static_cast<long double>(value)) * kScale[precision];
  if (!(scaled < 1e18L)) return false;  // also NaN
  uint64_t whole = static_cast<uint64_t>(scaled);  // truncated
  const long double rest = scaled - static_cast<long double>(whole);  // exact
  if (rest > 0.5L || (rest == 0.5L && (whole & 1) != 0)) ++whole;

  char text[32];
  char* const end = text + sizeof text;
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
  OutputAppend(file, p, static_cast<std::size_t>(end - p));
  return true;
}

}  // namespace

void OutputAppendDecimal(OutputFile& file, int64_t value) {
  // Straight into the buffer when the longest number fits; beside it otherwise.
  // CPU against a local buffer: 0.98 (state), instructions 0.97 (state), kiln_bench at 32000 units.
  constexpr std::size_t kLongest = 20;  // "-9223372036854775808"
  char text[kLongest];
  const bool direct = kLongest < file.capacity - file.used;
  char* const start = direct ? file.buffer.get() + file.used : text;
  // Numbers of 32 bits (all that the writers print) take the narrower arithmetic.
  char* const end = value == static_cast<int32_t>(value)
                        ? std::to_chars(start, start + kLongest, static_cast<int32_t>(value)).ptr
                        : std::to_chars(start, start + kLongest, value).ptr;
  const std::size_t length = static_cast<std::size_t>(end - start);
  if (direct)
    file.used += length;
  else
    OutputAppend(file, text, length);
}

double FiniteForOutput(double value) {
  if (std::isnan(value)) return 0.0;
  if (std::isinf(value)) return std::copysign(static_cast<double>(std::numeric_limits<float>::max()), value);
  return value;
}

void OutputAppendFixed(OutputFile& file, double value, int precision) {
  value = FiniteForOutput(value);
  if (AppendShortFixed(file, value, precision)) return;
  // to_chars gives printf's digits; precisions past the buffer are left to
  // printf itself. The largest double has 309 digits before the point.
  char text[330];
  if (precision >= 0 && precision <= 16) {
    const std::to_chars_result made = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, precision);
    OutputAppend(file, text, static_cast<std::size_t>(made.ptr - text));
  } else {
    OutputAppendPrintf(file, "%.*f", precision, value);
  }
}

namespace {

void AppendVPrintf(OutputFile& file, const char* format, va_list args) KILN_PRINTF(2, 0);
void AppendVPrintf(OutputFile& file, const char* format, va_list args) {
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

}  // namespace

void OutputAppendPrintf(OutputFile& file, const char* format, ...) {
  va_list args;
  va_start(args, format);
  AppendVPrintf(file, format, args);
  va_end(args);
}

void OutputAppendConversion(OutputFile& file, const char* conversion, ...) {
  va_list args;
  va_start(args, conversion);
  // The one format that is no literal: Print cut it from its own literal
  // format and checked its argument when the program was compiled, which
  // is more than a format attribute could say of it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  AppendVPrintf(file, conversion, args);
#pragma GCC diagnostic pop
  va_end(args);
}
