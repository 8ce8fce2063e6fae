// Command tables, the command dispatcher, the value parsers, flag keywords
// and the name comparison used everywhere.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ddf/reader/name_index.h"

struct Kiln;

// Converts a value text and stores it at the destination.
using ValueParser = void (*)(Kiln& run, const char* value, void* destination);
// Gives the address of a field inside a record (or sub-record).
using FieldAccess = void* (*)(void* record);

// The address of member `member` of a record of type `Type`, as a FieldAccess.
#define DDF_FIELD(Type, member) \
  (+[](void* record) -> void* { return &static_cast<Type*>(record)->member; })
// For rows whose parser writes nothing (DDF_IgnoreObsolete).
#define DDF_NO_FIELD (+[](void* record) -> void* { return record; })

// One row of a command table; a table ends with a row whose keyword is null.
// A leading '!' marks an obsolete command, a leading '*' (after the optional
// '!') a prefix whose fields the sub-table describes.
struct CommandEntry {
  const char* keyword;
  ValueParser parser;
  FieldAccess field;
  const CommandEntry* sub_table;
};

// One row of a flag table; a table ends with a row whose keyword is null.
struct FlagEntry {
  const char* keyword;  // leading '!' marks an obsolete flag
  uint32_t bits;
  int inverted;
};

enum FlagResult { FLAG_UNKNOWN = 0, FLAG_SET = 1, FLAG_CLEAR = 2, FLAG_USER = 3 };

// Equal (0) when the names match ignoring letter case, spaces and underscores.
int DDF_NameCompare(const char* a, const char* b);

// The form of a name that DDF_NameCompare equates: upper case without spaces
// and underscores. A name that ends in a space or underscore equals no name at
// all, not even itself; for such names `matchable` is false.
struct NameKey {
  std::string key;
  bool matchable;
};
NameKey DDF_NameKey(const char* name);

// The key of a name (as DDF_NameKey) made in one pass over the name, with
// its NameKeyHash and what else the pass saw.
struct NameKeyScan {
  std::string_view key;
  std::size_t hash;
  bool matchable;  // as in NameKey
  bool brackets;   // the name holds '(' or ')'
  bool dot;        // the name holds '.'
};

// Builds keys in a buffer that lookups reuse, so that looking a name up
// allocates nothing for usual lengths. A key stays valid until the next call.
class NameKeyBuffer {
 public:
  NameKeyScan Scan(const char* name);
  std::string_view Make(const char* name, bool* matchable) {
    NameKeyScan k = Scan(name);
    *matchable = k.matchable;
    return k.key;
  }

 private:
  char small_[64];
  std::string large_;
};

// The rows of one static table by name: the first row of every keyword key,
// and (for command tables) the rows of sub-table prefixes in table order.
struct TableIndex {
  NameIndex<int> first_row;
  std::vector<int> prefix_rows;
  bool brackets = false;  // some name holds '(' or ')'; without, no name equals one that does
  // Command texts looked up before, as they were given, with the row found
  // (-1 for none); at most kAnswerLimit of them, so odd input cannot make it
  // grow without end.
  NameIndex<int> answers;
  static constexpr std::size_t kAnswerLimit = 4096;
};

// The indexes of the run's static tables, built on first use and kept.
struct TableIndexes {
  std::unordered_map<const void*, TableIndex> tables;
  // The tables looked up last, replaced in turn: the commands of one entry
  // mostly use one table, or switch between a few (a type's own table, a
  // sub-table, the table of an inline object).
  struct Recent {
    const void* table = nullptr;
    TableIndex* index = nullptr;
  };
  static constexpr std::size_t kRecent = 4;
  Recent recent[kRecent];
  std::size_t next_recent = 0;
};

bool DDF_MainParseCommand(Kiln& run, const CommandEntry* table, const char* command, const char* value, void* record);
bool DDF_MainParseSubField(Kiln& run, const CommandEntry* table, const char* field, const char* value, void* base,
                           const char* prefix);

void DDF_ParseInteger(Kiln& run, const char* value, void* destination);   // int32_t
void DDF_ParseBoolean(Kiln& run, const char* value, void* destination);   // int32_t 0/1
void DDF_ParseString(Kiln& run, const char* value, void* destination);    // std::string
void DDF_ParseLumpName(Kiln& run, const char* value, void* destination);  // char[10]
void DDF_ParseLongName(Kiln& run, const char* value, void* destination);  // char[32]
void DDF_ParseFloat(Kiln& run, const char* value, void* destination);     // float
void DDF_ParseAngle(Kiln& run, const char* value, void* destination);     // uint32_t
void DDF_ParseSlope(Kiln& run, const char* value, void* destination);     // float
void DDF_ParsePercent(Kiln& run, const char* value, void* destination);   // float
void DDF_ParseTime(Kiln& run, const char* value, void* destination);      // int32_t tics
void DDF_IgnoreObsolete(Kiln& run, const char* value, void* destination);
void DDF_ParseRGB(Kiln& run, const char* value, void* destination);        // int32_t
void DDF_ParseWhenAppear(Kiln& run, const char* value, void* destination); // uint32_t
void DDF_ParseBitSet(Kiln& run, const char* value, void* destination);     // uint32_t

// Shared conversions (also used by the action argument parsers).
// What sscanf(text, "%f", out) == 1 gives, read without sscanf where the
// text is plain decimal (the usual case).
bool DDF_ScanFloat(const char* text, float* out);
float DDF_ReadFloat(Kiln& run, const char* value);  // "%f", fatal "Bad floating point value"
uint32_t DDF_DegreesToAngle(float degrees);          // 1/360 of 2^32 per degree, low 32 bits
float DDF_SlopeFromDegrees(float degrees);           // clamped to +-89.5, tangent
int32_t DDF_SaturateToInt(double value);             // truncation, saturating, NaN -> 0

FlagResult DDF_ParseFlagKeyword(Kiln& run, const char* keyword, const FlagEntry* table, uint32_t* bits,
                                bool allow_prefixes, bool allow_user);
// A flag keyword (negative and ENABLE_ prefixes allowed, USER_ not) applied
// to a bit set: set bits are ored in, cleared ones taken out. False when the
// table does not know the keyword; the set is then unchanged.
bool DDF_ApplyFlagKeyword(Kiln& run, const char* keyword, const FlagEntry* table, uint32_t* set);
// Returns the row's position, or -1 when no row matches prefix + keyword.
int DDF_MatchFlagName(Kiln& run, const char* prefix, const char* keyword, const FlagEntry* table);

std::string DDF_MakeUnnamedName(const char* base, int number);
