/*
 * Feeds small levels.ddf texts through a TestRun, then compares the level found in the registry,
 * and the text collected in the sink, with what is expected. Most single-level tests go through
 * ReadLevel, which supplies the episode an entry needs; tests about several entries or missing
 * commands write the whole text themselves. Reads on the same TestRun build on each other, which
 * the #CLEARALL test relies on. The last suite runs whole conversions instead and checks exit code
 * and output.
 */
#include "ddf/types/levels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ddf/types/expect_message.h"
#include "kiln_test_util.h"

namespace {

using kiln_test::TestRun;

// Reads one level entry [MAP01] with EPISODE given and the commands `body`.
const char kLevelLine[] = "[MAP01] EPISODE=\"E1\"; ";
const LevelDef* ReadLevel(TestRun& t, const std::string& body) {
  if (!t.Read("levels.ddf", "<LEVELS>\n" + std::string(kLevelLine) + body + "\n")) return nullptr;
  return t.run.levels->registry.Find("MAP01");
}

// One entry sets fields of many kinds at once, so a command that stores into a neighbour's field
// shows up. PRE. and END. fill two separate finales, f_pre and f_end.
TEST(Levels, ReadsFieldsAndFinales) {
  TestRun t;
  const LevelDef* level = ReadLevel(
      t,
      "LUMPNAME=MAP01; DESCRIPTION=\"Entryway\"; NAME_GRAPHIC=CWILV00; SKY_TEXTURE=SKY1; SURROUND_FLAT=FLOOR4;"
      " MUSIC_ENTRY=3; PARTIME=30; NEXT_MAP=MAP02; SECRET_MAP=MAP31; AUTOTAG=7; LIGHTING=VERTEX; STATS=NONE;"
      " PRE.TEXT=\"Hello\"; PRE.TEXT_FLAT=SLIME16; PRE.TEXT_SPEED=2.5; PRE.TEXT_WAIT=99; PRE.MUSIC=4;"
      " END.TEXT_GRAPHIC=BOSSBACK; END.GRAPHIC_WAIT=2; END.CAST=TRUE; END.BUNNY=TRUE;");
  ASSERT_NE(level, nullptr) << t.sink.out;
  EXPECT_STREQ(level->lump, "MAP01");
  EXPECT_EQ(level->description, "Entryway");
  EXPECT_STREQ(level->name_graphic, "CWILV00");
  EXPECT_STREQ(level->sky, "SKY1");
  EXPECT_STREQ(level->surround, "FLOOR4");
  EXPECT_EQ(level->music, 3);
  // Par time is given in seconds and stored multiplied by 35: 30 becomes 1050.
  EXPECT_EQ(level->partime, 30 * 35);
  EXPECT_EQ(level->episode, "E1");
  EXPECT_STREQ(level->next_map, "MAP02");
  EXPECT_STREQ(level->secret_map, "MAP31");
  EXPECT_EQ(level->autotag, 7);
  EXPECT_EQ(level->lighting, kLightingVertex);
  EXPECT_EQ(level->stats, kStatsNone);
  EXPECT_EQ(level->f_pre.text, "Hello");
  EXPECT_STREQ(level->f_pre.text_flat, "SLIME16");
  EXPECT_FLOAT_EQ(level->f_pre.text_speed, 2.5f);
  // Unlike GRAPHIC_WAIT below, TEXT_WAIT is stored as written, without the factor 35.
  EXPECT_EQ(level->f_pre.text_wait, 99);
  EXPECT_EQ(level->f_pre.music, 4);
  EXPECT_STREQ(level->f_end.text_graphic, "BOSSBACK");
  // GRAPHIC_WAIT is scaled like PARTIME: 2 * 35 = 70.
  EXPECT_EQ(level->f_end.picture_wait, 70);
  EXPECT_EQ(level->f_end.cast, 1);
  EXPECT_EQ(level->f_end.bunny, 1);
  // The other finale keeps its defaults.
  EXPECT_FLOAT_EQ(level->f_end.text_speed, 3.0f);
  EXPECT_EQ(level->f_end.text_wait, 150);
  kiln_test::ExpectWarnings(t.sink.out, {});
}

// The entry is well formed otherwise, so the failure comes from the check made when the entry
// ends. Read reports it by returning false, and the sink holds both the message and the entry it
// belongs to.
TEST(Levels, MissingEpisodeIsFatalAtEntryEnd) {
  TestRun t;
  EXPECT_FALSE(t.Read("levels.ddf", "<LEVELS>\n[MAP01] LUMPNAME=MAP01;\n"));
  EXPECT_NE(t.sink.out.find("ERROR: Level entry must have an EPISODE name !\n"), std::string::npos) << t.sink.out;
  EXPECT_NE(t.sink.out.find("Error occurred in entry: [MAP01]\n"), std::string::npos) << t.sink.out;
}

TEST(Levels, EmptyEpisodeCountsAsGiven) {
  TestRun t;
  EXPECT_TRUE(t.Read("levels.ddf", "<LEVELS>\n[MAP01] EPISODE=\"\";\n")) << t.sink.out;
}

// One SPECIAL text with the two flag sets it must leave behind. Both masks are compared whole, so
// a flag set by mistake fails the case too.
struct SpecialCase {
  const char* commands;
  uint32_t enabled;
  uint32_t disabled;
  const char* warning;  // expected in the output, or nullptr for no warning at all
};

class LevelSpecial : public ::testing::TestWithParam<SpecialCase> {};

TEST_P(LevelSpecial, EnabledAndDisabledSets) {
  const SpecialCase& c = GetParam();
  TestRun t;
  const LevelDef* level = ReadLevel(t, c.commands);
  ASSERT_NE(level, nullptr) << t.sink.out;
  EXPECT_EQ(level->specials.enabled, c.enabled);
  EXPECT_EQ(level->specials.disabled, c.disabled);
  kiln_test::ExpectEntryMessage(t.sink.out, "levels.ddf", "[MAP01]", std::string(kLevelLine) + c.commands, c.warning);
}

// A plain or ENABLE_ name puts its flag in the enabled set, NO_, NOT_ or DISABLE_ in the disabled
// set, and USER_ takes it out of both. The last word for a flag wins: DISABLE_MLOOK, ENABLE_MLOOK
// ends as enabled alone. TELEPORT_RESPAWN and NORMAL_SKY are opposites of their flags, so
// TELEPORT_RESPAWN disables kLevelResurrectRespawn and NO_TELEPORT_RESPAWN enables it. An unknown
// name warns and leaves the flags already set, as JUMPING shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelSpecial,
    ::testing::Values(
        SpecialCase{"SPECIAL = JUMPING, NO_CHEATS, USER_MLOOK;", kLevelJumping, kLevelCheats, nullptr},
        SpecialCase{"SPECIAL = MLOOK; SPECIAL = USER_FREELOOK;", 0, 0, nullptr},
        SpecialCase{"SPECIAL = DISABLE_MLOOK, ENABLE_MLOOK;", kLevelMlook, 0, nullptr},
        SpecialCase{"SPECIAL = TELEPORT_RESPAWN;", 0, kLevelResurrectRespawn, nullptr},
        SpecialCase{"SPECIAL = RESURRECT_RESPAWN, TELEPORT_RESPAWN;", 0, kLevelResurrectRespawn, nullptr},
        SpecialCase{"SPECIAL = NO_TELEPORT_RESPAWN;", kLevelResurrectRespawn, 0, nullptr},
        SpecialCase{"SPECIAL = NORMAL_SKY, MORE_BLOOD, NOT_AUTOAIM;", kLevelMoreBlood, kLevelStretchSky | kLevelAutoAim,
                    nullptr},
        SpecialCase{"SPECIAL = BOOM_COMPAT, WEAPON_KICK, CROUCHING, HALOS, SHADOWS, LIMIT_ZOOM, RESET_PLAYER;",
                    kLevelBoomCompat | kLevelKicking | kLevelCrouching | kLevelHalos | kLevelShadows | kLevelLimitZoom |
                        kLevelResetPlayer,
                    0, nullptr},
        SpecialCase{"SPECIAL = EXTRAS, AA_MLOOK, TRUE3D, ENEMY_STOMP;",
                    kLevelExtras | kLevelAutoAimMlook | kLevelTrue3d | kLevelStomp, 0, nullptr},
        SpecialCase{"SPECIAL = JUMPING, WALL_RUNNING;", kLevelJumping, 0,
                    "WARNING: DDF_LevelGetSpecials: Unknown level special: WALL RUNNING\n"},
        // Without a table row USER_ is no prefix at all.
        SpecialCase{"SPECIAL = USER_FLYING;", 0, 0, "WARNING: DDF_LevelGetSpecials: Unknown level special: USER FLYING\n"}));

// Both fields are checked in each case, so a case that gives just one command also pins the
// default of the other: kLightingDoom or kStatsDoom.
struct KeywordCase {
  const char* commands;
  int32_t lighting;
  int32_t stats;
  const char* warning;
};

class LevelKeyword : public ::testing::TestWithParam<KeywordCase> {};

// Unlike SPECIAL, these commands take one whole word, so a prefix such as ENABLE_ or NO_ makes the
// word unknown.
TEST_P(LevelKeyword, LightingAndStatsWithoutPrefixes) {
  const KeywordCase& c = GetParam();
  TestRun t;
  const LevelDef* level = ReadLevel(t, c.commands);
  ASSERT_NE(level, nullptr) << t.sink.out;
  EXPECT_EQ(level->lighting, c.lighting);
  EXPECT_EQ(level->stats, c.stats);
  kiln_test::ExpectEntryMessage(t.sink.out, "levels.ddf", "[MAP01]", std::string(kLevelLine) + c.commands, c.warning);
}

// An unknown word warns and keeps the earlier value: after STATS=NONE, STATS=FANCY still leaves
// kStatsNone. The warnings show the word with its underscore already turned into a space.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelKeyword,
    ::testing::Values(KeywordCase{"LIGHTING=DOOMISH; STATS=DOOM;", kLightingDoomish, kStatsDoom, nullptr},
                      KeywordCase{"LIGHTING=FLAT;", kLightingFlat, kStatsDoom, nullptr},
                      KeywordCase{"LIGHTING=FLAT; LIGHTING=ENABLE_FLAT;", kLightingFlat, kStatsDoom,
                                  "WARNING: DDF_LevelGetLighting: Unknown model: ENABLE FLAT\n"},
                      KeywordCase{"STATS=NONE; STATS=FANCY;", kLightingDoom, kStatsNone,
                                  "WARNING: DDF_LevelGetWistyle: Unknown stats: FANCY\n"},
                      KeywordCase{"STATS=NO_DOOM;", kLightingDoom, kStatsDoom,
                                  "WARNING: DDF_LevelGetWistyle: Unknown stats: NO DOOM\n"}));

// Each GRAPHIC command appends to its own finale's list. Names are cut to eight characters without
// a warning being checked here: PICTURE01 becomes PICTURE0, and the quoted name keeps its case and
// underscores.
TEST(Levels, FinalePicturesAreCutAndKeptInOrder) {
  TestRun t;
  const LevelDef* level =
      ReadLevel(t, "END.GRAPHIC=PICTURE01; END.GRAPHIC=CREDIT; END.GRAPHIC=\"Help_Screen_Two\"; PRE.GRAPHIC=A;");
  ASSERT_NE(level, nullptr) << t.sink.out;
  EXPECT_EQ(level->f_end.pictures, (std::vector<std::string>{"PICTURE0", "CREDIT", "Help_Scr"}));
  EXPECT_EQ(level->f_pre.pictures, (std::vector<std::string>{"A"}));
}

// Unknown commands do not stop the read: the level is still found, and each warning quotes the
// whole line, in the order of the commands.
TEST(Levels, UnknownCommandsWarn) {
  TestRun t;
  ASSERT_NE(ReadLevel(t, "GRAVITY=2; END.COLOUR=3;"), nullptr) << t.sink.out;
  const std::string line = std::string(kLevelLine) + "GRAVITY=2; END.COLOUR=3;";
  kiln_test::ExpectWarnings(t.sink.out, {{"levels.ddf", 2, "[MAP01]", line, "Unknown levels.ddf command: GRAVITY\n"},
                                         {"levels.ddf", 2, "[MAP01]", line, "Unknown levels.ddf command: END.COLOUR\n"}});
}

// [map_01] names the same level as [MAP01], since letter case and underscores do not count. The
// redefinition moves it behind MAP02 and drops the picture and the special given before. The
// unnamed entry is the fourth in the text but the third level, hence the 3 in its name.
TEST(Levels, RedefinitionStartsFromTheTemplate) {
  TestRun t;
  ASSERT_TRUE(t.Read("levels.ddf",
                     "<LEVELS>\n[MAP01] EPISODE=E1; END.GRAPHIC=A; SPECIAL=JUMPING;\n"
                     "[MAP02] EPISODE=E1;\n[map_01] EPISODE=E2;\n[] EPISODE=E3;\n"));
  std::vector<std::string> order;
  t.run.levels->registry.ForEachLive([&](LevelDef* l) { order.push_back(l->name); });
  EXPECT_EQ(order, (std::vector<std::string>{"MAP02", "MAP01", "_UNNAMED_LEVEL_MAP_3"}));
  const LevelDef* level = t.run.levels->registry.Find("MAP01");
  EXPECT_EQ(level->episode, "E2");
  EXPECT_TRUE(level->f_end.pictures.empty());
  EXPECT_EQ(level->specials.enabled, 0u);
}

// The first clean-up call must pass with one level present; a throw there would fail the test.
TEST(Levels, ClearAllEmptiesTheListAndCleanUpNeedsALevel) {
  TestRun t;
  ASSERT_TRUE(t.Read("levels.ddf", "<LEVELS>\n[MAP01] EPISODE=E1;\n"));
  DDF_LevelsCleanUp(t.run);
  ASSERT_TRUE(t.Read("levels.ddf", "<LEVELS>\n#CLEARALL\n"));
  EXPECT_EQ(t.run.levels->registry.Count(), 0);
  // Remembers where the output ends, so that the comparison below covers just what the failing
  // call adds.
  std::size_t before = t.sink.out.size();
  EXPECT_THROW(DDF_LevelsCleanUp(t.run), FatalError);
  // No file or line context follows the message.
  EXPECT_EQ(t.sink.out.substr(before), "ERROR: There are no levels defined in DDF !\n");
}

// Whole conversions over the example game, with a modification directory
// that empties the games, the levels or both.
struct CleanUpCase {
  // Becomes the suffix of the test name, so it has to be unique and made of letters and digits.
  const char* name;
  const char* games;   // games.ddf of the modification, or nullptr for none
  const char* levels;  // levels.ddf of the modification, or nullptr for none
  int exit_code;
  const char* message;  // the last line of the output, or nullptr
};

class ExampleGameCleanUp : public ::testing::TestWithParam<CleanUpCase> {};

// Keep `dir` declared before `cwd`, which is built from its path and is destroyed first. A null
// text writes no file, so the example's own definitions of that type stay in force.
TEST_P(ExampleGameCleanUp, GamesAreCheckedBeforeLevels) {
  const CleanUpCase& c = GetParam();
  kiln_test::TempDir dir;
  kiln_test::ScopedChdir cwd(dir.path());
  if (c.games) dir.Write("ddf/games.ddf", c.games);
  if (c.levels) dir.Write("ddf/levels.ddf", c.levels);
  dir.Write("progs/.keep", "");
  dir.Write("scripts/.keep", "");
  kiln_test::ConversionResult r =
      kiln_test::Convert({"-baseddf", KILN_SOURCE_DIR "/examples/baseddf", "-ddf", dir.path() + "/ddf"});
  EXPECT_EQ(r.exit_code, c.exit_code) << r.out;
  if (c.message) {
    // The size test keeps the subtraction from wrapping around when the output is shorter than the
    // message, in which case substr would throw.
    std::string tail = r.out.size() >= std::strlen(c.message) ? r.out.substr(r.out.size() - std::strlen(c.message)) : "";
    EXPECT_EQ(tail, c.message) << r.out;
  } else {
    EXPECT_EQ(r.out.find("ERROR"), std::string::npos) << r.out;
  }
}

const char kNoGames[] = "<GAMES>\n#CLEARALL\n";
const char kNoLevels[] = "<LEVELS>\n#CLEARALL\n";

// "Complete" gives files with a start tag alone, which neither add nor clear anything. "Neither"
// fixes the order of the checks: with both lists empty, the games message is the one that ends the
// output.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExampleGameCleanUp,
    ::testing::Values(CleanUpCase{"Complete", "<GAMES>\n", "<LEVELS>\n", 0, nullptr},
                      CleanUpCase{"NoGames", kNoGames, nullptr, 1, "ERROR: There are no games defined in DDF !\n"},
                      CleanUpCase{"NoLevels", nullptr, kNoLevels, 1, "ERROR: There are no levels defined in DDF !\n"},
                      CleanUpCase{"Neither", kNoGames, kNoLevels, 1, "ERROR: There are no games defined in DDF !\n"}),
    [](const ::testing::TestParamInfo<CleanUpCase>& info) { return std::string(info.param.name); });

}  // namespace
