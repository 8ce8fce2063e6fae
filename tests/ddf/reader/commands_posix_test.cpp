// ReadInteger against the C library's strtoll, where that is the C
// standard's: MinGW's (from the C library of Windows) ends "0x" before the
// 0, so it is no reference there.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

#include "ddf/reader/commands.h"

namespace {

// ReadInteger reads what strtoll reads (in integer-literal notation and in
// decimal), held to 32 bits, and ends where strtoll ends.
TEST(ValueParsers, ReadIntegerAgreesWithStrtoll) {
  auto check = [](const std::string& text, int base) {
    char* end = nullptr;
    long long wide = std::strtoll(text.c_str(), &end, base);
    const int32_t expected = static_cast<int32_t>(wide > INT32_MAX ? INT32_MAX : wide < INT32_MIN ? INT32_MIN : wide);
    int32_t got = -1;
    const char* got_end = ReadInteger(text.c_str(), base, &got);
    ASSERT_EQ(got_end ? got_end : text.c_str(), end) << "'" << text << "' base " << base;
    ASSERT_EQ(got, got_end ? expected : 0) << "'" << text << "' base " << base;
  };
  const char* tricky[] = {"", "0", "-0", "+", "-", "0x", "0x1g", "0X1F", "-0x10", "08", "017", "0b1", " \t\n\v\f\r7",
                          "2147483647", "2147483648", "-2147483648", "-2147483649", "99999999999999999999999",
                          "0xFFFFFFFFFFFFFFFFFFFF", "7T", "+-5", "- 5", "12:NORMAL"};
  for (const char* text : tricky)
    for (int base : {0, 10}) check(text, base);
  std::mt19937 random(11);
  const char alphabet[] = "0123456789+- xXaAfFgz\t";
  for (int i = 0; i < 100000; ++i) {
    std::string text;
    for (std::size_t n = random() % 14; n > 0; --n) text += alphabet[random() % (sizeof alphabet - 1)];
    for (int base : {0, 10}) check(text, base);
  }
}

}  // namespace
