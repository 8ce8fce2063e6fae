#include "ddf/types/shared_parts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "ddf/types/lines.h"
#include "ddf/types/sectors.h"
#include "kiln_test_util.h"

namespace {

TEST(PartStore, SharesOnlyWhatEqualsTheTemplateByteForByte) {
  PartStore<LightInfo> store;
  const LightInfo shared;

  EXPECT_EQ(store.Keep(LightInfo{}, shared), &shared);

  LightInfo brighter;
  brighter.level = 200;
  const LightInfo* kept = store.Keep(brighter, shared);
  EXPECT_NE(kept, &shared);
  EXPECT_EQ(kept->level, 200);

  // Equal as numbers but not as bytes: the value read is kept, sign and all.
  LightInfo negative_zero;
  negative_zero.chance = -0.0f;
  LightInfo positive_zero;
  positive_zero.chance = 0.0f;
  const LightInfo* signed_copy = store.Keep(negative_zero, positive_zero);
  EXPECT_NE(signed_copy, &positive_zero);
  EXPECT_TRUE(std::signbit(signed_copy->chance));

  // Whatever is shared holds the same bytes as a copy of its own would.
  for (const LightInfo& value : {LightInfo{}, brighter, negative_zero, positive_zero}) {
    const LightInfo* plain = store.Copy(value);
    EXPECT_EQ(std::memcmp(store.Keep(value, shared), plain, sizeof(LightInfo)), 0);
  }

  // Copies stay where they are while more are kept.
  for (int i = 0; i < 10000; ++i) store.Keep(brighter, shared);
  EXPECT_EQ(kept->level, 200);
}

// A line or sector type that leaves a sub-record alone shares the template's;
// one that changes it, even by CRUSH alone, holds its own; a redefinition
// starts over from the template.
TEST(PartStore, LineAndSectorTypesHoldWhatTheirEntriesGave) {
  kiln_test::TestRun t;
  ASSERT_TRUE(t.Read("lines.ddf",
                     "<LINES>\n[1]\nTYPE=WALK;\n"
                     "[2]\nTYPE=WALK;\nFLOOR.TYPE=MOVE;\nFLOOR.SPEED_DOWN=4;\n"
                     "[3]\nTYPE=WALK;\nCRUSH=TRUE;\n"
                     "[4]\nTYPE=WALK;\nLIGHT_TYPE=STROBE;\n"
                     "[4]\nTYPE=PUSH;\n"))
      << t.sink.out;
  const LineBody& lt = LineTemplate();
  const LineType* plain = DDF_LineLookup(t.run, 1);
  EXPECT_EQ(plain->floor, &lt.floor);
  EXPECT_EQ(plain->ceiling, &lt.ceiling);
  EXPECT_EQ(plain->elevator, &lt.elevator);
  EXPECT_EQ(plain->slider, &lt.slider);
  EXPECT_EQ(plain->tilesky, &lt.tilesky);
  EXPECT_EQ(plain->light, &lt.light);

  const LineType* mover = DDF_LineLookup(t.run, 2);
  EXPECT_NE(mover->floor, &lt.floor);
  EXPECT_FLOAT_EQ(mover->floor->speed_down, 4.0f);
  EXPECT_FLOAT_EQ(mover->floor->speed_up, lt.floor.speed_up);
  EXPECT_EQ(mover->ceiling, &lt.ceiling);

  const LineType* crusher = DDF_LineLookup(t.run, 3);
  EXPECT_EQ(crusher->floor->crush, 1);
  EXPECT_EQ(crusher->ceiling->crush, 1);
  EXPECT_EQ(lt.floor.crush, 0);

  const LineType* redefined = DDF_LineLookup(t.run, 4);
  EXPECT_EQ(redefined->light, &lt.light);

  ASSERT_TRUE(t.Read("sectors.ddf", "<SECTORS>\n[1]\nSECRET=TRUE;\n[2]\nLIGHT_TYPE=FLICKER;\nFLOOR.TYPE=MOVE;\n"))
      << t.sink.out;
  const SectorBody& st = SectorTemplate();
  const SectorType* secret = DDF_SectorLookup(t.run, 1);
  EXPECT_EQ(secret->floor, &st.floor);
  EXPECT_EQ(secret->light, &st.light);
  const SectorType* flicker = DDF_SectorLookup(t.run, 2);
  EXPECT_EQ(flicker->light->type, 3);
  EXPECT_NE(flicker->floor, &st.floor);
  EXPECT_EQ(flicker->ceiling, &st.ceiling);
  EXPECT_EQ(flicker->elevator, &st.elevator);
}

}  // namespace
