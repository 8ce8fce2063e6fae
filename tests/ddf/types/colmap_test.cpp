#include "ddf/types/colmap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ddf/types/expect_message.h"
#include "kiln_test_util.h"

namespace {

using kiln_test::TestRun;

// Finds an entry by name in the registry. EXPECT_NE is used because the ASSERT macros cannot
// appear in a function that returns a value.
const Colourmap* Only(TestRun& t, const char* name) {
  const Colourmap* c = t.run.colmaps->registry.Find(name);
  EXPECT_NE(c, nullptr) << name;
  return c;
}

TEST(Colmap, ReadsFieldsWithDefaults) {
  TestRun t;
  ASSERT_TRUE(t.Read("colmap.ddf",
                     "<COLOURMAPS>\n[WATER] LUMP=COLORMAP; START=10; LENGTH=4; SPECIAL=NO_FLASH;\n"
                     "[PLAIN] LUMP=WATERMAP;\n"));
  const Colourmap* water = Only(t, "WATER");
  EXPECT_STREQ(water->lump, "COLORMAP");
  EXPECT_EQ(water->start, 10);
  EXPECT_EQ(water->length, 4);
  EXPECT_EQ(water->special, kColourmapNoFlash);
  const Colourmap* plain = Only(t, "PLAIN");
  // PLAIN gives only its LUMP, so these are the defaults: start 0, length 1 and no special bits.
  // Nothing of WATER's values carries over to the next entry.
  EXPECT_EQ(plain->start, 0);
  EXPECT_EQ(plain->length, 1);
  EXPECT_EQ(plain->special, 0u);
  kiln_test::ExpectWarnings(t.sink.out, {});
}

TEST(Colmap, BadStartAndLengthAreCorrected) {
  TestRun t;
  // Both values are out of range but only warn, so Read still succeeds: START=-3 becomes 0 and
  // LENGTH=0 becomes 1.
  ASSERT_TRUE(t.Read("colmap.ddf", "<COLOURMAPS>\n[DARK] LUMP=COLORMAP; START=-3; LENGTH=0;\n"));
  const Colourmap* dark = Only(t, "DARK");
  EXPECT_EQ(dark->start, 0);
  EXPECT_EQ(dark->length, 1);
  kiln_test::ExpectWarnings(t.sink.out, {{"colmap.ddf", 3, "[DARK]", std::nullopt, "Bad START value for colmap: -3\n"},
                                         {"colmap.ddf", 3, "[DARK]", std::nullopt, "Bad LENGTH value for colmap: 0\n"}});
}

TEST(Colmap, MissingLumpIsFatalAtEntryEnd) {
  TestRun t;
  // Read returns false when the reader ends with a fatal error. The bad START is there to show the
  // order of the checks at the entry's end.
  EXPECT_FALSE(t.Read("colmap.ddf", "<COLOURMAPS>\n[DARK] START=-3;\n"));
  EXPECT_NE(t.sink.out.find("ERROR: Missing LUMP name for colmap.\n"), std::string::npos) << t.sink.out;
  // The START check comes first.
  kiln_test::ExpectWarnings(t.sink.out, {{"colmap.ddf", 3, "[DARK]", std::nullopt, "Bad START value for colmap: -3\n"}});
}

struct SpecialCase {
  const char* commands;
  // The whole value expected after all the commands, so a bit that one command sets and a later
  // one clears counts as 0.
  uint32_t special;
  const char* warning;  // see ExpectEntryMessage
  // How often the warning must appear: `FLASH = FALSE, TRUE` holds two items that each give the
  // same one, hence 2.
  int times = 1;
};

class ColmapSpecial : public ::testing::TestWithParam<SpecialCase> {};

TEST_P(ColmapSpecial, FlagsAsCommandsAndValues) {
  const SpecialCase& c = GetParam();
  TestRun t;
  // LUMP is always given, since an entry without it is fatal. The line is kept in a variable
  // because the expected warning quotes it in full.
  const std::string line = std::string("[MAP] LUMP=COLORMAP; ") + c.commands;
  ASSERT_TRUE(t.Read("colmap.ddf", "<COLOURMAPS>\n" + line + "\n"));
  EXPECT_EQ(Only(t, "MAP")->special, c.special);
  kiln_test::ExpectEntryMessage(t.sink.out, "colmap.ddf", "[MAP]", line, c.warning, false, c.times);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ColmapSpecial,
    ::testing::Values(SpecialCase{"NO_FLASH = TRUE;", kColourmapNoFlash, nullptr},
                      SpecialCase{"NO_FLASH = TRUE; FLASH = TRUE;", 0, nullptr},
                      SpecialCase{"SPECIAL = DISABLE_FLASH;", kColourmapNoFlash, nullptr},
                      SpecialCase{"SPECIAL = NO_FLASH; SPECIAL = ENABLE_FLASH;", 0, nullptr},
                      SpecialCase{"SKY = TRUE;", 0, "WARNING: The ddf flag `SKY' is obsolete !\n"},
                      SpecialCase{"SPECIAL = GLOW;", 0, "WARNING: DDF_ColmapGetSpecial: Unknown Special: GLOW\n"},
                      // Only the first item of a TRUE value is a flag command;
                      // each other item is an unknown command of its own.
                      SpecialCase{"NO_FLASH = FALSE;", 0, "WARNING: Unknown colmap.ddf command: NO FLASH\n"},
                      SpecialCase{"FLASH = FALSE, TRUE;", 0, "WARNING: Unknown colmap.ddf command: FLASH\n", 2},
                      SpecialCase{"PRIORITY = 3;", 0, "WARNING: The ddf PRIORITY command is obsolete !\n"},
                      SpecialCase{"TINT = 5;", 0, "WARNING: Unknown colmap.ddf command: TINT\n"}));

TEST(Colmap, RedefinitionMovesToEndAndStartsFromDefaults) {
  TestRun t;
  // T_w_o equals TWO by name comparison, so the four entries leave three records. The redefined
  // one goes behind THREE but is still listed under the spelling TWO.
  ASSERT_TRUE(t.Read("colmap.ddf",
                     "<COLOURMAPS>\n[ONE] LUMP=A; START=5;\n[TWO] LUMP=B;\n[THREE] LUMP=C;\n[T_w_o] LUMP=D;\n"));
  std::vector<std::string> order;
  t.run.colmaps->registry.ForEachLive([&](Colourmap* c) { order.push_back(c->name); });
  EXPECT_EQ(order, (std::vector<std::string>{"ONE", "THREE", "TWO"}));
  EXPECT_STREQ(Only(t, "TWO")->lump, "D");
  EXPECT_EQ(t.run.colmaps->registry.Count(), 3);
}

TEST(Colmap, ClearAllHidesEarlierEntries) {
  TestRun t;
  ASSERT_TRUE(t.Read("colmap.ddf", "<COLOURMAPS>\n[OLD] LUMP=A;\n[KEEP] LUMP=B;\n"));
  // Taken before the second Read, so that the checks below can tell the old record from the new
  // one and see that the pointer still holds its old text.
  const Colourmap* old_keep = DDF_ColmapLookup(t.run, "KEEP");
  ASSERT_TRUE(t.Read("colmap.ddf", "<COLOURMAPS>\n#CLEARALL\n[KEEP] LUMP=C;\n"));
  // The later KEEP is a new entry; the earlier one stays in memory unchanged.
  EXPECT_EQ(t.run.colmaps->registry.Count(), 3);
  const Colourmap* new_keep = DDF_ColmapLookup(t.run, "KEEP");
  EXPECT_NE(new_keep, old_keep);
  EXPECT_STREQ(old_keep->lump, "B");
  EXPECT_STREQ(new_keep->lump, "C");
  try {
    // The lookup throws for a name that is hidden, so the line after it is reached only when OLD
    // was wrongly found.
    DDF_ColmapLookup(t.run, "OLD");
    ADD_FAILURE() << "OLD is still found";
  } catch (const FatalError&) {
  }
  EXPECT_NE(t.sink.out.find("ERROR: DDF_ColmapLookup: No such colourmap 'OLD'\n"), std::string::npos) << t.sink.out;
}

TEST(Colmap, UnnamedEntriesAreDistinct) {
  TestRun t;
  // Entries without a name get a numbered one in file order. They do not replace each other as two
  // entries of the same name would.
  ASSERT_TRUE(t.Read("colmap.ddf", "<COLOURMAPS>\n[] LUMP=A;\n[] LUMP=B;\n"));
  EXPECT_EQ(t.run.colmaps->registry.Count(), 2);
  EXPECT_STREQ(Only(t, "_UNNAMED_COLMAP_1")->lump, "A");
  EXPECT_STREQ(Only(t, "_UNNAMED_COLMAP_2")->lump, "B");
}

TEST(Colmap, ReferenceParserStoresTheRecord) {
  TestRun t;
  ASSERT_TRUE(t.Read("colmap.ddf", "<COLOURMAPS>\n[PLAYER_GREEN] LUMP=A;\n"));
  const Colourmap* ref = nullptr;
  // The reference matches [PLAYER_GREEN] although case and underscore differ. The parser sets the
  // pointer to the registry's own record, which the comparison by address checks.
  DDF_ParseColourmapRef(t.run, "player green", ref);
  EXPECT_EQ(ref, Only(t, "PLAYER GREEN"));
}

}  // namespace
