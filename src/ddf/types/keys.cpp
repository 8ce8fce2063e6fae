/*
 * Keeps the keys in one table and derives from it two keyword tables for the definition readers
 * and a lookup of script names. A key added as a row therefore reaches all three, except for
 * REQUIRES ALL, whose mask is written out by hand.
 */
#include "ddf/types/keys.h"

#include <vector>

namespace {

struct KeyRow {
  uint32_t bit;
  const char* name;            // as line types write it; benefits ignore the blanks
  const char* benefit_prefix;  // the "KEY <name>" form benefits also take, or nullptr
  const char* script_name;     // nullptr for keys the target script lacks
};

const KeyRow kKeys[] = {
    {0x1, "BLUE CARD", "KEY BLUE CARD", "it_bluecard"},
    {0x2, "YELLOW CARD", "KEY YELLOW CARD", "it_yellowcard"},
    {0x4, "RED CARD", "KEY RED CARD", "it_redcard"},
    {0x10, "BLUE SKULL", "KEY BLUE SKULL", "it_blueskull"},
    {0x20, "YELLOW SKULL", "KEY YELLOW SKULL", "it_yellowskull"},
    {0x40, "RED SKULL", "KEY RED SKULL", "it_redskull"},
    {0x8, "GREEN CARD", nullptr, nullptr},
    {0x80, "GREEN SKULL", nullptr, nullptr},
    {0x100, "GOLD KEY", nullptr, nullptr},
    {0x200, "SILVER KEY", nullptr, nullptr},
    {0x400, "BRASS KEY", nullptr, nullptr},
    {0x800, "COPPER KEY", nullptr, nullptr},
    {0x1000, "STEEL KEY", nullptr, nullptr},
    {0x2000, "WOODEN KEY", nullptr, nullptr},
    {0x4000, "FIRE KEY", nullptr, nullptr},
    {0x8000, "WATER KEY", nullptr, nullptr},
};

std::vector<FlagEntry> LineKeyWords() {
  std::vector<FlagEntry> rows = {{"NONE", 0, 0}};
  for (const KeyRow& key : kKeys) rows.push_back({key.name, key.bit, 0});
  // The low part, 0x77, is the sum of the six card and skull bits that have script names (0x07 +
  // 0x70); 0x10000 belongs to no row of kKeys.
  rows.push_back({"REQUIRES ALL", 0x10077, 0});
  return rows;
}

std::vector<FlagEntry> KeyBenefits() {
  std::vector<FlagEntry> rows;
  for (const KeyRow& key : kKeys) rows.push_back({key.name, key.bit, 0});
  for (const KeyRow& key : kKeys)
    if (key.benefit_prefix) rows.push_back({key.benefit_prefix, key.bit, 0});
  return rows;
}

}  // namespace

// Built at start-up from kKeys, which holds only constants and so is ready before this runs.
const FlagTable kLineKeyWords(LineKeyWords());
const FlagTable kKeyBenefits(KeyBenefits());

// Matches one whole bit: 0x10 gives it_blueskull, while 0x8 (no script name) and the combination
// 0x3 both give "".
const char* KeyScriptName(int32_t bit) {
  for (const KeyRow& key : kKeys)
    if (static_cast<int32_t>(key.bit) == bit && key.script_name) return key.script_name;
  return "";
}
