// Reads the real colourmap, switch, animation, game, level and playlist
// definitions of the shared corpus with their readers: every file must read
// without a fatal error (commands of later formats only warn).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "kiln_test_util.h"
#include "ddf/types/anims.h"
#include "ddf/types/colmap.h"
#include "ddf/types/games.h"
#include "ddf/types/levels.h"
#include "ddf/types/playlist.h"
#include "ddf/types/sounds.h"
#include "ddf/types/switches.h"

namespace {

TEST(CheckedTypesCorpus, ReadsWithoutFatalErrors) {
  const std::string dir = kiln_test::CorpusDir("port-1-29/ddf");
  if (dir.empty()) GTEST_SKIP() << "no corpus";
  kiln_test::TestRun t;
  t.run.ddf_dir = dir;
  try {
    // Sounds first: switches and games refer to them.
    kiln_test::ReadType(t.run, "sounds.ddf");
    kiln_test::ReadType(t.run, "colmap.ddf");
    kiln_test::ReadType(t.run, "switch.ddf");
    kiln_test::ReadType(t.run, "anims.ddf");
    kiln_test::ReadType(t.run, "games.ddf");
    kiln_test::ReadType(t.run, "levels.ddf");
    kiln_test::ReadType(t.run, "playlist.ddf");
    DDF_GamesCleanUp(t.run);
    DDF_LevelsCleanUp(t.run);
  } catch (const FatalError&) {
    FAIL() << t.sink.out;
  }
  EXPECT_EQ(t.sink.out.find("ERROR"), std::string::npos);
  // One entry per distinct name (or number).
  EXPECT_EQ(t.run.colmaps->registry.LiveCount(), 48);
  EXPECT_EQ(t.run.switches->registry.LiveCount(), 40);
  EXPECT_EQ(t.run.anims->registry.LiveCount(), 22);
  EXPECT_EQ(t.run.games->registry.LiveCount(), 6);
  EXPECT_EQ(t.run.levels->registry.LiveCount(), 68);
  EXPECT_EQ(t.run.playlists->registry.LiveCount(), 67);
  // The player colours that things refer to.
  EXPECT_NE(t.run.colmaps->registry.Find("PLAYER_GREEN"), nullptr);

  // The games of the first two episodes: map positions, animations finished
  // by #END with and without level names.
  const GameDef* first = nullptr;
  const GameDef* second = nullptr;
  t.run.games->registry.ForEachLive([&](GameDef* g) {
    if (std::string(g->firstmap) == "E1M1") first = g;
    if (std::string(g->firstmap) == "E2M1") second = g;
  });
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->map_positions.size(), 9u);
  EXPECT_EQ(first->anims.size(), 10u);
  EXPECT_EQ(first->anims[0].frames.size(), 3u);
  EXPECT_EQ(first->anims[0].kind, 0);
  EXPECT_EQ(first->title_time, 170);
  EXPECT_EQ(first->titlepics.size(), 3u);
  ASSERT_FALSE(second->anims.empty());
  EXPECT_EQ(second->anims[0].level, "E2M2");
  EXPECT_EQ(second->anims[0].kind, 1);
}

}  // namespace
