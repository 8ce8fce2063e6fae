// The character classes of the reader and the writers, and the letter case
// of ASCII characters: the same in every locale (which <cctype> is not) and
// for every byte, as each takes it as an unsigned char (a negative char is a
// byte from 128 up, which is in no class and has no other case).
#pragma once

#include <cstddef>
#include <string_view>

constexpr bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
constexpr bool IsLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
constexpr bool IsAlnum(unsigned char c) { return IsLetter(c) || IsDigit(c); }
// White space: ' ', '\t', '\n', '\v', '\f' and '\r'.
constexpr bool IsSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
constexpr bool IsLineBreak(unsigned char c) { return c == '\n' || c == '\r'; }
// What name comparisons pass over: ' ' and '_'.
constexpr bool IsBlank(unsigned char c) { return c == ' ' || c == '_'; }
// The printable characters, ' ' to '~'.
constexpr bool IsPrintable(unsigned char c) { return c >= ' ' && c <= '~'; }
// What a value outside quotes is made of: letters, digits, ' ' and
// - : . [ ] \ ! = # % @ ? (brackets, quotes, ',' and ';' have rules of their
// own).
constexpr bool IsValueChar(unsigned char c) {
  if (IsAlnum(c)) return true;
  switch (c) {
    case ' ': case '-': case ':': case '.': case '[': case ']': case '\\': case '!':
    case '=': case '#': case '%': case '@': case '?':
      return true;
    default:
      return false;
  }
}

constexpr char UpperCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char LowerCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether the texts are equal when letter case is ignored.
constexpr bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (UpperCase(a[i]) != UpperCase(b[i])) return false;
  return true;
}
