#include "ddf/types/benefits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../../kiln_test_util.h"
#include "ddf/types/weapons.h"

namespace {

struct BenefitCase {
  const char* title;
  std::vector<std::string> items;     // one DDF_ParseBenefit call each, in order
  std::vector<Benefit> expected;      // the list afterwards
  std::vector<std::string> warnings;  // the warning texts, in order
  // Weapons defined after FIST (index 0) and PISTOL (1); names of other
  // kinds given to weapons show the order of trial.
  std::vector<const char*> more_weapons = {};
};

// GoogleTest finds this overload by the type of its argument and uses it to print a case; without
// it the output would be a dump of raw bytes.
void PrintTo(const BenefitCase& c, std::ostream* os) { *os << c.title; }

// Turns a list into text for failure messages, each item as {kind,subtype,amount,limit}.
std::string Describe(const BenefitList& list) {
  std::ostringstream s;
  for (const Benefit& b : list) s << "{" << b.kind << "," << b.sub_type << "," << b.amount << "," << b.limit << "} ";
  return s.str();
}

class BenefitParse : public ::testing::TestWithParam<BenefitCase> {};

TEST_P(BenefitParse, BuildsTheListAndWarns) {
  const BenefitCase& c = GetParam();
  kiln_test::TestRun t;
  for (const char* name : {"FIST", "PISTOL"}) t.run.weapons->registry.StartEntry(name, 0);
  for (const char* name : c.more_weapons) t.run.weapons->registry.StartEntry(name, 0);

  BenefitList list;
  for (const std::string& item : c.items) DDF_ParseBenefit(t.run, item.c_str(), list);

  ASSERT_EQ(list.size(), c.expected.size()) << Describe(list);
  for (std::size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].kind, c.expected[i].kind) << "item " << i;
    EXPECT_EQ(list[i].sub_type, c.expected[i].sub_type) << "item " << i;
    EXPECT_FLOAT_EQ(list[i].amount, c.expected[i].amount) << "item " << i;
    EXPECT_FLOAT_EQ(list[i].limit, c.expected[i].limit) << "item " << i;
  }
  // Read outside a file, so the warnings come without context lines.
  std::vector<kiln_test::Warning> warnings;
  for (const std::string& text : c.warnings) warnings.push_back(kiln_test::ContextFree(text + "\n"));
  kiln_test::ExpectWarnings(t.sink.out, warnings);
}

const std::string kUnknown = "Unknown/Malformed benefit type: ";
// Together with kLongSpaces this pushes both the name and the bracketed values of an item past 200
// characters.
const std::string kLongName(250, 'Q');
const std::string kLongSpaces(230, ' ');

INSTANTIATE_TEST_SUITE_P(
    Items, BenefitParse,
    ::testing::Values(
        BenefitCase{"ammo replaced in place",
                    {"BULLETS(10)", "SHELLS(4)", "BULLETS(20)"},
                    {{kBenefitAmmo, 0, 20, 0}, {kBenefitAmmo, 1, 4, 0}},
                    {}},
        BenefitCase{"ammo without amount falls through to unknown",
                    {"BULLETS"},
                    {},
                    {"Ammo benefit used, but amount is missing.", kUnknown + "BULLETS"}},
        BenefitCase{
            "ammo with a limit", {"CELLS(5:10)"}, {}, {"Ammo benefit cannot have a limit value.", kUnknown + "CELLS"}},
        BenefitCase{
            "NOAMMO is not an ammo benefit", {"NOAMMO(5)"}, {}, {"Illegal ammo benefit: NOAMMO", kUnknown + "NOAMMO"}},
        BenefitCase{"ammo names compare loosely", {"gas(7)"}, {{kBenefitAmmo, 7, 7, 0}}, {}},
        BenefitCase{"ammo limit",
                    {"BULLETS.LIMIT(400)", "ROCKETS.LIMIT(100)"},
                    {{kBenefitAmmoLimit, 0, 400, 0}, {kBenefitAmmoLimit, 2, 100, 0}},
                    {}},
        BenefitCase{"ammo limit errors",
                    {"NOAMMO.LIMIT(5)", "SHELLS.LIMIT", "SHELLS.LIMIT(1:2)", ".LIMIT(5)"},
                    {},
                    {"Illegal ammolimit benefit: NOAMMO.LIMIT", kUnknown + "NOAMMO.LIMIT",
                     "AmmoLimit benefit used, but amount is missing.", kUnknown + "SHELLS.LIMIT",
                     "AmmoLimit benefit cannot have a limit value.", kUnknown + "SHELLS.LIMIT", kUnknown + ".LIMIT"}},
        BenefitCase{"weapon by registry index",
                    {"PISTOL", "FIST(0)", "pistol(1)"},
                    {{kBenefitWeapon, 1, 1, 1}, {kBenefitWeapon, 0, 0, 1}},
                    {}},
        BenefitCase{"weapon with bad values",
                    {"PISTOL(2)", "PISTOL(1:1)"},
                    {},
                    {"Weapon benefit used, bad amount value: 2.0", kUnknown + "PISTOL",
                     "Weapon benefit cannot have a limit value.", kUnknown + "PISTOL"}},
        BenefitCase{"undefined weapon is no weapon benefit", {"PLASMA RIFLE"}, {}, {kUnknown + "PLASMA RIFLE"}},
        BenefitCase{"keys",
                    {"REDSKULL", "KEY BLUECARD(1)", "GOLD KEY(0)"},
                    {{kBenefitKey, 0x40, 1, 1}, {kBenefitKey, 0x1, 1, 1}, {kBenefitKey, 0x100, 0, 1}},
                    {}},
        BenefitCase{"key with bad values",
                    {"WATER KEY(0.5)", "FIRE KEY(1:3)"},
                    {},
                    {"Key benefit used, bad amount value: 0.5", kUnknown + "WATER KEY",
                     "Key benefit cannot have a limit value.", kUnknown + "FIRE KEY"}},
        // The weapon BLUECARD comes before the key, the ammo BULLETS before the weapon.
        BenefitCase{"earlier kinds win",
                    {"BLUECARD", "BULLETS(3)"},
                    {{kBenefitWeapon, 2, 1, 1}, {kBenefitAmmo, 0, 3, 0}},
                    {},
                    {"BLUECARD", "BULLETS"}},
        // The weapon HEALTH rejects the amount 25; the health kind then accepts it.
        BenefitCase{"a kind that rejects its values lets later kinds try",
                    {"HEALTH(25)"},
                    {{kBenefitHealth, 0, 25, 100}},
                    {"Weapon benefit used, bad amount value: 25.0"},
                    {"HEALTH"}},
        BenefitCase{"health limit replaced in place",
                    {"HEALTH(1)", "BLUE ARMOUR(100)", "HEALTH(1:200)"},
                    {{kBenefitHealth, 0, 1, 200}, {kBenefitArmour, 1, 100, 200}},
                    {}},
        BenefitCase{"armour limits by class",
                    {"GREEN ARMOUR(100)", "RED ARMOUR(200)", "YELLOW ARMOUR(50:75)"},
                    {{kBenefitArmour, 0, 100, 100}, {kBenefitArmour, 3, 200, 200}, {kBenefitArmour, 2, 50, 75}},
                    {}},
        BenefitCase{"every kind that needs an amount warns without one",
                    {"BULLETS", "SHELLS.LIMIT", "HEALTH", "RED ARMOUR"},
                    {},
                    {"Ammo benefit used, but amount is missing.", kUnknown + "BULLETS",
                     "AmmoLimit benefit used, but amount is missing.", kUnknown + "SHELLS.LIMIT",
                     "Health benefit used, but amount is missing.", kUnknown + "HEALTH",
                     "Armour benefit used, but amount is missing.", kUnknown + "RED ARMOUR"}},
        BenefitCase{"powerups",
                    {"POWERUP BERSERK", "POWERUP SCUBA(30)", "POWERUP JETPACK(30:60)"},
                    {{kBenefitPowerup, 1, 99999, 99999}, {kBenefitPowerup, 8, 30, 99999}, {kBenefitPowerup, 6, 30, 60}},
                    {}},
        BenefitCase{"malformed and empty brackets are dropped",
                    {"BULLETS(10", "A()", "BULLETS()", "BULLETS(x)"},
                    {},
                    {"Malformed benefit string: BULLETS(10", "Malformed benefit string: A()",
                     "Missing values in benefit string: BULLETS()", "Missing values in benefit string: BULLETS(x)"}},
        // Items longer than any fixed buffer keep their whole name and values.
        BenefitCase{"long items are handled whole",
                    {kLongName + "(1)", "SHELLS(" + kLongSpaces + "12)"},
                    {{kBenefitAmmo, 1, 12, 0}},
                    {kUnknown + kLongName}}),
    [](const ::testing::TestParamInfo<BenefitCase>& info) {
      std::string name;
      for (const char* p = info.param.title; *p; ++p) name += (std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_');
      return name;
    });

// A list that names every one of many weapons, some twice and others after
// them: repeated items replace the first in place, and each item costs the
// same however long the list (a scan per item took minutes here).
TEST(BenefitList, EveryWeaponOfMany) {
  constexpr int kWeapons = 200000;
  kiln_test::TestRun t;
  for (int i = 0; i < kWeapons; ++i) t.run.weapons->registry.StartEntry(StringPrintf("W%d", i).c_str(), 0);
  BenefitList list;
  for (int i = 0; i < kWeapons; ++i) DDF_ParseBenefit(t.run, StringPrintf("W%d", i).c_str(), list);
  DDF_ParseBenefit(t.run, "BULLETS(5)", list);
  for (int i = 0; i < kWeapons; i += 1000) DDF_ParseBenefit(t.run, StringPrintf("W%d", i).c_str(), list);
  DDF_ParseBenefit(t.run, "BULLETS(7)", list);
  BenefitList copy = list;  // as a thing's template is copied
  DDF_ParseBenefit(t.run, "W5", copy);
  DDF_ParseBenefit(t.run, "SHELLS(2)", copy);

  ASSERT_EQ(list.size(), kWeapons + 1u);
  for (int i = 0; i < kWeapons; i += 999) ASSERT_EQ(list[static_cast<std::size_t>(i)].sub_type, i);
  EXPECT_EQ(list.back().kind, kBenefitAmmo);
  EXPECT_FLOAT_EQ(list.back().amount, 7);
  ASSERT_EQ(copy.size(), kWeapons + 2u);
  EXPECT_EQ(copy[5].sub_type, 5);
  EXPECT_EQ(copy.back().sub_type, 1);
}

// Lists shorter than kBenefitIndexFrom are searched item by item, longer ones
// through their index, and a copy starts without one: lists that grow across
// the limit, copied on the way, must replace repeated items exactly as a plain
// search over the list does.
TEST(BenefitList, SearchedAndIndexedListsReplaceAlike) {
  constexpr int kWeapons = 3 * static_cast<int>(kBenefitIndexFrom);
  kiln_test::TestRun t;
  for (int i = 0; i < kWeapons; ++i) t.run.weapons->registry.StartEntry(StringPrintf("W%d", i).c_str(), 0);
  std::mt19937 random(11);
  for (int round = 0; round < 300; ++round) {
    BenefitList list;
    std::vector<Benefit> expected;
    const int items = static_cast<int>(random() % (3 * kWeapons));
    for (int step = 0; step < items; ++step) {
      // Few weapons early on, so that short lists see repeats too.
      const int weapon = static_cast<int>(random() % static_cast<unsigned>(std::min(kWeapons, 4 + step)));
      const int amount = static_cast<int>(random() % 2);
      DDF_ParseBenefit(t.run, StringPrintf("W%d(%d)", weapon, amount).c_str(), list);
      auto same = std::find_if(expected.begin(), expected.end(), [&](const Benefit& b) { return b.sub_type == weapon; });
      if (same != expected.end())
        same->amount = static_cast<float>(amount);
      else
        expected.push_back(Benefit{kBenefitWeapon, weapon, static_cast<float>(amount), 1.0f});
      // Go on with a copy now and then, as a thing goes on from its template.
      switch (random() % 8) {
        case 0:
          list = BenefitList(list);
          break;
        case 1: {
          BenefitList copy;
          copy = list;
          list = std::move(copy);
          break;
        }
        default:
          break;
      }
    }
    ASSERT_EQ(list.size(), expected.size()) << "round " << round << ": " << Describe(list);
    for (std::size_t i = 0; i < list.size(); ++i) {
      ASSERT_EQ(list[i].sub_type, expected[i].sub_type) << "round " << round << ", item " << i;
      ASSERT_EQ(list[i].amount, expected[i].amount) << "round " << round << ", item " << i;
    }
  }
  EXPECT_EQ(t.sink.out, "");
}

}  // namespace
