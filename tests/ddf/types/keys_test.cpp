// The one key table as lines, benefits and the writers read it.
#include "ddf/types/keys.h"

#include <gtest/gtest.h>

#include "ddf/types/line_sector_tables.h"
#include "kiln_test_util.h"

namespace {

// Looks up each key by its line word and by its benefit word and expects the same bit from both,
// then gets the script name from that bit.
TEST(Keys, LinesBenefitsAndScriptNamesAgree) {
  struct Case {
    const char* line_word;  // nullptr: lines do not take it
    const char* benefit;    // nullptr: benefits do not take it
    // 0 means no key bit: a line word still has a row, with empty bits, while benefits must answer
    // kFlagUnknown, as for NONE.
    uint32_t bit;
    // Empty for a key that has no script name, such as GREEN CARD with bit 0x8.
    const char* script_name;
  };
  const Case cases[] = {
      {"BLUE CARD", "BLUECARD", 0x1, "it_bluecard"},
      {"yellow card", "KEY_YELLOWCARD", 0x2, "it_yellowcard"},
      {"RED SKULL", "KEY REDSKULL", 0x40, "it_redskull"},
      {"GREEN CARD", "GREENCARD", 0x8, ""},
      {"WATER KEY", "WATER_KEY", 0x8000, ""},
      {nullptr, "KEY GREENCARD", 0, ""},
      {"NONE", "NONE", 0, ""},
      {"REQUIRES ALL", nullptr, 0x10077, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line_word ? c.line_word : c.benefit);
    if (c.line_word) {
      const FlagEntry* row = PlainKeyword(c.line_word, kLineKeyWords);
      ASSERT_NE(row, nullptr);
      EXPECT_EQ(row->bits, c.bit);
    }
    kiln_test::TestRun t;
    uint32_t bits = 0;
    // Without a benefit word the line word is tried instead: REQUIRES ALL must be unknown to
    // benefits although lines take it.
    const FlagResult result = DDF_ParseFlagKeyword(t.run, c.benefit ? c.benefit : c.line_word, kKeyBenefits, &bits,
                                                   false, false);
    EXPECT_EQ(result, c.benefit && c.bit ? kFlagSet : kFlagUnknown);
    if (c.benefit && c.bit) {
      EXPECT_EQ(bits, c.bit);
      EXPECT_STREQ(KeyScriptName(static_cast<int32_t>(c.bit)), c.script_name);
    }
  }
  EXPECT_EQ(PlainKeyword("BLUECARD", kLineKeyWords), nullptr);  // lines compare blanks too
}

}  // namespace
