#include "output/names.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "writer_fixture.h"

namespace kiln_test {
namespace {

using NamesTest = WriterTest;

struct ClassCase {
  const char* thing;
  int32_t player;
  const char* expected;  // nullptr: "Thing<index>"
};

TEST_F(NamesTest, ClassNamesUseTheFixedTableThenTheRegistryIndex) {
  const ClassCase cases[] = {
      {"IMP", 0, "Imp"},
      {"imp", 0, "Imp"},                      // letter case ignored
      {"Baron Of Hell", 0, "BaronOfHell"},
      {"SPECTRE", 0, "Shadows"},
      {"TELEPORT FLASH", 0, "TeleportFog"},
      {"RESPAWN FLASH", 0, "ItemRespawnFog"},
      {"BRAIN DEATH MISSILE", 0, "BrainDeathMissile"},
      {"IMP_2", 0, nullptr},
      {"HELL_KNIGHT", 0, nullptr},            // underscores count
      {"BARONOFHELL", 0, nullptr},            // and spaces too
      {"__ATKMOBJ_IMP", 0, nullptr},
      {"MARINE", 1, "DoomPlayer"},
      {"IMP", 1, "DoomPlayer"},               // the player test comes first
      {"PLAYER2", 2, nullptr},
  };
  std::vector<ThingDef*> things;
  for (const ClassCase& c : cases) {
    // Distinct entries even for repeated names.
    ThingDef* thing = Thing(StringPrintf("T%zu", things.size()).c_str());
    thing->name = EntryName(c.thing);  // the cases outlive the run
    thing->playernum = c.player;
    things.push_back(thing);
  }
  ThingClassNames names(run());
  for (std::size_t i = 0; i < things.size(); ++i) {
    std::string expected = cases[i].expected ? cases[i].expected : StringPrintf("Thing%zu", i);
    EXPECT_EQ(names.Name(*things[i]), expected) << cases[i].thing;
  }
}

TEST_F(NamesTest, ClassIndexCountsHiddenEntriesAndMovesWithRedefinitions) {
  ThingDef* hidden = Thing("OLD");
  ThingDef* hidden_imp = Thing("IMP");
  run().things->registry.ClearAll();
  ThingDef* a = Thing("FIRST");
  ThingDef* b = Thing("SECOND");
  Thing("FIRST");  // redefined: moves to the end
  ThingClassNames names(run());
  EXPECT_STREQ(names.Name(*b), "Thing2");
  EXPECT_STREQ(names.Name(*a), "Thing3");
  // A thing that is not live gets the entry count.
  EXPECT_STREQ(names.Name(*hidden), "Thing4");
  EXPECT_STREQ(names.Name(*hidden_imp), "Imp");
  // So does a record outside the registry, even one copied from a live thing.
  const ThingDef copy = *b;
  EXPECT_STREQ(names.Name(copy), "Thing4");
}

// Every thing of a large registry has its own name; the names in registry
// order are those of the forward declarations.
TEST_F(NamesTest, EveryThingOfALargeRegistryFindsItsOwnName) {
  std::vector<ThingDef*> things;
  for (int i = 0; i < 5000; ++i) things.push_back(Thing(StringPrintf("T%d", i).c_str()));
  ThingClassNames names(run());
  std::vector<std::string> in_order;
  std::vector<const ThingDef*> things_in_order;
  names.ForEachLive([&](const ThingDef& thing, const char* name) {
    things_in_order.push_back(&thing);
    in_order.push_back(name);
  });
  ASSERT_EQ(in_order.size(), things.size());
  for (std::size_t i = 0; i < things.size(); ++i) {
    const std::string expected = StringPrintf("Thing%zu", i);
    ASSERT_EQ(names.Name(*things[i]), expected);
    ASSERT_EQ(things_in_order[i], things[i]);
    ASSERT_EQ(in_order[i], expected);
  }
}

TEST(NameTables, KeysAmmoPowersAndStyles) {
  struct Entry {
    int32_t value;
    const char* expected;
  };
  struct Table {
    const char* (*lookup)(int32_t);
    const char* name;
    std::vector<Entry> entries;
  };
  const Table tables[] = {
      {KeyName,
       "KeyName",
       {{1, "it_bluecard"},
        {2, "it_yellowcard"},
        {4, "it_redcard"},
        {16, "it_blueskull"},
        {32, "it_yellowskull"},
        {64, "it_redskull"},
        {8, ""}}},  // GREENCARD has no target name
      {AmmoName, "AmmoName", {{-1, "am_noammo"}, {0, "am_clip"}, {7, "am_gas"}, {8, ""}}},
      {PowerName, "PowerName", {{0, "pw_invulnerability"}, {5, "pw_infrared"}, {6, "0"}}},
      {DLightTypeName, "DLightTypeName", {{3, "DLITE_Quadratic"}}},
      {AttackStyleName, "AttackStyleName", {{0, "ATK_Projectile"}, {11, "ATK_Spray"}}},
  };
  for (const Table& table : tables)
    for (const Entry& e : table.entries)
      EXPECT_STREQ(table.lookup(e.value), e.expected) << table.name << "(" << e.value << ")";
}

TEST(SafeText, LiteralsAndCommentsCannotBeEndedEarly) {
  EXPECT_EQ(LiteralText("plain text", '"'), "plain text");
  EXPECT_EQ(LiteralText("say \"hi\" it's", '"'), "say \\\"hi\\\" it's");
  EXPECT_EQ(LiteralText("it's \"x\"", '\''), "it\\'s \"x\"");
  EXPECT_EQ(LiteralText("a\\b\nc\rd\te", '"'), "a\\\\b\\nc\\rd\\te");
  EXPECT_EQ(CommentText("two\nlines\rhere\t\"x\""), "two lines here\t\"x\"");
  // A // comment ending in a backslash would swallow the next line of a
  // C-like source, also with white space after the backslash: a full stop
  // follows it. Backslashes elsewhere stay as they are.
  EXPECT_EQ(CommentText("SPAWN:2\\"), "SPAWN:2\\.");
  EXPECT_EQ(CommentText("\\"), "\\.");
  EXPECT_EQ(CommentText("a\\b\\\\c"), "a\\b\\\\c");
  EXPECT_EQ(CommentText("a\\\n"), "a\\ .");
  EXPECT_EQ(CommentText("SPAWN:1\\ \t\f\v"), "SPAWN:1\\ \t\f\v.");
  EXPECT_EQ(CommentText("a\\ b "), "a\\ b ");
}

// The writers' SafeText gives the same text as LiteralText and CommentText
// without a string per call; a result stays valid while the other function
// is called, also when it is the other one's input.
TEST(SafeText, ReusedBuffersGiveTheSameText) {
  struct Case {
    const char* text;
    char quote;
    const char* literal;
    const char* comment;
    const char* literal_of_comment;
  } cases[] = {
      {"", '"', "", "", ""},
      {"PLAIN", '\'', "PLAIN", "PLAIN", "PLAIN"},
      {"say \"hi\"", '"', "say \\\"hi\\\"", "say \"hi\"", "say \\\"hi\\\""},
      {"say \"hi\"", '\'', "say \"hi\"", "say \"hi\"", "say \"hi\""},
      {"it's", '\'', "it\\'s", "it's", "it\\'s"},
      {"a\\b", '"', "a\\\\b", "a\\b", "a\\\\b"},
      {"tab\t", '"', "tab\\t", "tab\t", "tab\\t"},
      {"two\nlines\r", '\'', "two\\nlines\\r", "two lines ", "two lines "},
      {"\n", '"', "\\n", " ", " "},
      {"end\"", '"', "end\\\"", "end\"", "end\\\""},
      {"ends\\", '"', "ends\\\\", "ends\\.", "ends\\\\."},
      {"\\", '\'', "\\\\", "\\.", "\\\\."},
      {"ends\\ ", '"', "ends\\\\ ", "ends\\ .", "ends\\\\ ."},
  };
  SafeText safe;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(LiteralText(c.text, c.quote), c.literal);
    EXPECT_EQ(CommentText(c.text), c.comment);
    const char* literal = safe.Literal(c.text, c.quote);
    const char* comment = safe.Comment(c.text);
    EXPECT_STREQ(literal, c.literal);
    EXPECT_STREQ(comment, c.comment);
    EXPECT_STREQ(safe.Literal(comment, c.quote), c.literal_of_comment);
    // The views carry the same text with its length.
    EXPECT_EQ(safe.LiteralView(c.text, c.quote), c.literal);
    EXPECT_EQ(safe.CommentView(c.text), c.comment);
  }
  EXPECT_STREQ(safe.Literal(nullptr, '"'), "");
  EXPECT_STREQ(safe.Comment(nullptr), "");
}

TEST(PrintConversions, DoubleArithmeticFromTheStoredValue) {
  EXPECT_EQ(TranslucencyPercent(0.3f), 69);  // 0.3f lies above 0.3
  EXPECT_EQ(TranslucencyPercent(0.8f), 19);
  EXPECT_EQ(TranslucencyPercent(0.5f), 50);
  EXPECT_EQ(TranslucencyPercent(1.0f), 0);
  EXPECT_EQ(TruncateToInt(7.9f), 7);
  EXPECT_EQ(TruncateToInt(-2.5f), -2);
  EXPECT_EQ(TruncateToInt(1e20f), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(TruncateToInt(-1e20f), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(TruncateToInt(std::nanf("")), 0);
  EXPECT_EQ(Negate(60), -60);
  EXPECT_EQ(Negate(-60), 60);
  EXPECT_EQ(Negate(std::numeric_limits<int32_t>::min()), std::numeric_limits<int32_t>::max());
  EXPECT_DOUBLE_EQ(AngleToDegrees(0x40000000u), 90.0);
  EXPECT_DOUBLE_EQ(AngleToDegrees(0xFFFFFFFFu), 360.0 - 90.0 / 1073741824.0);
  EXPECT_DOUBLE_EQ(TicsToSeconds(35), 1.0);
}

}  // namespace
}  // namespace kiln_test
