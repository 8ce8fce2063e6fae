// Command tables, the command dispatcher, the value parsers, flag keywords
// and the name comparison used everywhere.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ddf/reader/name_index.h"
#include "ddf/reader/reader_run.h"
#include "support/ascii.h"
#include "support/console.h"
#include "support/report.h"

// Equal (0) when the names match ignoring letter case, spaces and underscores.
int DDF_NameCompare(const char* a, const char* b);

// The form of a name that DDF_NameCompare equates: upper case without spaces
// and underscores. A name that ends in a space or underscore equals no name at
// all, not even itself; for such names `matchable` is false.
struct NameKey {
  std::string key;
  bool matchable;
};
NameKey MakeNameKey(const char* name);

// The key of a name (as MakeNameKey) made in one pass over the name, with
// its NameKeyHash.
struct NameKeyScan {
  std::string_view key;
  std::size_t hash;
  bool matchable;  // as in NameKey
};

// Builds keys in a buffer that lookups reuse, so that looking a name up
// allocates nothing for usual lengths. A key stays valid until the next call.
class NameKeyBuffer {
 public:
  NameKeyScan Scan(std::string_view name);
  NameKeyScan Scan(const char* name) { return Scan(std::string_view(name)); }
  std::string_view Make(const char* name, bool* matchable) {
    NameKeyScan k = Scan(name);
    *matchable = k.matchable;
    return k.key;
  }

 private:
  char small_[64];
  std::string large_;
};

// Numbers by name key (see MakeNameKey): the first number added under a key
// is the one it keeps.
class NameKeyIndex {
 public:
  // Stores `number` under `key` unless the key is there already; returns
  // the number the key has.
  int Add(std::string_view key, int number) { return Add(key, NameIndex<int>::Hash(key), number); }
  int Add(std::string_view key, std::size_t hash, int number) { return index_.TryInsert(key, hash, number); }
  // Add for the key of `name`; a name that equals no name (it ends in a
  // space or underscore) is not stored.
  void AddName(const char* name, int number);
  // AddName, and the name as written under the number its key has, so that
  // FindName finds a name spelt so without making its key (for the indexes
  // of static tables, where each row name is added once). A spelling that is
  // not its key holds a blank or a lower-case letter, which no key holds, so
  // Find by key never meets one.
  void AddNameAndSpelling(const char* name, int number);
  // Makes room for `names` names (of AddNameAndSpelling: twice as many).
  void Reserve(std::size_t names) { index_.Reserve(names); }
  // The number stored under `key` (of known hash), or -1.
  int Find(std::string_view key) const { return Find(key, NameIndex<int>::Hash(key)); }
  int Find(std::string_view key, std::size_t hash) const {
    const int* number = index_.Find(key, hash);
    return number ? *number : -1;
  }
  // As Find for the key of `name`. The name is looked up as it stands
  // first: that finds a name that is its own key (upper case, without spaces
  // and underscores) or a stored spelling (AddNameAndSpelling), whose key
  // has the number the spelling has.
  int FindName(std::string_view name) const;

 private:
  NameIndex<int> index_;
};

// A keyword of a table without its leading '!' (the mark of an obsolete row).
inline const char* WithoutObsoleteMark(const char* keyword) { return keyword[0] == '!' ? keyword + 1 : keyword; }

// A static table of rows, indexed once by name when it is made: RowName(row)
// gives the name a row is found by (DDF_NameCompare equality, first row wins).
template <class Row>
class StaticTable {
 public:
  StaticTable(std::initializer_list<Row> rows) : StaticTable(std::vector<Row>(rows)) {}
  explicit StaticTable(std::vector<Row> rows) : rows_(std::move(rows)) {
    index_.Reserve(2 * rows_.size());
    for (std::size_t i = 0; i < rows_.size(); ++i) index_.AddNameAndSpelling(RowName(rows_[i]), static_cast<int>(i));
  }
  StaticTable(const StaticTable&) = delete;
  StaticTable& operator=(const StaticTable&) = delete;

  const Row* begin() const { return rows_.data(); }
  const Row* end() const { return rows_.data() + rows_.size(); }
  std::size_t size() const { return rows_.size(); }
  const Row& operator[](std::size_t i) const { return rows_[i]; }
  // The position of the first row named `name`, or -1.
  int Find(std::string_view name) const { return index_.FindName(name); }
  const NameKeyIndex& index() const { return index_; }

 private:
  std::vector<Row> rows_;
  NameKeyIndex index_;
};

// One row of a flag table.
struct FlagEntry {
  const char* keyword;  // leading '!' marks an obsolete flag
  uint32_t bits;
  int inverted;
};
inline const char* RowName(const FlagEntry& row) { return WithoutObsoleteMark(row.keyword); }
using FlagTable = StaticTable<FlagEntry>;

enum FlagResult { kFlagUnknown = 0, kFlagSet = 1, kFlagClear = 2, kFlagUser = 3 };

// How a command row takes its command.
enum class CommandKind : uint8_t {
  kField,     // KEYWORD: the value goes through the row's parser into the record
  kSubTable,  // KEYWORD.FIELD: the field goes to the sub-table of a sub-record
  kStates,    // KEYWORD(label): one item of a frame list of that label
};

// One row of the command table of records of type `Record`. Rows are made by
// Field, SubTable and States below, which check parser and destination types.
template <class Record>
struct CommandRow {
  const char* keyword;  // a leading '!' marks an obsolete command
  CommandKind kind;
  void (*store)(TypesRun& run, const char* value, Record& record);  // Field
  bool (*sub)(TypesRun& run, const char* field, const char* value, Record& record, const char* prefix);  // SubTable
  // States
  void (*states)(TypesRun& run, std::string_view label, const char* item, int index, bool last, Record& record);
};

// True when `command` is `prefix` (compared exactly), '.' and a letter or
// digit: the form of a command for a SubTable row.
bool CommandPrefix(const char* command, std::string_view prefix);
// The label of a KEYWORD(label) command: `command` begins with the keyword
// (upper case; the command's letter case is ignored) and '(', a ')' follows,
// and the label between has 1 to 64 characters. False for any other command.
bool CommandLabel(const char* command, std::string_view keyword, std::string_view* label);

// Which rows take a command: the first Field row whose keyword equals it, and
// the SubTable and States rows, tried in table order against that one.
class CommandLookup {
 public:
  explicit CommandLookup(std::size_t rows) { fields_.Reserve(2 * rows); }
  void Add(int row, const char* keyword, CommandKind kind);
  // The first row that takes `command`, or -1; for a States row, `label`
  // receives the label (a part of `command`).
  int Find(const char* command, std::string_view* label) const;

 private:
  struct Special {
    int row;
    CommandKind kind;
    std::string_view keyword;  // without the obsolete mark
  };
  // Field rows by keyword key, and by keyword as written: a command spelt as
  // its keyword (the usual case) is found without making its key.
  NameKeyIndex fields_;
  std::vector<Special> specials_;
  int first_states_ = -1;  // the first States row in specials_
  // The special rows before the first States row that could take a command
  // of its KEYWORD(label) form (few tables have any).
  // Instructions against trying every special row: 0.98 (state); CPU 0.99 to 1.01, kiln_bench at 32000 units.
  std::vector<Special> label_rivals_;
  bool brackets_ = false;  // some Field keyword holds '(' or ')'
  bool plain_ = true;      // no Field keyword holds '.', '(' or ')'
};

// A command table: its rows, indexed once when it is made.
template <class Record>
class CommandTable {
 public:
  CommandTable(std::initializer_list<CommandRow<Record>> rows) : rows_(rows), lookup_(rows_.size()) {
    for (std::size_t i = 0; i < rows_.size(); ++i) lookup_.Add(static_cast<int>(i), rows_[i].keyword, rows_[i].kind);
  }
  CommandTable(const CommandTable&) = delete;
  CommandTable& operator=(const CommandTable&) = delete;

  const CommandRow<Record>* begin() const { return rows_.data(); }
  const CommandRow<Record>* end() const { return rows_.data() + rows_.size(); }
  // The row that takes `command`, or nullptr (see CommandLookup::Find).
  const CommandRow<Record>* Find(const char* command, std::string_view* label) const {
    const int row = lookup_.Find(command, label);
    return row < 0 ? nullptr : &rows_[static_cast<std::size_t>(row)];
  }
  // Find by a walk over the rows in table order: the first Field row whose
  // keyword DDF_NameCompare equates with the command, or SubTable or States
  // row that takes it. The reference for Find's indexes.
  const CommandRow<Record>* FindByWalk(const char* command, std::string_view* label) const {
    for (const CommandRow<Record>& row : rows_) {
      const char* keyword = WithoutObsoleteMark(row.keyword);
      if (row.kind == CommandKind::kField ? DDF_NameCompare(command, keyword) == 0
          : row.kind == CommandKind::kSubTable ? CommandPrefix(command, keyword)
                                              : CommandLabel(command, keyword, label))
        return &row;
    }
    return nullptr;
  }

 private:
  std::vector<CommandRow<Record>> rows_;
  CommandLookup lookup_;
};

// Value parsers convert a value text and store it in a destination of one type.
template <class T>
using ValueParser = void (*)(TypesRun& run, const char* value, T& destination);

template <class Sub>
bool DDF_ParseSubField(ReaderRun& run, const CommandTable<Sub>& table, const char* field, const char* value, Sub& base,
                           const char* prefix);

namespace command_rows {

// The field at the end of a path of members (a member, a member of a member
// ...); with no path, the record itself.
template <auto... Path, class Record>
auto& FieldAt(Record& record) {
  return (record .* ... .* Path);
}

template <class Record, auto Parser, auto... Path>
void Store(TypesRun& run, const char* value, Record& record) {
  Parser(run, value, FieldAt<Path...>(record));
}

template <class Record, const auto& Table, auto... Path>
bool Sub(TypesRun& run, const char* field, const char* value, Record& record, const char* prefix) {
  return DDF_ParseSubField(run, Table, field, value, FieldAt<Path...>(record), prefix);
}

template <class Record, auto Load>
void LoadStates(TypesRun& run, std::string_view label, const char* item, int index, bool last, Record& record) {
  Load(run, label, item, index, last, record);
}

// A row of any table whose records the row fits: it becomes the row of the
// table's record type, where the compiler checks that parser and fields fit.
template <CommandKind Kind, auto Action, auto... Path>
struct Maker {
  const char* keyword;

  template <class Record>
  constexpr operator CommandRow<Record>() const {
    if constexpr (Kind == CommandKind::kField)
      return {keyword, Kind, &Store<Record, Action, Path...>, nullptr, nullptr};
    else if constexpr (Kind == CommandKind::kSubTable)
      return {keyword, Kind, nullptr, &Sub<Record, *Action, Path...>, nullptr};
    else
      return {keyword, Kind, nullptr, nullptr, &LoadStates<Record, Action>};
  }
};

}  // namespace command_rows

// KEYWORD = value: `Parser` stores the value in the field that the members of
// `Path` lead to (no path: the parser gets the whole record).
template <auto Parser, auto... Path>
constexpr command_rows::Maker<CommandKind::kField, Parser, Path...> Field(const char* keyword) {
  return {keyword};
}

// KEYWORD.FIELD = value: FIELD is a command of `Table`, whose record is the
// sub-record that the members of `Path` lead to.
template <const auto& Table, auto First, auto... Rest>
constexpr command_rows::Maker<CommandKind::kSubTable, &Table, First, Rest...> SubTable(const char* keyword) {
  return {keyword};
}

// KEYWORD(label) = items: each item goes to `Load` with the label.
template <auto Load>
constexpr command_rows::Maker<CommandKind::kStates, Load> States(const char* keyword) {
  return {keyword};
}

// Dispatches one command into `record`: true when a row took it. `index`
// and `last` place the value in its command's list (States rows use them).
template <class Record>
bool DDF_ParseCommand(ReaderRun& run, const CommandTable<Record>& table, const char* command, const char* value,
                          Record& record, int index = 0, bool last = true) {
  std::string_view label;
  const CommandRow<Record>* row = table.Find(command, &label);
  if (!row) return false;
  const char* keyword = WithoutObsoleteMark(row->keyword);
  switch (row->kind) {
    case CommandKind::kSubTable:
      return row->sub(run.types_run, command + std::strlen(keyword) + 1, value, record, keyword);
    case CommandKind::kStates:
      row->states(run.types_run, label, value, index, last, record);
      return true;
    case CommandKind::kField:
      break;
  }
  if (keyword != row->keyword) DDF_ReportWarning(run, "The ddf %s command is obsolete !\n", keyword);
  row->store(run.types_run, value, record);
  return true;
}

// A FIELD of a KEYWORD.FIELD command, into the sub-record `base`; sub-tables
// do not nest.
template <class Sub>
bool DDF_ParseSubField(ReaderRun& run, const CommandTable<Sub>& table, const char* field, const char* value, Sub& base,
                           const char* prefix) {
  std::string_view label;
  const CommandRow<Sub>* row = table.Find(field, &label);
  if (!row) return false;
  if (row->kind != CommandKind::kField) LogFatal(run, "DDF_MainParseSubField: can't recurse !\n");
  const char* keyword = WithoutObsoleteMark(row->keyword);
  if (keyword != row->keyword) DDF_ReportWarning(run, "The ddf %s.%s command is obsolete !\n", prefix, keyword);
  row->store(run.types_run, value, base);
  return true;
}

void DDF_ParseInteger(ReaderRun& run, const char* value, int32_t& destination);
void DDF_ParseBoolean(ReaderRun& run, const char* value, int32_t& destination);  // 0 or 1
void DDF_ParseString(ReaderRun& run, const char* value, std::string& destination);
void DDF_ParseLumpName(ReaderRun& run, const char* value, char (&destination)[10]);
void DDF_ParseLongName(ReaderRun& run, const char* value, char (&destination)[32]);
void DDF_ParseFloat(ReaderRun& run, const char* value, float& destination);
void DDF_ParseAngle(ReaderRun& run, const char* value, uint32_t& destination);
void DDF_ParseSlope(ReaderRun& run, const char* value, float& destination);
void DDF_ParsePercent(ReaderRun& run, const char* value, float& destination);
void DDF_ParseTime(ReaderRun& run, const char* value, int32_t& destination);  // tics
void DDF_ParseRGB(ReaderRun& run, const char* value, int32_t& destination);
void DDF_ParseWhenAppear(ReaderRun& run, const char* value, uint32_t& destination);
void DDF_ParseBitSet(ReaderRun& run, const char* value, uint32_t& destination);
// For obsolete commands that are accepted and ignored.
template <class Record>
void DDF_ParseObsolete(ReaderRun&, const char*, Record&) {}

// Shared conversions (also used by the action argument parsers).
// What sscanf(text, "%f", out) == 1 gives, read without sscanf where the
// text is plain decimal (the usual case).
bool ScanFloat(const char* text, float* out);
float ReadFloat(ReaderRun& run, const char* value);  // "%f", fatal "Bad floating point value"
uint32_t DegreesToAngle(float degrees);          // 1/360 of 2^32 per degree, low 32 bits
float SlopeFromDegrees(float degrees);           // clamped to +-89.5, tangent
int32_t DDF_SaturateToInt(double value);         // truncation, saturating, NaN -> 0
// Reads an integer as strtoll does in `base` (0: integer-literal notation),
// held to 32 bits. Returns the end of the number, or nullptr (and 0) when no
// digits were read.
const char* ReadInteger(const char* text, int base, int32_t* out);
// The leading decimal integer of a text (0 when there is none), held to 32 bits.
int32_t LeadingDecimal(const char* text);

FlagResult DDF_ParseFlagKeyword(ReaderRun& run, const char* keyword, const FlagTable& table, uint32_t* bits,
                                bool allow_prefixes, bool allow_user);
// A flag keyword (negative and ENABLE_ prefixes allowed, USER_ not) applied
// to a bit set: set bits are ored in, cleared ones taken out. False when the
// table does not know the keyword; the set is then unchanged.
bool ApplyFlagKeyword(ReaderRun& run, const char* keyword, const FlagTable& table, uint32_t* set);

std::string DDF_MakeUnnamedName(const char* base, int number);
