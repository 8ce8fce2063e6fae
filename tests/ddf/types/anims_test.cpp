/*
 * Reads small anims.ddf texts through a TestRun and checks the stored animations together with the
 * messages written to its sink. The parameterised test wraps a line of commands in an [ANIM]
 * entry, checks the outcome and message first, and looks the entry up only if the read succeeded.
 * The last test reads twice with one TestRun, because the registry keeps its entries from one read
 * to the next.
 */
#include "ddf/types/anims.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ddf/types/expect_message.h"
#include "kiln_test_util.h"

namespace {

using kiln_test::TestRun;

struct AnimCase {
  const char* body;     // commands of the entry [ANIM]
  bool ok;              // false: the entry end is fatal
  int32_t type;
  // Counted in tics: SPEED=4T gives 4, while a plain number is scaled by 35, so SPEED=1 gives 35.
  int32_t speed;
  const char* message;  // see ExpectEntryMessage
  bool at_end = false;  // the warning comes when the entry ends
};

class AnimEntry : public ::testing::TestWithParam<AnimCase> {};

TEST_P(AnimEntry, ChecksAndCorrections) {
  const AnimCase& c = GetParam();
  TestRun t;
  const std::string line = std::string("[ANIM] ") + c.body;
  bool ok = t.Read("anims.ddf", "<ANIMATIONS>\n" + line + "\n");
  ASSERT_EQ(ok, c.ok) << t.sink.out;
  kiln_test::ExpectEntryMessage(t.sink.out, "anims.ddf", "[ANIM]", line, c.message, c.at_end);
  // After a fatal error there is no entry to compare, so the zeros for type and speed in those
  // cases are placeholders.
  if (!ok) return;
  const AnimDef* a = t.run.anims->registry.Find("ANIM");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->type, c.type);
  EXPECT_EQ(a->speed, c.speed);
  EXPECT_STREQ(a->first, "NUKAGE1");
  EXPECT_STREQ(a->last, "NUKAGE3");
}

// A missing TYPE gives a texture animation, but an unknown one such as WALL gives a flat. A zero
// or negative speed falls back to 8, the same value as when SPEED is absent.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnimEntry,
    ::testing::Values(
        AnimCase{"FIRST=NUKAGE1; LAST=NUKAGE3;", true, kAnimTexture, 8, nullptr},
        AnimCase{"TYPE=FLAT; FIRST=NUKAGE1; LAST=NUKAGE3; SPEED=4T;", true, kAnimFlat, 4, nullptr},
        AnimCase{"TYPE=texture; FIRST=NUKAGE1; LAST=NUKAGE3; SPEED=1;", true, kAnimTexture, 35, nullptr},
        AnimCase{"TYPE=WALL; FIRST=NUKAGE1; LAST=NUKAGE3;", true, kAnimFlat, 8,
                 "WARNING: Unknown animation type: WALL\n"},
        AnimCase{"FIRST=NUKAGE1; LAST=NUKAGE3; SPEED=0;", true, kAnimTexture, 8,
                 "WARNING: Bad TICS value for anim: 0\n", true},
        AnimCase{"FIRST=NUKAGE1; LAST=NUKAGE3; SPEED=-2T;", true, kAnimTexture, 8,
                 "WARNING: Bad TICS value for anim: -2\n", true},
        AnimCase{"FIRST=NUKAGE1; LAST=NUKAGE3; COLOUR=RED;", true, kAnimTexture, 8,
                 "WARNING: Unknown anims.ddf command: COLOUR\n"},
        AnimCase{"FIRST=NUKAGE1;", false, 0, 0, "ERROR: Missing last name for anim.\n"},
        AnimCase{"LAST=NUKAGE3;", false, 0, 0, "ERROR: Missing first name for anim.\n"},
        AnimCase{"SPEED=0;", false, 0, 0, "WARNING: Bad TICS value for anim: 0\n", true}));

TEST(Anims, ClearAllEmptiesAndRedefinitionMoves) {
  TestRun t;
  ASSERT_TRUE(t.Read("anims.ddf",
                     "<ANIMATIONS>\n[A] FIRST=X1; LAST=X2;\n[B] FIRST=Y1; LAST=Y2;\n[A] FIRST=Z1; LAST=Z2;\n"));
  std::vector<std::string> order;
  t.run.anims->registry.ForEachLive([&](AnimDef* a) { order.push_back(std::string(a->name) + "=" + a->first); });
  // The second [A] replaces X1 with Z1 and moves behind B, so the order is that of the latest
  // definitions.
  EXPECT_EQ(order, (std::vector<std::string>{"B=Y1", "A=Z1"}));
  ASSERT_TRUE(t.Read("anims.ddf", "<ANIMATIONS>\n#CLEARALL\n[C] FIRST=W1; LAST=W2;\n"));
  EXPECT_EQ(t.run.anims->registry.Count(), 1);
  EXPECT_EQ(t.run.anims->registry.Find("A"), nullptr);
  EXPECT_NE(t.run.anims->registry.Find("C"), nullptr);
}

}  // namespace
