#include "support/ascii.h"

#include <gtest/gtest.h>

#include <locale>
#include <string>
#include <string_view>

namespace {

// Each class as its members are written out; a byte from 128 up is in none.
// The classes that C has are also compared with the C locale's, whatever
// locale the process runs in.
struct CharClass {
  const char* name;
  bool (*is)(unsigned char c);
  std::string_view members;
  std::ctype_base::mask c_class;  // 0: C has no such class
};

constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr std::string_view kDigits = "0123456789";

const std::string kAlnum = std::string(kLetters) + std::string(kDigits);
const std::string kValueChars = kAlnum + " -:.[]\\!=#%@?";
const std::string kPrintable = [] {
  std::string text;
  for (char c = ' '; c <= '~'; ++c) text += c;
  return text;
}();

const CharClass kClasses[] = {
    {"digit", IsDigit, kDigits, std::ctype_base::digit},
    {"letter", IsLetter, kLetters, std::ctype_base::alpha},
    {"letter or digit", IsAlnum, kAlnum, std::ctype_base::alnum},
    {"space", IsSpace, " \t\n\v\f\r", std::ctype_base::space},
    {"line break", IsLineBreak, "\n\r", 0},
    {"blank", IsBlank, " _", 0},
    {"printable", IsPrintable, kPrintable, std::ctype_base::print},
    {"value character", IsValueChar, kValueChars, 0},
};

// Every byte, given as the char that the callers hold (negative from 128 up
// where char is signed).
TEST(Ascii, EveryByteIsInExactlyTheClassesThatNameItAndHasOnlyAnAsciiCase) {
  const std::ctype<char>& c_locale = std::use_facet<std::ctype<char>>(std::locale::classic());
  for (int byte = 0; byte < 256; ++byte) {
    const char c = static_cast<char>(byte);
    SCOPED_TRACE("byte " + std::to_string(byte));
    for (const CharClass& cls : kClasses) {
      SCOPED_TRACE(cls.name);
      const bool member = cls.members.find(c) != std::string_view::npos;
      EXPECT_EQ(cls.is(c), member);
      if (cls.c_class != 0 && byte < 128) {
        EXPECT_EQ(cls.is(c), c_locale.is(cls.c_class, c));
      }
    }
    const bool lower = byte >= 'a' && byte <= 'z';
    const bool upper = byte >= 'A' && byte <= 'Z';
    EXPECT_EQ(UpperCase(c), lower ? static_cast<char>(byte - 32) : c);
    EXPECT_EQ(LowerCase(c), upper ? static_cast<char>(byte + 32) : c);
    // The byte with bit 5 flipped is its other case only for letters.
    const char flipped = static_cast<char>(byte ^ 0x20);
    EXPECT_EQ(EqualIgnoringCase(std::string(1, c), std::string(1, flipped)), lower || upper);
    EXPECT_TRUE(EqualIgnoringCase(std::string(1, c), std::string(1, c)));
  }
  EXPECT_FALSE(EqualIgnoringCase("MAXT", "MAX"));
  EXPECT_TRUE(EqualIgnoringCase("-Diagnostics", "-DIAGNOSTICS"));
}

}  // namespace
