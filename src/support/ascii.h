// The classes and the upper case of ASCII characters, the same in every
// locale (which <cctype> is not), for scanning and comparing names.
#pragma once

constexpr bool IsAlnum(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }
constexpr char UpperCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
