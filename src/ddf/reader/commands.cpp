#include "ddf/reader/commands.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>

#include "ddf/reader/reader_run.h"
#include "support/ascii.h"
#include "support/console.h"
#include "support/report.h"

int DDF_NameCompare(const char* a, const char* b) {
  for (;;) {
    if (!*a && !*b) return 0;
    if (!*a) return -1;
    if (!*b) return 1;
    if (IsBlank(*a)) {
      ++a;
      continue;
    }
    if (IsBlank(*b)) {
      ++b;
      continue;
    }
    char ca = UpperCase(*a), cb = UpperCase(*b);
    if (ca != cb) return static_cast<unsigned char>(ca) - static_cast<unsigned char>(cb);
    ++a;
    ++b;
  }
}

NameKey MakeNameKey(const char* name) {
  NameKeyBuffer buffer;
  NameKeyScan k = buffer.Scan(name);
  return NameKey{std::string(k.key), k.matchable};
}

namespace {

// What a name key makes of each byte: its upper-case form, and whether it
// is kept (1) or left out as a blank (0).
// Instructions against UpperCase and IsBlank per byte: 0.98 (real); CPU 0.99 to 1.01, kiln_bench at 32000 units.
struct NameChars {
  char upper[256];
  unsigned char kept[256];
};
constexpr NameChars MakeNameChars() {
  NameChars t{};
  for (int c = 0; c < 256; ++c) {
    char ch = static_cast<char>(c);
    t.upper[c] = UpperCase(ch);
    t.kept[c] = IsBlank(ch) ? 0 : 1;
  }
  return t;
}
constexpr NameChars kNameChars = MakeNameChars();

}  // namespace

NameKeyScan NameKeyBuffer::Scan(std::string_view name) {
  const std::size_t n = name.size();
  char* out = small_;
  if (n > sizeof small_) {
    large_.resize(n);
    out = large_.data();
  }
  // Every byte is stored; a blank is then written over by the next one.
  std::size_t length = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    out[length] = kNameChars.upper[c];
    length += kNameChars.kept[c];
  }
  std::string_view key(out, length);
  bool matchable = !(n > 0 && IsBlank(name[n - 1]));
  return NameKeyScan{key, NameKeyHash{}(key), matchable};
}

void NameKeyIndex::AddName(const char* name, int number) {
  NameKeyBuffer buffer;
  NameKeyScan k = buffer.Scan(name);
  if (k.matchable) Add(k.key, k.hash, number);
}

void NameKeyIndex::AddNameAndSpelling(const char* name, int number) {
  NameKeyBuffer buffer;
  NameKeyScan k = buffer.Scan(name);
  if (!k.matchable) return;
  const int first = Add(k.key, k.hash, number);
  if (k.key != name) Add(name, first);
}

int NameKeyIndex::FindName(std::string_view name) const {
  int number = Find(name);
  if (number >= 0) return number;
  NameKeyBuffer buffer;
  NameKeyScan k = buffer.Scan(name);
  return k.matchable ? Find(k.key, k.hash) : -1;
}

bool CommandLabel(const char* command, std::string_view keyword, std::string_view* label) {
  const std::size_t n = keyword.size();
  for (std::size_t i = 0; i < n; ++i)
    if (UpperCase(command[i]) != keyword[i]) return false;
  if (command[n] != '(') return false;
  const char* open = command + n + 1;
  const char* close = std::strchr(open, ')');
  if (!close || close == open || close - open > 64) return false;
  *label = std::string_view(open, static_cast<std::size_t>(close - open));
  return true;
}

void CommandLookup::Add(int row, const char* keyword, CommandKind kind) {
  keyword = WithoutObsoleteMark(keyword);
  if (kind != CommandKind::kField) {
    const Special special{row, kind, keyword};
    if (kind == CommandKind::kStates && first_states_ < 0) {
      first_states_ = static_cast<int>(specials_.size());
      // A SubTable keyword takes a command of the form KEYWORD(label) only
      // when it holds the '(' or the States keyword holds the '.' it ends in.
      for (const Special& before : specials_)
        if (std::strchr(keyword, '.') || before.keyword.find('(') != std::string_view::npos)
          label_rivals_.push_back(before);
    }
    specials_.push_back(special);
    return;
  }
  if (std::strpbrk(keyword, "()")) brackets_ = true;
  if (std::strpbrk(keyword, ".()")) plain_ = false;
  fields_.AddNameAndSpelling(keyword, row);
}

bool CommandPrefix(const char* command, std::string_view prefix) {
  const std::size_t n = prefix.size();
  return (n == 0 || command[0] == prefix[0]) && std::strncmp(command, prefix.data(), n) == 0 && command[n] == '.' &&
         IsAlnum(command[n + 1]);
}

namespace {

bool Takes(CommandKind kind, std::string_view keyword, const char* command, std::string_view* label) {
  return kind == CommandKind::kSubTable ? CommandPrefix(command, keyword) : CommandLabel(command, keyword, label);
}

}  // namespace

int CommandLookup::Find(const char* command, std::string_view* label) const {
  // Without a bracketed Field keyword no Field row takes a KEYWORD(label)
  // command, so the first States row decides when it takes the command,
  // unless a special row before it does.
  if (!brackets_ && first_states_ >= 0) {
    const Special& states = specials_[static_cast<std::size_t>(first_states_)];
    if (CommandLabel(command, states.keyword, label)) {
      for (const Special& rival : label_rivals_)
        if (Takes(rival.kind, rival.keyword, command, label)) return rival.row;
      return states.row;
    }
  }
  // When no Field keyword holds a '.' or a bracket, a command spelt as a
  // keyword (or as a key) holds none either, so no special row can take it;
  // and a command that holds one can be taken by a special row only.
  if (plain_) {
    const int row = fields_.Find(command);
    if (row >= 0) return row;
    if (std::strpbrk(command, ".()")) {
      for (const Special& special : specials_)
        if (Takes(special.kind, special.keyword, command, label)) return special.row;
      return -1;
    }
  }
  NameKeyBuffer buffer;
  NameKeyScan k = buffer.Scan(command);
  const bool brackets = std::strpbrk(command, "()") != nullptr;
  int row = k.matchable && (brackets_ || !brackets) ? fields_.Find(k.key, k.hash) : -1;
  // SubTable commands hold a '.' and States commands a '(': most hold neither.
  if (!brackets && !std::strchr(command, '.')) return row;
  for (const Special& special : specials_) {
    if (row >= 0 && special.row > row) break;
    if (Takes(special.kind, special.keyword, command, label)) return special.row;
  }
  return row;
}


int32_t DDF_SaturateToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// CPU time against sscanf alone: 0.92 (mix, sound) to 0.96 (text), kiln_bench at 32000 units.
bool ScanFloat(const char* text, float* out) {
  // Plain decimal text (a minus, digits, a point and digits) is read by
  // from_chars, which rounds as sscanf does; all other text goes to sscanf.
  const char* p = text;
  if (*p == '-') ++p;
  const char* digits = p;
  while (IsDigit(*p)) ++p;
  bool any_digit = p != digits;
  if (*p == '.') {
    const char* fraction = ++p;
    while (IsDigit(*p)) ++p;
    any_digit |= p != fraction;
  }
  // sscanf stops where the number stops only if the next character cannot
  // carry it on: no letter (an exponent, a hex or nan part) and no point.
  if (any_digit && !IsAlnum(*p) && *p != '.') {
    float value;
    auto [end, error] = std::from_chars(text, p, value);
    if (error == std::errc() && end == p) {
      *out = value;
      return true;
    }
  }
  return std::sscanf(text, "%f", out) == 1;
}

float ReadFloat(ReaderRun& run, const char* value) {
  float f;
  if (!ScanFloat(value, &f)) DDF_ReportError(run, "Bad floating point value: %s\n", value);
  return f;
}

uint32_t DegreesToAngle(float degrees) {
  double turns = static_cast<double>(degrees) * (1.0 / 360.0) * 4294967296.0;
  if (!std::isfinite(turns)) return 0;
  // The low 32 bits of the product truncated toward zero; fmod is exact, so
  // products beyond the 64-bit range wrap like any other angle.
  double low = std::fmod(std::trunc(turns), 4294967296.0);
  if (low < 0) low += 4294967296.0;
  return static_cast<uint32_t>(low);
}

float SlopeFromDegrees(float degrees) {
  if (degrees > 89.5f) degrees = 89.5f;
  if (degrees < -89.5f) degrees = -89.5f;
  uint32_t angle = DegreesToAngle(degrees);
  return static_cast<float>(std::tan(static_cast<double>(angle) * std::numbers::pi / 2147483648.0));
}

const char* ReadInteger(const char* text, int base, int32_t* out) {
  const char* p = text;
  while (IsSpace(*p)) ++p;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  const auto digit = [](char c) -> int {
    const unsigned decimal = static_cast<unsigned char>(c) - unsigned{'0'};
    if (decimal < 10) return static_cast<int>(decimal);
    const unsigned letter = (static_cast<unsigned char>(c) | 0x20u) - unsigned{'a'};
    return letter < 26 ? static_cast<int>(letter) + 10 : 99;
  };
  if (base == 0) {
    base = 10;
    if (*p == '0') {
      base = 8;
      if ((p[1] == 'x' || p[1] == 'X') && digit(p[2]) < 16) {
        base = 16;
        p += 2;
      }
    }
  }
  const char* digits = p;
  int64_t magnitude = 0;
  for (int d; (d = digit(*p)) < base; ++p)
    if (magnitude <= INT32_MAX) magnitude = magnitude * base + d;  // past 32 bits it no longer matters
  if (p == digits) {
    *out = 0;
    return nullptr;
  }
  const int64_t v = negative ? -magnitude : magnitude;
  *out = static_cast<int32_t>(v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : v);
  return p;
}

int32_t LeadingDecimal(const char* text) {
  int32_t value;
  ReadInteger(text, 10, &value);
  return value;
}

void DDF_ParseInteger(ReaderRun&, const char* value, int32_t& destination) { ReadInteger(value, 0, &destination); }

void DDF_ParseBoolean(ReaderRun& run, const char* value, int32_t& destination) {
  if (EqualIgnoringCase(value, "TRUE") || std::strcmp(value, "1") == 0)
    destination = 1;
  else if (EqualIgnoringCase(value, "FALSE") || std::strcmp(value, "0") == 0)
    destination = 0;
  else
    DDF_ReportError(run, "Bad boolean value: %s\n", value);
}

void DDF_ParseString(ReaderRun&, const char* value, std::string& destination) { destination = value; }

void DDF_ParseLumpName(ReaderRun& run, const char* value, char (&destination)[10]) {
  std::size_t n = std::strlen(value);
  if (n > 9) DDF_ReportError(run, "Name %s too long (must be 9 characters or less)\n", value);
  std::memcpy(destination, value, n + 1);
}

void DDF_ParseLongName(ReaderRun& run, const char* value, char (&destination)[32]) {
  std::size_t n = std::strlen(value);
  if (n > 31) DDF_ReportError(run, "Name %s too long (must be 31 characters or less)\n", value);
  std::memcpy(destination, value, n + 1);
}

void DDF_ParseFloat(ReaderRun& run, const char* value, float& destination) {
  destination = ReadFloat(run, value);
}

void DDF_ParseAngle(ReaderRun& run, const char* value, uint32_t& destination) {
  float degrees;
  if (!ScanFloat(value, &degrees)) DDF_ReportError(run, "Bad angle value: %s\n", value);
  destination = DegreesToAngle(degrees);
}

void DDF_ParseSlope(ReaderRun& run, const char* value, float& destination) {
  float degrees;
  if (!ScanFloat(value, &degrees)) DDF_ReportError(run, "Bad slope value: %s\n", value);
  destination = SlopeFromDegrees(degrees);
}

void DDF_ParsePercent(ReaderRun& run, const char* value, float& destination) {
  // Before a '%' the number is the digits and points, read in place (the '%'
  // ends it); only a bad number's message shows the number alone.
  const char* end = value;
  while (IsDigit(*end) || *end == '.') ++end;
  if (*end == '%') {
    float f;
    if (!ScanFloat(value, &f)) {
      const std::string number(value, end);
      DDF_ReportError(run, "Bad floating point value: %s\n", number.c_str());
    }
    if (f < 0.0f || f > 100.0f)
      DDF_ReportError(run, "Bad percent value '%s': Must be between 0%% and 100%%\n", value);
    destination = static_cast<float>(static_cast<double>(f) * 0.01);
    return;
  }
  DDF_ReportWarning(run, "Bad percent value '%s': Should be a number followed by %%\n", value);
  float f = ReadFloat(run, value);
  // A bare number is a fraction, clamped to 0 .. 1 (a NaN clamps to 0).
  if (!(f >= 0.0f)) f = 0.0f;
  if (f > 1.0f) f = 1.0f;
  destination = f;
}

void DDF_ParseTime(ReaderRun& run, const char* value, int32_t& destination) {
  if (EqualIgnoringCase(value, "MAXT")) {
    destination = INT32_MAX;
    return;
  }
  if (std::strchr(value, 'T')) {
    ReadInteger(value, 0, &destination);
    return;
  }
  float seconds;
  if (!ScanFloat(value, &seconds)) DDF_ReportError(run, "Bad time value: %s\n", value);
  float tics = seconds * 35.0f;  // in single precision
  destination = DDF_SaturateToInt(static_cast<double>(tics));
}

void DDF_ParseRGB(ReaderRun& run, const char* value, int32_t& destination) {
  unsigned r, g, b;
  if (std::sscanf(value, " #%2x%2x%2x ", &r, &g, &b) != 3) DDF_ReportError(run, "Bad RGB colour value: %s\n", value);
  destination = static_cast<int32_t>(r * 65536 + g * 256 + b);
}

void DDF_ParseWhenAppear(ReaderRun&, const char* value, uint32_t& destination) {
  uint32_t set = 0;
  if (std::strstr(value, "1")) set |= 0x1;
  if (std::strstr(value, "2")) set |= 0x2;
  if (std::strstr(value, "3")) set |= 0x4;
  if (std::strstr(value, "4")) set |= 0x8;
  if (std::strstr(value, "5")) set |= 0x10;
  if (std::strstr(value, "SP") || std::strstr(value, "sp")) set |= 0x100;
  if (std::strstr(value, "COOP") || std::strstr(value, "coop")) set |= 0x200;
  if (std::strstr(value, "DM") || std::strstr(value, "dm")) set |= 0x400;
  destination = set;
}

void DDF_ParseBitSet(ReaderRun&, const char* value, uint32_t& destination) {
  // A number keeps its low 32 bits, as scanning it into an int does, so
  // 0xFFFFFFFF sets every bit. Whether there is one is told by ReadInteger,
  // which reads as the C standard says strtoll does ("0x" is a 0), where
  // the C library of Windows does not.
  int32_t leading;
  if (ReadInteger(value, 0, &leading)) {
    destination = static_cast<uint32_t>(static_cast<unsigned long long>(std::strtoll(value, nullptr, 0)));
    return;
  }
  uint32_t set = 0;
  for (const char* p = value; *p; ++p) {
    if (*p < 'A' || *p > 'Z') continue;
    int first = *p - 'A';
    if (p[1] == '-' && p[2] >= 'A' && p[2] <= 'Z' && p[2] >= *p) {
      for (int bit = first; bit <= p[2] - 'A'; ++bit) set |= 1u << bit;
      p += 2;
    } else {
      set |= 1u << first;
    }
  }
  destination = set;
}

namespace {

// A flag keyword's key, made once for all the prefixes tried on it.
struct FlagKeyword {
  NameKeyBuffer buffer;
  std::string_view key;
  bool matchable;
  explicit FlagKeyword(const char* keyword) { key = buffer.Make(keyword, &matchable); }
  FlagKeyword(const FlagKeyword&) = delete;  // `key` points into `buffer`
  FlagKeyword& operator=(const FlagKeyword&) = delete;
};

// The row that prefix + name names, for a keyword whose key is made; -1 when
// there is none.
int MatchFlagKey(ReaderRun& run, const char* prefix, const FlagKeyword& keyword, const FlagTable& table) {
  if (!keyword.matchable) return -1;
  // prefix + name equals the keyword when the keyword's key is the prefix's
  // key followed by the name's; with an empty name, prefix + name ends as
  // the prefix does.
  NameKeyBuffer prefix_buffer;
  bool prefix_matchable;
  const std::string_view prefix_key = prefix_buffer.Make(prefix, &prefix_matchable);
  std::string_view key = keyword.key;
  if (key.substr(0, prefix_key.size()) != prefix_key) return -1;
  const int found = table.index().Find(key.substr(prefix_key.size()));
  if (found < 0) return -1;
  const FlagEntry& row = table[static_cast<std::size_t>(found)];
  const char* name = WithoutObsoleteMark(row.keyword);
  if (!*name && !prefix_matchable) return -1;
  if (name != row.keyword)
    DDF_ReportWarning(run, "The ddf flag `%s' is obsolete !\n", (std::string(prefix) + name).c_str());
  return found;
}

}  // namespace

FlagResult DDF_ParseFlagKeyword(ReaderRun& run, const char* keyword_text, const FlagTable& table, uint32_t* bits,
                                bool allow_prefixes, bool allow_user) {
  const FlagKeyword keyword(keyword_text);
  bool negate = false;
  bool user = false;
  int index = MatchFlagKey(run, "", keyword, table);
  if (index < 0 && allow_prefixes) {
    index = MatchFlagKey(run, "ENABLE_", keyword, table);
    if (index < 0) {
      negate = true;
      for (const char* prefix : {"NO_", "NOT_", "DISABLE_"}) {
        index = MatchFlagKey(run, prefix, keyword, table);
        if (index >= 0) break;
      }
    }
    if (index < 0 && allow_user) {
      negate = false;
      user = true;
      index = MatchFlagKey(run, "USER_", keyword, table);
    }
  }
  if (index < 0) return kFlagUnknown;
  const FlagEntry& row = table[static_cast<std::size_t>(index)];
  *bits = row.bits;
  if (row.inverted) negate = !negate;
  if (user) return kFlagUser;
  return negate ? kFlagClear : kFlagSet;
}

bool ApplyFlagKeyword(ReaderRun& run, const char* keyword, const FlagTable& table, uint32_t* set) {
  uint32_t bits = 0;
  switch (DDF_ParseFlagKeyword(run, keyword, table, &bits, true, false)) {
    case kFlagSet:
      *set |= bits;
      return true;
    case kFlagClear:
      *set &= ~bits;
      return true;
    default:
      return false;
  }
}

std::string DDF_MakeUnnamedName(const char* base, int number) {
  return StringPrintf("_%s_%d", base, number);
}
