/*
 * Short switch.ddf texts go through a test run, and the stored SwitchDef or the reported message
 * is compared with what each case expects. One table covers textures, times and messages, with a
 * new run for each row. A separate fixture reads its sounds first, because a switch that names a
 * sound not yet read is refused. Reads into one run share its registry, which the #CLEARALL test
 * relies on when it reads twice.
 */
#include "ddf/types/switches.h"

#include <gtest/gtest.h>

#include <string>

#include "ddf/types/expect_message.h"
#include "kiln_test_util.h"
#include "ddf/types/sounds.h"

namespace {

using kiln_test::TestRun;

// The `time` column counts only where `ok` is true, so the 0 in the failing rows is never
// compared.
struct SwitchCase {
  const char* body;
  bool ok;
  int32_t time;
  const char* message;  // see ExpectEntryMessage
};

class SwitchEntry : public ::testing::TestWithParam<SwitchCase> {};

// The entry stays on one line so that the same string serves as input and as the line text
// expected in the message.
TEST_P(SwitchEntry, Checks) {
  const SwitchCase& c = GetParam();
  TestRun t;
  const std::string line = std::string("[SW1] ") + c.body;
  bool ok = t.Read("switch.ddf", "<SWITCHES>\n" + line + "\n");
  ASSERT_EQ(ok, c.ok) << t.sink.out;
  kiln_test::ExpectEntryMessage(t.sink.out, "switch.ddf", "[SW1]", line, c.message);
  if (!ok) return;
  const SwitchDef* s = t.run.switches->registry.Find("SW1");
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s->on_texture, "SW1BRN1");
  EXPECT_STREQ(s->off_texture, "SW2BRN1");
  EXPECT_EQ(s->time, c.time);
}

// Without TIME a switch gets 35, and TIME=2 gives 70, so a plain number is multiplied by 35. With
// the suffix in -3T the number is taken as it stands, and the message says -3. The last row breaks
// two rules at once, no OFF_TEXTURE and TIME=0, and expects the message about the missing name.
INSTANTIATE_TEST_SUITE_P(
    Cases, SwitchEntry,
    ::testing::Values(SwitchCase{"ON_TEXTURE=SW1BRN1; OFF_TEXTURE=SW2BRN1;", true, 35, nullptr},
                      SwitchCase{"ON_TEXTURE=SW1BRN1; OFF_TEXTURE=SW2BRN1; TIME=2;", true, 70, nullptr},
                      SwitchCase{"ON_TEXTURE=SW1BRN1; OFF_TEXTURE=SW2BRN1; LIGHT=2;", true, 35,
                                 "WARNING: Unknown switch.ddf command: LIGHT\n"},
                      SwitchCase{"ON_TEXTURE=SW1BRN1; OFF_TEXTURE=SW2BRN1; TIME=0;", false, 0,
                                 "ERROR: Bad time value for switch: 0\n"},
                      SwitchCase{"ON_TEXTURE=SW1BRN1; OFF_TEXTURE=SW2BRN1; TIME=-3T;", false, 0,
                                 "ERROR: Bad time value for switch: -3\n"},
                      SwitchCase{"OFF_TEXTURE=SW2BRN1;", false, 0, "ERROR: Missing first name for switch.\n"},
                      SwitchCase{"ON_TEXTURE=SW1BRN1; TIME=0;", false, 0, "ERROR: Missing last name for switch.\n"}));

// The unnamed entry is the second one read but is named with a 1, because the cleared list counts
// from the start again.
TEST(Switches, ClearAllEmptiesTheList) {
  TestRun t;
  ASSERT_TRUE(t.Read("switch.ddf", "<SWITCHES>\n[A] ON_TEXTURE=X1; OFF_TEXTURE=X2;\n"));
  ASSERT_TRUE(t.Read("switch.ddf", "<SWITCHES>\n#CLEARALL\n[] ON_TEXTURE=Y1; OFF_TEXTURE=Y2;\n"));
  EXPECT_EQ(t.run.switches->registry.Count(), 1);
  EXPECT_EQ(t.run.switches->registry.Find("A"), nullptr);
  EXPECT_NE(t.run.switches->registry.Find("_UNNAMED_SWITCH_1"), nullptr);
}

// Sounds named by switches resolve while the switch is read.
class SwitchSounds : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(t.Read("sounds.ddf",
                       "<SOUNDS>\n[SWTCHN] LUMP_NAME=DSSWTCHN;\n[SWTCHX] LUMP_NAME=DSSWTCHX;\n"));
  }
  // The two textures are supplied here so that only `body` decides the outcome. A null result
  // means that the read failed or that SW1 is not in the registry.
  const SwitchDef* ReadSwitch(const std::string& body) {
    if (!t.Read("switch.ddf",
                "<SWITCHES>\n[SW1] ON_TEXTURE=SW1BRN1; OFF_TEXTURE=SW2BRN1; " + body + "\n"))
      return nullptr;
    return t.run.switches->registry.Find("SW1");
  }
  TestRun t;
};

TEST_F(SwitchSounds, OnAndOffSounds) {
  const SwitchDef* s = ReadSwitch("ON_SOUND=SWTCHN; OFF_SOUND=SWTCHX;");
  ASSERT_NE(s, nullptr) << t.sink.out;
  EXPECT_STREQ(SfxRefName(s->on_sound), "SWTCHN");
  EXPECT_STREQ(SfxRefName(s->off_sound), "SWTCHX");
}

// The old command writes the same field as ON_SOUND and leaves the off sound null; it does not
// stand for both.
TEST_F(SwitchSounds, ObsoleteSoundSetsTheOnSound) {
  const SwitchDef* s = ReadSwitch("SOUND=SWTCHX;");
  ASSERT_NE(s, nullptr) << t.sink.out;
  EXPECT_STREQ(SfxRefName(s->on_sound), "SWTCHX");
  EXPECT_EQ(s->off_sound, nullptr);
  kiln_test::ExpectWarnings(t.sink.out, {{"switch.ddf", 2, "[SW1]", "[SW1] ON_TEXTURE=SW1BRN1; OFF_TEXTURE=SW2BRN1; SOUND=SWTCHX;",
                                         "The ddf SOUND command is obsolete !\n"}});
}

TEST_F(SwitchSounds, UnknownSoundIsFatal) {
  EXPECT_EQ(ReadSwitch("OFF_SOUND=CLUNK;"), nullptr);
  EXPECT_NE(t.sink.out.find("ERROR: Unknown SFX: 'CLUNK'\n"), std::string::npos) << t.sink.out;
}

}  // namespace
