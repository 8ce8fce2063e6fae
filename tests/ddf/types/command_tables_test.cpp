// The command lookup of the real tables against the plain walk over their
// rows, for every keyword in the spellings that files use and some they
// could.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ddf/reader/commands.h"
#include "ddf/types/attacks.h"
#include "ddf/types/line_sector_tables.h"
#include "ddf/types/things.h"
#include "ddf/types/weapons.h"

namespace {

// Spellings of a keyword: as written, in lower case, without blanks, with
// underscores, with a blank at the end, cut short and run on.
std::vector<std::string> Spellings(std::string keyword) {
  std::string lower = keyword, bare, underscored = keyword;
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  for (char c : keyword)
    if (c != ' ') bare.push_back(c);
  for (char& c : underscored) c = c == ' ' ? '_' : c;
  return {keyword, lower, bare, underscored, keyword + " ", keyword + "_", keyword.substr(0, keyword.size() / 2),
          keyword + "S", "_" + keyword};
}

template <class Record>
void ExpectFindAgreesWithTheWalk(const char* name, const CommandTable<Record>& table) {
  std::vector<std::string> commands = {"", "STATES(SPAWN)", "states(idle)", "STATES()", "STATES(X", "STATES",
                                       "STATES(" + std::string(64, 'L') + ")", "STATES(" + std::string(65, 'L') + ")",
                                       "X.Y", ".", "(", ")"};
  for (const CommandRow<Record>& row : table) {
    const std::string keyword = WithoutObsoleteMark(row.keyword);
    for (const std::string& spelling : Spellings(keyword)) {
      commands.push_back(spelling);
      for (const char* field : {".VAL", ".val", ".", ".1", ".MAX", ".HEIGHT", ".TYPE", ".x", ". VAL"})
        commands.push_back(spelling + field);
      commands.push_back(spelling + "(SPAWN)");
    }
  }
  for (const std::string& command : commands) {
    std::string_view label = "unset", walked_label = "unset";
    const CommandRow<Record>* found = table.Find(command.c_str(), &label);
    const CommandRow<Record>* walked = table.FindByWalk(command.c_str(), &walked_label);
    EXPECT_EQ(found, walked) << name << ": '" << command << "'";
    if (found && found->kind == CommandKind::kStates) {
      EXPECT_EQ(label, walked_label) << name << ": '" << command << "'";
    }
  }
}

TEST(CommandTables, LookupAgreesWithTheWalkOverTheRows) {
  ExpectFindAgreesWithTheWalk("things", kThingCommands);
  ExpectFindAgreesWithTheWalk("halo", kHaloCommands);
  ExpectFindAgreesWithTheWalk("dlight", kDLightCommands);
  ExpectFindAgreesWithTheWalk("attacks", kAttackCommands);
  ExpectFindAgreesWithTheWalk("damage", kDamageCommands);
  ExpectFindAgreesWithTheWalk("weapons", kWeaponCommands);
  ExpectFindAgreesWithTheWalk("plane movers", kPlaneMoverCommands);
  ExpectFindAgreesWithTheWalk("elevators", kElevatorCommands);
}

// The index of a static table (names and their spellings) against the walk
// for the first row that DDF_NameCompare equates with the name.
template <class Row>
void ExpectStaticFindAgreesWithTheWalk(const char* name, const StaticTable<Row>& table) {
  std::vector<std::string> names = {"", " ", "_", "X"};
  for (const Row& row : table)
    for (const std::string& spelling : Spellings(RowName(row))) names.push_back(spelling);
  for (const std::string& text : names) {
    int walked = -1;
    for (std::size_t row = 0; row < table.size() && walked < 0; ++row)
      if (DDF_NameCompare(RowName(table[row]), text.c_str()) == 0) walked = static_cast<int>(row);
    EXPECT_EQ(table.Find(text.c_str()), walked) << name << ": '" << text << "'";
  }
}

TEST(StaticTables, LookupAgreesWithTheWalkOverTheRows) {
  ExpectStaticFindAgreesWithTheWalk("thing actions", kThingActions);
  ExpectStaticFindAgreesWithTheWalk("weapon actions", kWeaponActions);
  ExpectStaticFindAgreesWithTheWalk("thing flags", kThingFlags);
  ExpectStaticFindAgreesWithTheWalk("thing extended flags", kThingExtFlags);
  ExpectStaticFindAgreesWithTheWalk("thing labels", kThingStarters);
  ExpectStaticFindAgreesWithTheWalk("weapon labels", kWeaponStarters);
  const FlagTable awkward = {
      {"Two Words", 1, 0}, {"TWOWORDS", 2, 0}, {"two_words", 3, 0}, {"TRAILING ", 4, 0}, {"!Old One", 5, 0},
  };
  ExpectStaticFindAgreesWithTheWalk("awkward flags", awkward);
}

// Tables with keywords that share a key, one of them also with a bracketed
// keyword and a keyword with a '.' (which keep the lookup from its short
// ways).
struct Record {
  int32_t a = 0;
  DamageInfo damage;
};
const CommandTable<Record> kAwkward = {
    Field<DDF_ParseInteger, &Record::a>("TWO WORDS"),
    Field<DDF_ParseInteger, &Record::a>("TWOWORDS"),
    Field<DDF_ParseInteger, &Record::a>("TWO_WORDS"),
    Field<DDF_ParseInteger, &Record::a>("!OLD(ONE)"),
    SubTable<kDamageCommands, &Record::damage>("OLD"),
    Field<DDF_ParseInteger, &Record::a>("A.B"),
    States<+[](TypesRun&, std::string_view, const char*, int, bool, Record&) {}>("OLD"),
    Field<DDF_ParseInteger, &Record::a>("TRAILING "),
};

const CommandTable<Record> kSharedKeys = {
    Field<DDF_ParseInteger, &Record::a>("TWO WORDS"),
    SubTable<kDamageCommands, &Record::damage>("TWOWORDS"),
    Field<DDF_ParseInteger, &Record::a>("TWOWORDS"),
    Field<DDF_ParseInteger, &Record::a>("TWO_WORDS"),
    States<+[](TypesRun&, std::string_view, const char*, int, bool, Record&) {}>("TWOWORDS"),
    Field<DDF_ParseInteger, &Record::a>("Two Words"),
};

// Sub-tables before the STATES row that take some of its commands.
const CommandTable<Record> kLabelRivals = {
    SubTable<kDamageCommands, &Record::damage>("STATES(SPAWN)"),
    SubTable<kDamageCommands, &Record::damage>("STATE"),
    States<+[](TypesRun&, std::string_view, const char*, int, bool, Record&) {}>("STATES"),
    SubTable<kDamageCommands, &Record::damage>("STATES(IDLE)"),
};
const CommandTable<Record> kDottedStates = {
    SubTable<kDamageCommands, &Record::damage>("A"),
    States<+[](TypesRun&, std::string_view, const char*, int, bool, Record&) {}>("A.B"),
};

TEST(CommandTables, LookupAgreesWithTheWalkWhereKeywordsAreAwkward) {
  ExpectFindAgreesWithTheWalk("awkward", kAwkward);
  ExpectFindAgreesWithTheWalk("shared keys", kSharedKeys);
  ExpectFindAgreesWithTheWalk("label rivals", kLabelRivals);
  ExpectFindAgreesWithTheWalk("dotted states", kDottedStates);
}

}  // namespace
