/*
 * Reads GAMES entries and checks the stored GameDef records and the messages, mostly through one
 * entry, KILN2. Besides plain fields it covers two commands with a colon-separated syntax: MAP,
 * which appends one position per item, and ANIM, which gathers frames until #END closes the
 * animation. Sounds have to be read before a game that names them, since an unknown sound is
 * fatal. The last tests check what may carry over from one entry or one read to the next, and that
 * the clean-up demands at least one game.
 */
#include "ddf/types/games.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kiln_test_util.h"
#include "ddf/types/sounds.h"

namespace {

using kiln_test::TestRun;

// Null stands for a fatal error during the read, even when an earlier call on the same TestRun has
// left a KILN2 in the registry. Error cases therefore test for null and then search t.sink.out for
// the message.
const GameDef* ReadGame(TestRun& t, const std::string& body) {
  if (!t.Read("games.ddf", "<GAMES>\n[KILN2] " + body + "\n")) return nullptr;
  return t.run.games->registry.Find("KILN2");
}

TEST(Games, ReadsFieldsWithDefaults) {
  TestRun t;
  const GameDef* game = ReadGame(t,
                                 "INTERMISSION_GRAPHIC=INTERPIC; INTERMISSION_CAMERA=\"Camera_At_The_Exit\";"
                                 " INTERMISSION_MUSIC=33; SPLAT_GRAPHIC=WISPLAT; YAH1_GRAPHIC=WIURH0;"
                                 " YAH2_GRAPHIC=WIURH1; FIRSTMAP=MAP01; NAME_GRAPHIC=M_KILN; TITLE_MUSIC=32;"
                                 " TITLE_GRAPHIC=TITLEPIC, CREDIT; TITLE_GRAPHIC=\"help2\";");
  ASSERT_NE(game, nullptr) << t.sink.out;
  EXPECT_STREQ(game->background, "INTERPIC");
  // Quoted, so both case and underscores survive, unlike M_KILN below.
  EXPECT_STREQ(game->camera, "Camera_At_The_Exit");
  EXPECT_EQ(game->music, 33);
  EXPECT_STREQ(game->splat, "WISPLAT");
  EXPECT_STREQ(game->yah1, "WIURH0");
  EXPECT_STREQ(game->yah2, "WIURH1");
  EXPECT_STREQ(game->firstmap, "MAP01");
  EXPECT_STREQ(game->name_graphic, "M KILN");  // unquoted: underscores become spaces
  EXPECT_EQ(game->title_music, 32);
  // The entry gives no TITLE_TIME, so this is the default: 4 seconds at 35 tics each, 4 * 35 =
  // 140.
  EXPECT_EQ(game->title_time, 140);
  // TITLE_GRAPHIC appends: two items come from the first command and one from the second, whose
  // quotes keep it in lower case.
  EXPECT_EQ(game->titlepics, (std::vector<std::string>{"TITLEPIC", "CREDIT", "help2"}));
  kiln_test::ExpectWarnings(t.sink.out, {});
}

TEST(Games, IntermissionSounds) {
  TestRun t;
  ASSERT_TRUE(t.Read("sounds.ddf",
                     "<SOUNDS>\n[PISTOL] LUMP_NAME=DSPISTOL;\n[BAREXP] LUMP_NAME=DSBAREXP;\n[SGCOCK] LUMP_NAME=DSSGCOCK;\n"));
  const GameDef* game = ReadGame(t,
                                 "PERCENT_SOUND=PISTOL; DONE_SOUND=BAREXP; ENDMAP_SOUND=BAREXP;"
                                 " NEXTMAP_SOUND=SGCOCK; ACCEL_SOUND=\"pistol\"; FRAG_SOUND=SGCOCK;");
  ASSERT_NE(game, nullptr) << t.sink.out;
  EXPECT_STREQ(SfxRefName(game->percent), "PISTOL");
  EXPECT_STREQ(SfxRefName(game->done), "BAREXP");
  EXPECT_STREQ(SfxRefName(game->endmap), "BAREXP");
  EXPECT_STREQ(SfxRefName(game->nextmap), "SGCOCK");
  EXPECT_STREQ(SfxRefName(game->accel), "PISTOL");
  EXPECT_STREQ(SfxRefName(game->frag), "SGCOCK");
  EXPECT_EQ(ReadGame(t, "FRAG_SOUND=CLUNK;"), nullptr);
  EXPECT_NE(t.sink.out.find("ERROR: Unknown SFX: 'CLUNK'\n"), std::string::npos) << t.sink.out;
}

TEST(Games, TitleTimeAndUnknownCommand) {
  TestRun t;
  const GameDef* game = ReadGame(t, "TITLE_TIME=8; WIPE=MELT;");
  ASSERT_NE(game, nullptr) << t.sink.out;
  // The command counts seconds and the field holds tics: 8 * 35 = 280.
  EXPECT_EQ(game->title_time, 280);
  // An unknown command only warns; the entry is kept, with the TITLE_TIME given before it.
  kiln_test::ExpectWarnings(t.sink.out, {{"games.ddf", 2, "[KILN2]", "[KILN2] TITLE_TIME=8; WIPE=MELT;", "Unknown games.ddf command: WIPE\n"}});
}

struct MapCase {
  const char* value;
  const char* error;  // nullptr: parses
  // In the error rows this and the numbers are fillers, because the test returns before it
  // compares them.
  const char* name;
  int32_t first;
  int32_t second;
};

class GameMap : public ::testing::TestWithParam<MapCase> {};

TEST_P(GameMap, FormsAndErrors) {
  const MapCase& c = GetParam();
  TestRun t;
  const GameDef* game = ReadGame(t, std::string("MAP = ") + c.value + ";");
  if (c.error) {
    EXPECT_EQ(game, nullptr);
    EXPECT_NE(t.sink.out.find(c.error), std::string::npos) << t.sink.out;
    return;
  }
  ASSERT_NE(game, nullptr) << t.sink.out;
  ASSERT_EQ(game->map_positions.size(), 1u);
  EXPECT_EQ(game->map_positions[0].name, c.name);
  EXPECT_EQ(game->map_positions[0].first, c.first);
  EXPECT_EQ(game->map_positions[0].second, c.second);
}

// Empty pieces between colons are skipped, so WIMAP0::185:::164: equals the first row. Names are
// cut to 8 characters, and pieces after the third are ignored. A number ends at its first
// non-digit, 12X giving 12, and is clamped to the 32-bit range; the lowest value is written as a
// subtraction because 2147483648 does not fit an int. Fewer than three pieces is fatal: WIMAP0:185
// has two, and ::: has none.
INSTANTIATE_TEST_SUITE_P(
    Cases, GameMap,
    ::testing::Values(MapCase{"WIMAP0:185:164", nullptr, "WIMAP0", 185, 164},
                      MapCase{"WIMAP0::185:::164:", nullptr, "WIMAP0", 185, 164},
                      MapCase{"LONGMAPNAME:1:2:3:4", nullptr, "LONGMAPN", 1, 2},
                      MapCase{"W:12X:9999999999", nullptr, "W", 12, 2147483647},
                      MapCase{"W:-9999999999:+7", nullptr, "W", -2147483647 - 1, 7},
                      MapCase{"WIMAP0:185", "ERROR: Bad Map command 'WIMAP0:185'\n", "", 0, 0},
                      MapCase{":::", "ERROR: Bad Map command ':::'\n", "", 0, 0}));

TEST(Games, MapPositionsAccumulateInOrder) {
  TestRun t;
  // Items of one MAP and those of a later MAP go into the same list, in the order of the text.
  const GameDef* game = ReadGame(t, "MAP = A:1:2, B:3:4; MAP = C:5:6;");
  ASSERT_NE(game, nullptr) << t.sink.out;
  std::vector<std::string> names;
  for (const MapPosition& p : game->map_positions) names.push_back(p.name);
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C"}));
}

// An animation as text: "level(kind):pic/first/second/third,..."
std::string Describe(const IntermissionAnim& a) {
  // The kind is 1 for an animation with a level name and 0 for one without, whose text then starts
  // with "(0):". Each frame ends in a comma, the last one too, so the expected strings do as well.
  std::string s = a.level + "(" + std::to_string(a.kind) + "):";
  for (const IntermissionFrame& f : a.frames)
    s += f.picture + "/" + std::to_string(f.first) + "/" + std::to_string(f.second) + "/" + std::to_string(f.third) +
         ",";
  return s;
}

struct AnimCase {
  const char* commands;
  const char* error;                // nullptr: parses
  std::vector<std::string> anims;   // Describe() of each finished animation
};

class GameAnim : public ::testing::TestWithParam<AnimCase> {};

TEST_P(GameAnim, FormsAndErrors) {
  const AnimCase& c = GetParam();
  TestRun t;
  const GameDef* game = ReadGame(t, c.commands);
  if (c.error) {
    EXPECT_EQ(game, nullptr);
    EXPECT_NE(t.sink.out.find(c.error), std::string::npos) << t.sink.out;
    return;
  }
  ASSERT_NE(game, nullptr) << t.sink.out;
  std::vector<std::string> anims;
  for (const IntermissionAnim& a : game->anims) anims.push_back(Describe(a));
  EXPECT_EQ(anims, c.anims);
}

// A frame needs a picture and three numbers; P:7::8:9 loses its empty piece and gives P/7/8/9,
// while the 99 in the longer item is ignored. With no animation open, a # item is taken as a level
// name that needs a frame behind it, so #END and #MAP01 alone are bad frames. Once frames have
// been read, a # item must be #END: #STOP is then invalid, and the message quotes only its first
// piece.
INSTANTIATE_TEST_SUITE_P(
    Cases, GameAnim,
    ::testing::Values(
        AnimCase{"ANIM = PIC1:1:2:3, #END;", nullptr, {"(0):PIC1/1/2/3,"}},
        AnimCase{"ANIM = #MAP01:PIC1:1:2:3, PIC2:4:5:6, #END;", nullptr, {"MAP01(1):PIC1/1/2/3,PIC2/4/5/6,"}},
        // Separate commands build the same animation; #END is matched on its
        // first four characters; names are cut to 8 characters.
        AnimCase{"ANIM = #LONGLEVELNAME:PICTURE123:1:2:3:99; ANIM = P:7::8:9; ANIM = #ENDING;",
                 nullptr,
                 {"LONGLEVE(1):PICTURE1/1/2/3,P/7/8/9,"}},
        AnimCase{"ANIM = A:1:2:3, #END, #M2:B:4:5:6, #END;", nullptr, {"(0):A/1/2/3,", "M2(1):B/4/5/6,"}},
        // Not finished by #END: dropped.
        AnimCase{"ANIM = A:1:2:3, #END, B:4:5:6;", nullptr, {"(0):A/1/2/3,"}},
        AnimCase{"ANIM = #END;", "ERROR: Bad Frame command '#END'\n", {}},
        AnimCase{"ANIM = PIC1:1:2;", "ERROR: Bad Frame command 'PIC1:1:2'\n", {}},
        AnimCase{"ANIM = #MAP01;", "ERROR: Bad Frame command '#MAP01'\n", {}},
        AnimCase{"ANIM = PIC1:1:2:3, #STOP;", "ERROR: Invalid # command '#STOP'\n", {}},
        AnimCase{"ANIM = PIC1:1:2:3, #STOP:X:1:2:3;", "ERROR: Invalid # command '#STOP'\n", {}}));

TEST(Games, UnfinishedAnimationDoesNotReachTheNextGame) {
  TestRun t;
  // ONE leaves its animation open. If the open state outlived the entry, frame B would join it and
  // TWO would get "MAP01(1):A/1/2/3,B/4/5/6," instead.
  ASSERT_TRUE(t.Read("games.ddf",
                     "<GAMES>\n[ONE] ANIM = #MAP01:A:1:2:3;\n[TWO] ANIM = B:4:5:6, #END;\n"))
      << t.sink.out;
  const GameDef* one = t.run.games->registry.Find("ONE");
  const GameDef* two = t.run.games->registry.Find("TWO");
  EXPECT_TRUE(one->anims.empty());
  ASSERT_EQ(two->anims.size(), 1u);
  EXPECT_EQ(Describe(two->anims[0]), "(0):B/4/5/6,");
}

TEST(Games, RedefinitionStartsFromTheTemplate) {
  TestRun t;
  ASSERT_TRUE(t.Read("games.ddf",
                     "<GAMES>\n[ONE] MAP=A:1:2; TITLE_TIME=1; ANIM=A:1:2:3,#END;\n[TWO] FIRSTMAP=E1M1;\n"));
  ASSERT_TRUE(t.Read("games.ddf", "<GAMES>\n[ONE] FIRSTMAP=MAP01;\n[] FIRSTMAP=X;\n"));
  std::vector<std::string> order;
  t.run.games->registry.ForEachLive([&](GameDef* g) { order.push_back(g->name); });
  // ONE moves behind TWO when it is redefined. The unnamed entry gets number 3 although it is the
  // first without a name: two entries stand before it.
  EXPECT_EQ(order, (std::vector<std::string>{"TWO", "ONE", "_UNNAMED_WI_MAP_3"}));
  const GameDef* one = t.run.games->registry.Find("ONE");
  EXPECT_TRUE(one->map_positions.empty());
  EXPECT_TRUE(one->anims.empty());
  // The first ONE set 1 second, which would be 35 tics; the default is back.
  EXPECT_EQ(one->title_time, 140);
  EXPECT_STREQ(one->firstmap, "MAP01");
}

TEST(Games, ClearAllEmptiesTheListAndCleanUpNeedsAGame) {
  TestRun t;
  ASSERT_TRUE(t.Read("games.ddf", "<GAMES>\n[ONE] FIRSTMAP=MAP01;\n"));
  // With one game defined the clean-up must pass; an exception here would fail the test.
  DDF_GamesCleanUp(t.run);
  ASSERT_TRUE(t.Read("games.ddf", "<GAMES>\n#CLEARALL\n"));
  // Unlike colourmaps, where hidden entries still count, the games are gone from the registry
  // altogether.
  EXPECT_EQ(t.run.games->registry.Count(), 0);
  // Marks where the clean-up's own output begins, so that the comparison below covers exactly that
  // text and nothing printed earlier.
  std::size_t before = t.sink.out.size();
  EXPECT_THROW(DDF_GamesCleanUp(t.run), FatalError);
  EXPECT_EQ(t.sink.out.substr(before), "ERROR: There are no games defined in DDF !\n");
}

}  // namespace
