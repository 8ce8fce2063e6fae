#include "ddf/types/switches.h"

#include <gtest/gtest.h>

#include <string>

#include "../../kiln_test_util.h"

namespace {

using kiln_test::TestRun;

struct SwitchCase {
  const char* body;
  bool ok;
  int32_t time;
  const char* message;  // expected in the output, or nullptr for no warning at all
};

class SwitchEntry : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(SwitchEntry, Checks) {
  const SwitchCase& c = GetParam();
  TestRun t;
  bool ok = t.Read(DDF_SwitchesRead, "switch.ddf", std::string("<SWITCHES>\n[SW1] ") + c.body + "\n");
  ASSERT_EQ(ok, c.ok) << t.sink.out;
  if (c.message)
    EXPECT_NE(t.sink.out.find(c.message), std::string::npos) << t.sink.out;
  else
    EXPECT_EQ(t.sink.out.find("WARNING"), std::string::npos) << t.sink.out;
  if (!ok) return;
  const SwitchDef* s = t.run.switches->registry.Find("SW1");
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s->on_texture, "SW1BRN1");
  EXPECT_STREQ(s->off_texture, "SW2BRN1");
  EXPECT_EQ(s->time, c.time);
}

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

TEST(Switches, ClearAllEmptiesTheList) {
  TestRun t;
  ASSERT_TRUE(t.Read(DDF_SwitchesRead, "switch.ddf", "<SWITCHES>\n[A] ON_TEXTURE=X1; OFF_TEXTURE=X2;\n"));
  ASSERT_TRUE(t.Read(DDF_SwitchesRead, "switch.ddf", "<SWITCHES>\n#CLEARALL\n[] ON_TEXTURE=Y1; OFF_TEXTURE=Y2;\n"));
  EXPECT_EQ(t.run.switches->registry.Count(), 1);
  EXPECT_EQ(t.run.switches->registry.Find("A"), nullptr);
  EXPECT_NE(t.run.switches->registry.Find("_UNNAMED_SWITCH_1"), nullptr);
}

}  // namespace
