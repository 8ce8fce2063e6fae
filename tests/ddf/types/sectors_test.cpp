/*
 * Feeds sector entries to the reader and checks the stored SectorType values, the registry order
 * and the exact messages. Small entries pass through ReadSectors and are then fetched by number
 * with DDF_SectorLookup. One table drives the single-command checks, pairing command text with a
 * field accessor, the value wanted and the warnings wanted. Later tests cover what depends on
 * state: references to sounds and colourmaps read earlier in the same run, template defaults,
 * redefinition and a full data set.
 */
#include "ddf/types/sectors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ddf/types/colmap.h"
#include "ddf/types/sounds.h"
#include "kiln_test_util.h"
#include "line_sector_test_util.h"

namespace {

using kiln_test::TestRun;
using kiln_test::EntryWarnings;

bool ReadSectors(TestRun& t, const std::string& entries) {
  return t.Read("sectors.ddf", "<SECTORS>\n" + entries);
}

// Keeps the registry's own order, which lets the tests see a redefined entry move to the end.
std::vector<int32_t> Numbers(TestRun& t) {
  std::vector<int32_t> numbers;
  t.run.sectors->registry.ForEachLive([&](SectorType* s) { numbers.push_back(s->number); });
  return numbers;
}

TEST(SectorEntryName, NumberMustBeAboveZero) {
  for (const char* name : {"0", "XYZ"}) {
    TestRun t;
    EXPECT_FALSE(ReadSectors(t, std::string("[") + name + "]\nSECRET=TRUE;\n"));
    EXPECT_NE(t.sink.out.find(std::string("ERROR: Bad sector number in sectors.ddf: ") + name +
                              "\nError occurred near line 2 of sectors.ddf\nError occurred in entry: [" + name + "]\n"),
              std::string::npos)
        << t.sink.out;
  }
  // Leading digits are enough: "9abc" is stored as sector 9, while "XYZ" has none and is refused
  // like 0.
  TestRun t;
  ASSERT_TRUE(ReadSectors(t, "[9abc]\nSECRET=TRUE;\n"));
  ASSERT_NE(DDF_SectorLookup(t.run, 9), nullptr);
  EXPECT_EQ(DDF_SectorLookup(t.run, 9)->secret, 1);
}

// ---------------------------------------------------------------------------
// The commands of one entry

using SectorField = std::function<double(const SectorType&)>;
// Turns an integer or float member into a double, so one table can hold both kinds. The expression
// may go through a pointer, as in light->dark_time.
#define SECTOR_VALUE(expr) [](const SectorType& s) { return static_cast<double>(s.expr); }

// The warnings hold message text alone; EntryWarnings is given the file, entry name and command
// line as well. An empty list means the commands must be accepted silently.
struct SectorCase {
  const char* commands;
  SectorField field;
  double expected;
  std::vector<std::string> warnings;
};
// googletest finds this by argument-dependent lookup and shows the command text for a failing
// case. Without it the struct would be printed as raw bytes.
void PrintTo(const SectorCase& c, std::ostream* os) { *os << c.commands; }

class SectorCommandTest : public ::testing::TestWithParam<SectorCase> {};

// The commands stay on one line because that same text is passed on as the source line of each
// warning. The comparison is made in float, so large expected integers need to be exact there, as
// the power-of-two angles are.
TEST_P(SectorCommandTest, StoresValueAndWarns) {
  const SectorCase& c = GetParam();
  TestRun t;
  ASSERT_TRUE(ReadSectors(t, std::string("[1]\n") + c.commands + "\n")) << t.sink.out;
  const SectorType* sector = DDF_SectorLookup(t.run, 1);
  ASSERT_NE(sector, nullptr);
  EXPECT_FLOAT_EQ(c.field(*sector), c.expected) << c.commands;
  kiln_test::ExpectWarnings(t.sink.out, EntryWarnings("sectors.ddf", "[1]", c.commands, c.warnings));
}

// Plain times are seconds at 35 tics each, so DAMAGETIME=2 gives 70, while a T suffix means tics:
// 5T gives 5. Angles divide a full turn into 2^32 steps, so 45 degrees is 2^32 / 8 = 0x20000000.
// State offsets count from zero, so FALL:3 gives 2. An unknown word in a list warns but leaves the
// known ones in force: EXIT=NORMAL, UPWARDS still stores 1. HOT_FLOOR is looked up as a special
// only when its value is TRUE; with 1 it is an unknown command.
INSTANTIATE_TEST_SUITE_P(
    Commands, SectorCommandTest,
    ::testing::Values(
        // Specials, as SPECIAL values and as commands of their own, with prefixes.
        SectorCase{"AIRLESS=TRUE;", SECTOR_VALUE(special), 32, {}},
        SectorCase{"SPECIAL=SWIM, WHOLE_REGION; NO_SWIM=TRUE;", SECTOR_VALUE(special), 1, {}},
        SectorCase{"SPECIAL=PROPORTIONAL; SPECIAL=PUSH_ALL, NOT_PROPORTIONAL;", SECTOR_VALUE(special), 8, {}},
        SectorCase{"ENABLE_PUSH_CONSTANT=TRUE; DISABLE_AIRLESS=TRUE;", SECTOR_VALUE(special), 16, {}},
        SectorCase{"SPECIAL=USER_SWIM;", SECTOR_VALUE(special), 0, {"Unknown sector special: USER SWIM\n"}},
        SectorCase{"HOT_FLOOR=TRUE;", SECTOR_VALUE(special), 0, {"Unknown sector special: HOT FLOOR\n"}},
        SectorCase{"HOT_FLOOR=1;", SECTOR_VALUE(special), 0, {"Unknown sectors.ddf command: HOT FLOOR\n"}},
        // CRUSH stays out of the plane movers.
        SectorCase{"CRUSH=TRUE;", SECTOR_VALUE(crush), 1, {}},
        SectorCase{"CRUSH=TRUE;", SECTOR_VALUE(floor->crush), 0, {}},
        SectorCase{"CRUSH=TRUE;", SECTOR_VALUE(ceiling->crush), 0, {}},
        // Command names ignore spaces and underscores.
        SectorCase{"LIGHT_DARK_TIME=1;", SECTOR_VALUE(light->dark_time), 35, {}},
        SectorCase{"LIGHTBRIGHTTIME=5T;", SECTOR_VALUE(light->bright_time), 5, {}},
        // The tables shared with line types.
        SectorCase{"LIGHT_TYPE=FLICKER;", SECTOR_VALUE(light->type), 3, {}},
        SectorCase{"EXIT=NORMAL, UPWARDS;", SECTOR_VALUE(exit), 1, {"Unknown Exit type: UPWARDS\n"}},
        SectorCase{"FLOOR.DEST_REF=CEILING, BOGUS;", SECTOR_VALUE(floor->dest_ref), 0x101,
                   {"Unknown Reference Point: BOGUS\n"}},
        SectorCase{"CEILING.TYPE=BUILDSTAIRS;", SECTOR_VALUE(ceiling->type), 5, {}},
        SectorCase{"ELEVATOR.SPEED_UP=3;", SECTOR_VALUE(elevator->speed_up), 3, {}},
        SectorCase{"FLOOR.SCROLL_ANGLE=45;", SECTOR_VALUE(floor->scroll_angle), 0x20000000, {}},
        // The damage sub-table of attacks; the delay starts at 31 tics here.
        SectorCase{"DAMAGE.VAL=20; DAMAGE.DELAY=32T;", SECTOR_VALUE(damage.delay), 32, {}},
        SectorCase{"DAMAGE.VAL=20;", SECTOR_VALUE(damage.delay), 31, {}},
        SectorCase{"DAMAGE.MAX=7;", SECTOR_VALUE(damage.maximum), 7, {}},
        SectorCase{"DAMAGE.DEATH_STATE=FALL:3;", SECTOR_VALUE(damage.death_state.offset), 2, {}},
        SectorCase{"DAMAGE.AMOUNT=3;", SECTOR_VALUE(damage.value), 0, {"Unknown sectors.ddf command: DAMAGE.AMOUNT\n"}},
        // Obsolete commands still set the damage.
        SectorCase{"!DAMAGE=5;", SECTOR_VALUE(damage.value), 5, {"The ddf DAMAGE command is obsolete !\n"}},
        SectorCase{"DAMAGETIME=2;", SECTOR_VALUE(damage.delay), 70, {"The ddf DAMAGETIME command is obsolete !\n"}},
        SectorCase{"SOUND=WIND;", SECTOR_VALUE(damage.delay), 31, {"The ddf SOUND command is obsolete !\n"}},
        SectorCase{"LIGHT_PROBABILITY=3;", SECTOR_VALUE(light->chance), 0.5,
                   {"The ddf LIGHT PROBABILITY command is obsolete !\n"}},
        // Plain values.
        SectorCase{"PUSH_ANGLE=90; PUSH_SPEED=2;", SECTOR_VALUE(push_angle), 0x40000000, {}},
        SectorCase{"CRUSH_TIME=1;", SECTOR_VALUE(crush_time), 35, {}},
        SectorCase{"CRUSH_DAMAGE=2.5;", SECTOR_VALUE(crush_damage), 2.5, {}},
        SectorCase{"WHEN_APPEAR=DM;", SECTOR_VALUE(when_appear), 0x400, {}},
        SectorCase{"FRICTION=0;", SECTOR_VALUE(friction), 0, {}}));  // no correction for sectors

// Names are resolved while the sector entry is being read, so sounds and colourmaps must be loaded
// into the run first. A sound that can't be found is fatal, unlike an unknown command.
TEST(SectorReferences, AmbientSoundAndColourmap) {
  TestRun t;
  ASSERT_TRUE(t.Read("sounds.ddf", "<SOUNDS>\n[WIND] LUMP_NAME=DSWIND;\n"));
  ASSERT_TRUE(t.Read("colmap.ddf", "<COLOURMAPS>\n[FOGGY] LUMP=COLORMAP; START=10; LENGTH=4;\n"));
  ASSERT_TRUE(ReadSectors(t, "[1]\nAMBIENT_SOUND=WIND; USE_COLOURMAP=FOGGY; FLOOR.SFX_STOP=WIND;\n")) << t.sink.out;
  const SectorType* s = DDF_SectorLookup(t.run, 1);
  ASSERT_NE(s->ambient_sound, nullptr);
  EXPECT_EQ(s->ambient_sound->sounds()[0]->name, "WIND");
  // Both commands name WIND, so both fields must point at the same effect object.
  EXPECT_EQ(s->floor->sfx_stop, s->ambient_sound);
  EXPECT_EQ(s->use_colourmap, DDF_ColmapLookup(t.run, "FOGGY"));
  EXPECT_FALSE(ReadSectors(t, "[2]\nAMBIENT_SOUND=RAIN;\n"));
  EXPECT_NE(t.sink.out.find("ERROR: Unknown SFX: 'RAIN'\n"), std::string::npos) << t.sink.out;
}

// ---------------------------------------------------------------------------
// Template, redefinition, #CLEARALL

TEST(SectorTemplate, MoversStartAtZeroUnlikeLineTypes) {
  // Reads the template directly, without any entry, so these are the values an omitted command
  // leaves behind.
  const SectorBody& t = SectorTemplate();
  EXPECT_FLOAT_EQ(t.floor.speed_up, 0.0f);
  EXPECT_FLOAT_EQ(t.ceiling.speed_down, 0.0f);
  EXPECT_EQ(t.floor.other_ref, 0);
  EXPECT_EQ(t.ceiling.other_ref, 0);
  EXPECT_EQ(t.floor.is_ceiling, 0);
  EXPECT_EQ(t.ceiling.is_ceiling, 1);
  // The elevator differs from the floor and ceiling here: its speeds start at -1, not 0.
  EXPECT_FLOAT_EQ(t.elevator.speed_up, -1.0f);
  EXPECT_FLOAT_EQ(t.elevator.speed_down, -1.0f);
  EXPECT_EQ(t.damage.delay, 31);
  EXPECT_FLOAT_EQ(t.damage.maximum, -1.0f);
  EXPECT_FLOAT_EQ(t.gravity, 8.0f);
  EXPECT_FLOAT_EQ(t.friction, 0.9063f);
  EXPECT_FLOAT_EQ(t.drag, 0.99f);
  EXPECT_EQ(t.crush_time, 4);
}

TEST(SectorRegistry, RedefinitionMovesToEndAndClearAllDrops) {
  TestRun t;
  ASSERT_TRUE(ReadSectors(t, "[1]\nSECRET=TRUE; GRAVITY=2;\n[2]\nAIRLESS=TRUE;\n"));
  // This second [1] gives only a light level. Secret and gravity must fall back to 0 and 8, not
  // keep the earlier TRUE and 2, because a redefinition starts again from the template.
  ASSERT_TRUE(ReadSectors(t, "[1]\nLIGHT_LEVEL=10;\n"));
  EXPECT_EQ(Numbers(t), (std::vector<int32_t>{2, 1}));
  // Looked up after the second read, so the checks apply to the new definition.
  const SectorType* s = DDF_SectorLookup(t.run, 1);
  EXPECT_EQ(s->secret, 0);
  EXPECT_FLOAT_EQ(s->gravity, 8.0f);
  EXPECT_EQ(s->light->level, 10);

  // The directive drops what earlier reads left in the run, so only the entry after it remains.
  ASSERT_TRUE(ReadSectors(t, "#CLEARALL\n[3]\nSECRET=TRUE;\n"));
  EXPECT_EQ(Numbers(t), std::vector<int32_t>{3});
  EXPECT_EQ(DDF_SectorLookup(t.run, 1), nullptr);
}

TEST(SectorMessages, OneProgressDotPerEntry) {
  TestRun t;
  ASSERT_TRUE(ReadSectors(t, "[1]\n[2]\n[3]\nSPECIAL=SWIM;\n"));
  // Compares the whole output, so it also shows that the empty entries [1] and [2] raise no
  // warning.
  EXPECT_EQ(t.sink.out, "  DDF_InitSectors...\n");
}

// ---------------------------------------------------------------------------
// Real data

TEST(SectorCorpus, ReadsWithoutFatalErrors) {
  const std::string dir = kiln_test::CorpusDir("port-1-29/ddf");
  // The data set is optional; without it the test is skipped, not failed.
  if (dir.empty()) GTEST_SKIP() << "no corpus";
  TestRun t;
  t.run.ddf_dir = dir;
  try {
    // Sounds and colourmaps go first because sector entries refer to them by name.
    kiln_test::ReadType(t.run, "sounds.ddf");
    kiln_test::ReadType(t.run, "colmap.ddf");
    kiln_test::ReadType(t.run, "sectors.ddf");
  } catch (const FatalError&) {
    // Prints the collected messages, since the exception itself isn't inspected.
    FAIL() << t.sink.out;
  }
  EXPECT_EQ(t.sink.out.find("ERROR"), std::string::npos);
  kiln_test::ExpectWarnings(t.sink.out, {});
  EXPECT_EQ(t.run.sectors->registry.LiveCount(), 68);
  // Two spot checks on known entries catch values that were stored wrongly even though the read
  // was quiet and the count matched.
  const SectorType* secret = DDF_SectorLookup(t.run, 9);
  ASSERT_NE(secret, nullptr);
  EXPECT_EQ(secret->secret, 1);
  const SectorType* slime = DDF_SectorLookup(t.run, 4);
  ASSERT_NE(slime, nullptr);
  EXPECT_FLOAT_EQ(slime->damage.value, 20.0f);
  EXPECT_EQ(slime->damage.delay, 32);
}

}  // namespace
