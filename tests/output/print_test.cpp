// Print appends the writers' common conversions itself and hands the others
// to snprintf; whatever it writes, and whatever the number appenders write,
// must be exactly what the C library's printf makes.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "kiln_test_util.h"
#include "output/print.h"
#include "support/console.h"

namespace {

class PrintTest : public ::testing::Test {
 protected:
  std::string Written() { return OutputText(file); }

  kiln_test::TestRun t;
  OutputFile& file = OutputOpen(t.run.output, t.run, t.dir.path() + "/out.tgs");
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

struct Printed {
  std::vector<std::string> expected, printed_by;
};
// Every value printed with format F, one per line, with what printf makes of it.
template <print_detail::Format F>
void PrintEach(OutputFile& file, const std::vector<double>& values, Printed& printed) {
  for (double value : values) {
    Print<F>(file, value);
    OutWrite(file, "\n");
    printed.expected.push_back(StringPrintf(F.text, value));
    printed.printed_by.push_back(StringPrintf("%s of %a", F.text, value));
  }
}

const int kPrecisions[] = {0, 1, 2, 3, 6, 9, 16, 17, 40};

TEST_F(PrintTest, FloatsAsPrintfMakesThem) {
  std::vector<double> values = {
      0.0, -0.0, 0.05, 0.15, 0.25, 0.35, 0.45, 0.5, 1.5, 2.5, -2.5, 0.125, 0.375, 2.675, 1.005, 9.95, 99.95,
      0.005, 0.015, 0.0005, 999999.95, 1e-7, -1e-7, 1e20, 1e22, 1e15 + 0.5, 4503599627370497.0,
      static_cast<double>(FLT_MAX), static_cast<double>(-FLT_MAX), static_cast<double>(FLT_MIN),
      static_cast<double>(FLT_TRUE_MIN), DBL_MAX, -DBL_MAX, DBL_MIN, DBL_TRUE_MIN, 1.0 / 3.0, 2.0 / 3.0, 35.0 / 35.0,
      1.0 / 35.0, 17.0 / 35.0, 360.0, 90.0 * 3 / 4,
      static_cast<double>(0.1f), static_cast<double>(0.7f), static_cast<double>(-0.05f), static_cast<double>(1e10f),
  };
  // Random values: every bit pattern of finite floats and doubles, values of
  // the sizes definition files hold, and decimal ties at the printed
  // precisions. (Non-finite values have a test of their own.)
  std::mt19937_64 random(20261220);
  for (int i = 0; i < 10000; ++i) {
    uint64_t bits = random();
    uint32_t float_bits = static_cast<uint32_t>(bits);
    float f;
    std::memcpy(&f, &float_bits, sizeof f);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    if (std::isfinite(f)) values.push_back(static_cast<double>(f));
    if (std::isfinite(d)) values.push_back(d);
    const double small = std::uniform_real_distribution<double>(-5000.0, 5000.0)(random);
    values.push_back(static_cast<double>(static_cast<float>(small)));
    const int64_t step = std::uniform_int_distribution<int64_t>(-2000000, 2000000)(random);
    values.push_back(static_cast<double>(step) * 0.05);
    values.push_back(static_cast<double>(step) * 0.005);
    values.push_back(static_cast<double>(static_cast<float>(static_cast<double>(step) * 0.005)));
    values.push_back(static_cast<double>(step) / 35.0);
  }

  // The float formats of the writers, and others with a width or a precision
  // that go to snprintf; then the fixed-point appender at each precision.
  Printed printed;
  PrintEach<"%1.1f">(file, values, printed);
  PrintEach<"%1.2f">(file, values, printed);
  PrintEach<"%f">(file, values, printed);
  PrintEach<"%.0f">(file, values, printed);
  PrintEach<"%.3f">(file, values, printed);
  PrintEach<"%1.9f">(file, values, printed);
  PrintEach<"%8.2f">(file, values, printed);
  PrintEach<"%.17f">(file, values, printed);
  PrintEach<"%3f">(file, values, printed);
  PrintEach<"%lf">(file, values, printed);
  std::vector<std::string>& expected = printed.expected;
  std::vector<std::string>& printed_by = printed.printed_by;
  for (int precision : kPrecisions) {
    for (double value : values) {
      OutputAppendFixed(file, value, precision);
      OutWrite(file, "\n");
      expected.push_back(StringPrintf("%.*f", precision, value));
      printed_by.push_back(StringPrintf("the appender at %d of %a", precision, value));
    }
  }
  const std::vector<std::string> written = Lines(Written());
  ASSERT_EQ(written.size(), expected.size());
  int reported = 0;
  for (std::size_t i = 0; i < written.size() && reported < 10; ++i) {
    if (written[i] == expected[i]) continue;
    ++reported;
    ADD_FAILURE() << printed_by[i] << ": \"" << written[i] << "\", printf makes \"" << expected[i] << "\"";
  }
}

TEST_F(PrintTest, IntegersAsPrintfMakesThem) {
  std::vector<int64_t> values = {0, 1, -1, 9, 10, 99, 100, -100, 101, 999, 1000, INT32_MAX, INT32_MIN, INT64_MAX,
                                 INT64_MIN, INT64_MIN + 1};
  std::mt19937_64 random(7);
  for (int i = 0; i < 5000; ++i) {
    const int64_t wide = static_cast<int64_t>(random());
    values.push_back(wide);
    values.push_back(wide >> (random() % 64));  // every magnitude
  }
  std::string expected;
  // Numbers where the output buffer has less room left than the longest
  // number takes: one digit at each room from 30 down to none, then a long
  // number that does not fit.
  auto fill_to_room = [&](std::size_t room) {
    const std::string fill(file.capacity - file.used - room, '.');
    OutWrite(file, fill);
    expected += fill;
  };
  fill_to_room(30);
  for (int room = 30; room >= 0; --room) {
    OutputAppendDecimal(file, room % 10);
    expected += std::to_string(room % 10);
  }
  fill_to_room(5);
  OutputAppendDecimal(file, INT64_MIN);
  expected += std::to_string(INT64_MIN);
  for (int64_t value : values) {
    OutputAppendDecimal(file, value);
    expected += std::to_string(value);
    const int narrow = static_cast<int>(value);
    const unsigned bits = static_cast<unsigned>(value);
    Print<" %d 0x%08x %x %3x %010x|\n">(file, narrow, bits, bits, bits, bits);
    expected += StringPrintf(" %d 0x%08x %x %3x %010x|\n", narrow, bits, bits, bits, bits);
  }
  EXPECT_EQ(Written(), expected);
}

// Each case is printed by Print and by the C library; the cases mix the
// conversions that have appenders with those that go to snprintf.
#define EXPECT_CASE(format, ...)                                  \
  do {                                                            \
    Print<format>(file __VA_OPT__(, ) __VA_ARGS__);               \
    expected += StringPrintf(format __VA_OPT__(, ) __VA_ARGS__);  \
  } while (false)

TEST_F(PrintTest, OtherConversionsAsPrintfMakesThem) {
  std::string expected;
  const char* volatile no_text = nullptr;
  const std::string long_text(3000, 'y');
  EXPECT_CASE("plain text only\n");
  EXPECT_CASE("%s|%d|%c|%%|%s%s\n", "abc", -42, 'x', "", "end");
  EXPECT_CASE("%d %d %d %d\n", INT_MIN, INT_MAX, 0, -1);
  EXPECT_CASE("[%s] [%.3s] [%10s]\n", no_text, no_text, no_text);
  EXPECT_CASE("%s\n", long_text.c_str());
  EXPECT_CASE("0x%08x 0x%08x %x %X %o %#x %#o %u\n", 0xbeefu, 0xffffffffu, 255u, 255u, 8u, 255u, 8u, 4000000000u);
  EXPECT_CASE("%5s|%-5s|%.2s|%5.1s|\n", "ab", "ab", "abc", "abc");
  EXPECT_CASE("%+d|% d|%05d|%-5d|%5d|%.3d|%i\n", 7, 7, -7, 7, 7, 7, 7);
  // %hd and %hhu cut an int to its short and char width; clang warns about
  // the ints given on purpose.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wformat"
#endif
  EXPECT_CASE("%ld %lu %lld %llu %zu %zd %jd %hd %hhu %td\n", LONG_MIN, ULONG_MAX, LLONG_MIN, ULLONG_MAX,
              static_cast<std::size_t>(12345), static_cast<ssize_t>(-5), static_cast<intmax_t>(-9), 70000, 300,
              static_cast<ptrdiff_t>(-3));
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
  EXPECT_CASE("%e %E %g %G %a %A %F %+.1f %08.2f %-8.1f| %#.0f\n", 1234.5, 1e-9, 0.0001, 1e30, 1.0, -0.5, 2.25,
              2.25, -3.5, 3.5, 3.0);
  EXPECT_CASE("%Lf %Le\n", 1.5L, 2.5L);
  EXPECT_CASE("%c%c%c\n", 0, 'A', 255);
  EXPECT_CASE("%s %d %1.1f %u %s %d %1.2f %f|%s\n", "a", -3, 2.25, 7u, "b", 12, 0.125, 1.5, long_text.c_str());
  EXPECT_CASE("%1.1f %1.1g %.2e %1.2f\n", 1.25, 1.25, 1.25, 1.25);
  EXPECT_CASE("%300s|%.300f|%-300d|%-600s|\n", "ab", 1.0, 5, "cd");
  EXPECT_CASE("%%%s%%%d%%\n", "x", 3);
  EXPECT_EQ(Written(), expected);
}

#undef EXPECT_CASE

// The target cannot read "inf" or "nan": NaN is written as 0 and an
// infinity as the largest float with its sign, in the format's digits, by
// the appenders and by the conversions that go to snprintf alike.
TEST_F(PrintTest, NonFiniteNumbersAreWrittenFinite) {
  const std::string kLargest = "340282346638528859811704183484516925440";
  Print<"%1.1f|%1.2f|%f\n">(file, INFINITY, -INFINITY, std::nan(""));
  Print<"%1.1f|%f|%.0f\n">(file, -std::nan(""), static_cast<double>(HUGE_VALF), -INFINITY);
  Print<"%8.1f|%e|%g\n">(file, std::nan(""), -INFINITY, INFINITY);
  OutputAppendFixed(file, INFINITY, 40);
  EXPECT_EQ(Written(), kLargest + ".0|-" + kLargest + ".00|0.000000\n" +
                           "0.0|" + kLargest + ".000000|-" + kLargest + "\n" +
                           "     0.0|-3.402823e+38|3.40282e+38\n" + kLargest + "." + std::string(40, '0'));
}

// Text for %s may also be a view, which ends at its length rather than at a NUL.
TEST_F(PrintTest, TextArgumentsOfEveryKind) {
  const char letters[] = "abcdef";
  Print<"[%s|%s|%s|%s]\n">(file, std::string_view(letters, 3), std::string("xy"), letters, "");
  EXPECT_EQ(Written(), "[abc|xy|abcdef|]\n");
}

}  // namespace
