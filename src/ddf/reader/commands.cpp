#include "ddf/reader/commands.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <numbers>
#include <strings.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "support/console.h"
#include "support/report.h"
#include "support/kiln.h"

namespace {

constexpr char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
bool IsAlnum(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsBlank(char c) { return c == ' ' || c == '_'; }

// Splits a table keyword into its obsolete mark and its text.
const char* StripObsolete(const char* keyword, bool* obsolete) {
  *obsolete = keyword[0] == '!';
  return *obsolete ? keyword + 1 : keyword;
}

// True when `command` is `prefix` followed by '.' and a letter or digit.
bool MatchesPrefix(const char* command, const char* prefix) {
  std::size_t n = std::strlen(prefix);
  return std::strncmp(command, prefix, n) == 0 && command[n] == '.' && IsAlnum(command[n + 1]);
}

// Reads an integer in integer-literal notation as strtol does, clamped to
// 32 bits. Returns false when no digits were read.
bool ReadInteger(const char* text, int32_t* out) {
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(text, &end, 0);
  if (end == text) {
    *out = 0;
    return false;
  }
  if (v > INT32_MAX) v = INT32_MAX;
  if (v < INT32_MIN) v = INT32_MIN;
  *out = static_cast<int32_t>(v);
  return true;
}

}  // namespace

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
    char ca = Upper(*a), cb = Upper(*b);
    if (ca != cb) return static_cast<unsigned char>(ca) - static_cast<unsigned char>(cb);
    ++a;
    ++b;
  }
}

NameKey DDF_NameKey(const char* name) {
  NameKeyBuffer buffer;
  NameKeyScan k = buffer.Scan(name);
  return NameKey{std::string(k.key), k.matchable};
}

namespace {

// What a name key makes of each byte: its upper-case form, and whether it is
// left out (a blank), a bracket or a dot.
enum NameCharKind : unsigned char { kNameBlank = 1, kNameBracket = 2, kNameDot = 4 };
struct NameChars {
  char upper[256];
  unsigned char kind[256];
};
constexpr NameChars MakeNameChars() {
  NameChars t{};
  for (int c = 0; c < 256; ++c) {
    char ch = static_cast<char>(c);
    t.upper[c] = Upper(ch);
    t.kind[c] = IsBlank(ch) ? kNameBlank : (ch == '(' || ch == ')') ? kNameBracket : ch == '.' ? kNameDot : 0;
  }
  return t;
}
constexpr NameChars kNameChars = MakeNameChars();

}  // namespace

NameKeyScan NameKeyBuffer::Scan(const char* name) {
  const std::size_t n = std::strlen(name);
#if defined(__SSE2__)
  // Most names are short and have no blank: a copy of such a name in one
  // block of sixteen bytes (zero bytes after it) is upper-cased and
  // classified at once. Other names take the loop below.
  if (n <= 16) {
    char block[16] = {};
    std::memcpy(block, name, n);
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
    const auto is = [x](char c) { return _mm_cmpeq_epi8(x, _mm_set1_epi8(c)); };
    if (_mm_movemask_epi8(_mm_or_si128(is(' '), is('_'))) == 0) {
      // Signed compares: bytes from 0x80 up are below 'a'.
      const __m128i lower = _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8('a' - 1)), _mm_cmplt_epi8(x, _mm_set1_epi8('z' + 1)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(small_), _mm_sub_epi8(x, _mm_and_si128(lower, _mm_set1_epi8(0x20))));
      std::string_view key(small_, n);
      const bool brackets = _mm_movemask_epi8(_mm_or_si128(is('('), is(')'))) != 0;
      const bool dot = _mm_movemask_epi8(is('.')) != 0;
      return NameKeyScan{key, NameKeyHash{}(key), true, brackets, dot};
    }
  }
#endif
  char* out = small_;
  if (n > sizeof small_) {
    large_.resize(n);
    out = large_.data();
  }
  // Every byte is stored; a blank is then written over by the next one.
  unsigned kinds = 0;
  std::size_t length = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    const unsigned kind = kNameChars.kind[c];
    kinds |= kind;
    out[length] = kNameChars.upper[c];
    length += (kind & kNameBlank) ^ 1;
  }
  std::string_view key(out, length);
  bool matchable = !(n > 0 && IsBlank(name[n - 1]));
  return NameKeyScan{key, NameKeyHash{}(key), matchable, (kinds & kNameBracket) != 0, (kinds & kNameDot) != 0};
}

namespace {

// The index of a table whose rows are `Row`s ending with a null `keyword`:
// `name_of` gives the name a row is found by (nullptr for prefix rows).
template <class Row, class NameOf>
TableIndex& IndexOf(Kiln& run, const Row* table, NameOf name_of) {
  if (!run.table_indexes) run.table_indexes = std::make_unique<TableIndexes>();
  TableIndexes& indexes = *run.table_indexes;
  for (const TableIndexes::Recent& recent : indexes.recent)
    if (recent.table == table && recent.index) return *recent.index;
  auto [it, inserted] = indexes.tables.try_emplace(table);
  if (inserted) {
    TableIndex& index = it->second;
    for (const Row* row = table; row->keyword; ++row) {
      int position = static_cast<int>(row - table);
      const char* name = name_of(*row);
      if (!name) {
        index.prefix_rows.push_back(position);
        continue;
      }
      NameKeyBuffer buffer;
      NameKeyScan k = buffer.Scan(name);
      if (k.brackets) index.brackets = true;
      // The first row wins.
      if (k.matchable && !index.first_row.Find(k.key, k.hash)) index.first_row.Insert(k.key, k.hash, position);
    }
  }
  // The map's nodes stay where they are, so the pointer remains valid.
  indexes.recent[indexes.next_recent] = {table, &it->second};
  indexes.next_recent = (indexes.next_recent + 1) % TableIndexes::kRecent;
  return it->second;
}

TableIndex& CommandIndex(Kiln& run, const CommandEntry* table) {
  return IndexOf(run, table, [](const CommandEntry& row) -> const char* {
    bool obsolete;
    const char* keyword = StripObsolete(row.keyword, &obsolete);
    return keyword[0] == '*' ? nullptr : keyword;
  });
}

// FindCommandRow by the command's key.
int FindCommandRowByKey(const TableIndex& index, const CommandEntry* table, const char* command) {
  NameKeyBuffer buffer;
  NameKeyScan k = buffer.Scan(command);
  int row = -1;
  // STATES(label) commands go past the command tables of things and weapons.
  if (k.matchable && (index.brackets || !k.brackets)) {
    const int* found = index.first_row.Find(k.key, k.hash);
    if (found) row = *found;
  }
  // A prefix is followed by a '.': commands without one (most) take none.
  if (!k.dot) return row;
  for (int prefix_row : index.prefix_rows) {
    if (row >= 0 && prefix_row > row) break;
    bool obsolete;
    if (MatchesPrefix(command, StripObsolete(table[prefix_row].keyword, &obsolete) + 1)) return prefix_row;
  }
  return row;
}

// The first row of a command table that takes `command`: a keyword equal to
// it, or a sub-table prefix it starts with (see MatchesPrefix); -1 for none.
int FindCommandRow(Kiln& run, const CommandEntry* table, const char* command) {
  TableIndex& index = CommandIndex(run, table);
  // The same few command texts come again and again: hashing the text as it
  // is costs less than building its key, so answers are kept by the text.
  std::string_view text(command);
  std::size_t text_hash = NameKeyHash{}(text);
  if (const int* known = index.answers.Find(text, text_hash)) return *known;
  int row = FindCommandRowByKey(index, table, command);
  if (index.answers.size() < TableIndex::kAnswerLimit) index.answers.Insert(text, text_hash, row);
  return row;
}

}  // namespace

bool DDF_MainParseCommand(Kiln& run, const CommandEntry* table, const char* command, const char* value, void* record) {
  int found = FindCommandRow(run, table, command);
  if (found < 0) return false;
  const CommandEntry* row = table + found;
  bool obsolete;
  const char* keyword = StripObsolete(row->keyword, &obsolete);
  if (keyword[0] == '*') {
    const char* prefix = keyword + 1;
    return DDF_MainParseSubField(run, row->sub_table, command + std::strlen(prefix) + 1, value, row->field(record),
                                 prefix);
  }
  if (obsolete) DDF_ReportWarning(run, "The ddf %s command is obsolete !\n", keyword);
  row->parser(run, value, row->field(record));
  return true;
}

bool DDF_MainParseSubField(Kiln& run, const CommandEntry* table, const char* field, const char* value, void* base,
                           const char* prefix) {
  int found = FindCommandRow(run, table, field);
  if (found < 0) return false;
  const CommandEntry* row = table + found;
  bool obsolete;
  const char* keyword = StripObsolete(row->keyword, &obsolete);
  if (keyword[0] == '*') LogFatal(run, "DDF_MainParseSubField: can't recurse !\n");
  if (obsolete) DDF_ReportWarning(run, "The ddf %s.%s command is obsolete !\n", prefix, keyword);
  row->parser(run, value, row->field(base));
  return true;
}

int32_t DDF_SaturateToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(value);
}

bool DDF_ScanFloat(const char* text, float* out) {
  // Plain decimal text: an optional minus, digits, an optional point and
  // digits, at least one digit in all. from_chars reads exactly that and
  // rounds as sscanf does; everything else (white space, '+', exponents,
  // hex, inf and nan, values out of range) is left to sscanf.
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

float DDF_ReadFloat(Kiln& run, const char* value) {
  float f;
  if (!DDF_ScanFloat(value, &f)) DDF_ReportError(run, "Bad floating point value: %s\n", value);
  return f;
}

uint32_t DDF_DegreesToAngle(float degrees) {
  double turns = static_cast<double>(degrees) * (1.0 / 360.0) * 4294967296.0;
  if (!std::isfinite(turns)) return 0;
  // The low 32 bits of the product truncated toward zero. fmod is exact, so
  // this also holds for products beyond the 64-bit range, which wrap like any
  // other binary angle instead of depending on an out-of-range conversion.
  double low = std::fmod(std::trunc(turns), 4294967296.0);
  if (low < 0) low += 4294967296.0;
  return static_cast<uint32_t>(low);
}

float DDF_SlopeFromDegrees(float degrees) {
  if (degrees > 89.5f) degrees = 89.5f;
  if (degrees < -89.5f) degrees = -89.5f;
  uint32_t angle = DDF_DegreesToAngle(degrees);
  return static_cast<float>(std::tan(static_cast<double>(angle) * std::numbers::pi / 2147483648.0));
}

void DDF_ParseInteger(Kiln&, const char* value, void* destination) {
  ReadInteger(value, static_cast<int32_t*>(destination));
}

void DDF_ParseBoolean(Kiln& run, const char* value, void* destination) {
  int32_t* out = static_cast<int32_t*>(destination);
  if (strcasecmp(value, "TRUE") == 0 || std::strcmp(value, "1") == 0)
    *out = 1;
  else if (strcasecmp(value, "FALSE") == 0 || std::strcmp(value, "0") == 0)
    *out = 0;
  else
    DDF_ReportError(run, "Bad boolean value: %s\n", value);
}

void DDF_ParseString(Kiln&, const char* value, void* destination) {
  *static_cast<std::string*>(destination) = value;
}

void DDF_ParseLumpName(Kiln& run, const char* value, void* destination) {
  std::size_t n = std::strlen(value);
  if (n > 9) DDF_ReportError(run, "Name %s too long (must be 9 characters or less)\n", value);
  std::memcpy(destination, value, n + 1);
}

void DDF_ParseLongName(Kiln& run, const char* value, void* destination) {
  std::size_t n = std::strlen(value);
  if (n > 31) DDF_ReportError(run, "Name %s too long (must be 31 characters or less)\n", value);
  std::memcpy(destination, value, n + 1);
}

void DDF_ParseFloat(Kiln& run, const char* value, void* destination) {
  *static_cast<float*>(destination) = DDF_ReadFloat(run, value);
}

void DDF_ParseAngle(Kiln& run, const char* value, void* destination) {
  float degrees;
  if (!DDF_ScanFloat(value, &degrees)) DDF_ReportError(run, "Bad angle value: %s\n", value);
  *static_cast<uint32_t*>(destination) = DDF_DegreesToAngle(degrees);
}

void DDF_ParseSlope(Kiln& run, const char* value, void* destination) {
  float degrees;
  if (!DDF_ScanFloat(value, &degrees)) DDF_ReportError(run, "Bad slope value: %s\n", value);
  *static_cast<float*>(destination) = DDF_SlopeFromDegrees(degrees);
}

void DDF_ParsePercent(Kiln& run, const char* value, void* destination) {
  // The whole value is looked at, however long it is. Before a '%' the
  // number is the digits and points; the '%' cannot carry a number on, so the
  // value is read in place, and only a bad number's message cuts it there.
  const char* end = value;
  while ((*end >= '0' && *end <= '9') || *end == '.') ++end;
  float* out = static_cast<float*>(destination);
  if (*end == '%') {
    float f;
    if (!DDF_ScanFloat(value, &f)) {
      const std::string number(value, end);
      DDF_ReportError(run, "Bad floating point value: %s\n", number.c_str());
    }
    if (f < 0.0f || f > 100.0f)
      DDF_ReportError(run, "Bad percent value '%s': Must be between 0%% and 100%%\n", value);
    *out = static_cast<float>(static_cast<double>(f) * 0.01);
    return;
  }
  DDF_ReportWarning(run, "Bad percent value '%s': Should be a number followed by %%\n", value);
  float f = DDF_ReadFloat(run, value);
  // A bare number is a fraction, clamped to 0 .. 1 (a NaN clamps to 0).
  if (!(f >= 0.0f)) f = 0.0f;
  if (f > 1.0f) f = 1.0f;
  *out = f;
}

void DDF_ParseTime(Kiln& run, const char* value, void* destination) {
  int32_t* out = static_cast<int32_t*>(destination);
  if (strcasecmp(value, "MAXT") == 0) {
    *out = INT32_MAX;
    return;
  }
  if (std::strchr(value, 'T')) {
    ReadInteger(value, out);
    return;
  }
  float seconds;
  if (!DDF_ScanFloat(value, &seconds)) DDF_ReportError(run, "Bad time value: %s\n", value);
  float tics = seconds * 35.0f;  // single precision, as the format has always computed it
  *out = DDF_SaturateToInt(static_cast<double>(tics));
}

void DDF_IgnoreObsolete(Kiln&, const char*, void*) {}

void DDF_ParseRGB(Kiln& run, const char* value, void* destination) {
  unsigned r, g, b;
  if (std::sscanf(value, " #%2x%2x%2x ", &r, &g, &b) != 3) DDF_ReportError(run, "Bad RGB colour value: %s\n", value);
  *static_cast<int32_t*>(destination) = static_cast<int32_t>(r * 65536 + g * 256 + b);
}

void DDF_ParseWhenAppear(Kiln&, const char* value, void* destination) {
  uint32_t set = 0;
  if (std::strstr(value, "1")) set |= 0x1;
  if (std::strstr(value, "2")) set |= 0x2;
  if (std::strstr(value, "3")) set |= 0x4;
  if (std::strstr(value, "4")) set |= 0x8;
  if (std::strstr(value, "5")) set |= 0x10;
  if (std::strstr(value, "SP") || std::strstr(value, "sp")) set |= 0x100;
  if (std::strstr(value, "COOP") || std::strstr(value, "coop")) set |= 0x200;
  if (std::strstr(value, "DM") || std::strstr(value, "dm")) set |= 0x400;
  *static_cast<uint32_t*>(destination) = set;
}

void DDF_ParseBitSet(Kiln&, const char* value, void* destination) {
  uint32_t* out = static_cast<uint32_t*>(destination);
  // A number keeps its low 32 bits, as scanning it into an int does, so
  // 0xFFFFFFFF sets every bit.
  char* end = nullptr;
  long long number = std::strtoll(value, &end, 0);
  if (end != value) {
    *out = static_cast<uint32_t>(static_cast<unsigned long long>(number));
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
  *out = set;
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

// DDF_MatchFlagName for a keyword whose key is made.
int MatchFlagKey(Kiln& run, const char* prefix, const FlagKeyword& keyword, const FlagEntry* table) {
  const TableIndex& index = IndexOf(run, table, [](const FlagEntry& row) {
    bool obsolete;
    return StripObsolete(row.keyword, &obsolete);
  });
  if (!keyword.matchable) return -1;
  // prefix + name equals the keyword when the keyword's key is the prefix's
  // key followed by the name's; with an empty name, prefix + name ends as
  // the prefix does.
  NameKeyBuffer prefix_buffer;
  bool prefix_matchable;
  std::string_view prefix_key = prefix_buffer.Make(prefix, &prefix_matchable);
  std::string_view key = keyword.key;
  if (key.substr(0, prefix_key.size()) != prefix_key) return -1;
  const int* found = index.first_row.Find(key.substr(prefix_key.size()));
  if (!found) return -1;
  const FlagEntry* row = table + *found;
  bool obsolete;
  const char* name = StripObsolete(row->keyword, &obsolete);
  if (!*name && !prefix_matchable) return -1;
  if (obsolete) DDF_ReportWarning(run, "The ddf flag `%s' is obsolete !\n", (std::string(prefix) + name).c_str());
  return *found;
}

}  // namespace

int DDF_MatchFlagName(Kiln& run, const char* prefix, const char* keyword, const FlagEntry* table) {
  return MatchFlagKey(run, prefix, FlagKeyword(keyword), table);
}

FlagResult DDF_ParseFlagKeyword(Kiln& run, const char* keyword_text, const FlagEntry* table, uint32_t* bits,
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
  if (index < 0) return FLAG_UNKNOWN;
  *bits = table[index].bits;
  if (table[index].inverted) negate = !negate;
  if (user) return FLAG_USER;
  return negate ? FLAG_CLEAR : FLAG_SET;
}

bool DDF_ApplyFlagKeyword(Kiln& run, const char* keyword, const FlagEntry* table, uint32_t* set) {
  uint32_t bits = 0;
  switch (DDF_ParseFlagKeyword(run, keyword, table, &bits, true, false)) {
    case FLAG_SET:
      *set |= bits;
      return true;
    case FLAG_CLEAR:
      *set &= ~bits;
      return true;
    default:
      return false;
  }
}

std::string DDF_MakeUnnamedName(const char* base, int number) {
  return StringPrintf("_%s_%d", base, number);
}
