/*
 * Feeds short things.ddf texts to the reader and compares the resulting ThingDefs, state frames
 * and printed warnings with expected values. The fixture holds one run per test, so several reads
 * within a test build on the same registry, frame table and captured output. Reading fills the
 * fields and loads the states, while links such as blood and respawn effect are checked after
 * DDF_ThingCleanUp, which needs its fallback things in the registry. The last test converts a real
 * definition set and checks general rules on each live thing, and is skipped when that set is
 * absent.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "ddf/states/states.h"
#include "ddf/types/attacks.h"
#include "ddf/types/entry_module.h"
#include "ddf/types/sounds.h"
#include "driver/driver.h"
#include "ddf/types/things.h"
#include "ddf/types/weapons.h"
#include "../../kiln_test_util.h"

namespace {

// The things the clean-up falls back on when a thing names none.
const char kFallbacks[] =
    "[BLOOD] SPEED = 1;\n"
    "[ITEM RESPAWN] SPEED = 2;\n"
    "[RESPAWN FLASH] SPEED = 3;\n";

// GoogleTest builds a new fixture for each test, so frame numbers start again at 1 and the
// captured output starts empty. Inside one test the state adds up over the Read calls, which the
// redefinition and #CLEARALL tests depend on.
class ThingsTest : public ::testing::Test {
 protected:
  bool Read(const std::string& entries) { return t.Read("things.ddf", "<THINGS>\n" + entries); }
  ThingDef* Thing(const char* name) { return t.run.things->registry.Find(name); }
  // Turns the FatalError into a result, so a test can go on to look for the message in the output.
  // Read does not run this step: most texts here define no BLOOD thing and still read well, while
  // the clean-up stops without one.
  bool CleanUp() {
    try {
      DDF_ThingCleanUp(t.run);
    } catch (const FatalError&) {
      return false;
    }
    return true;
  }
  // State numbers run through the whole run, not through one thing, and 0 means no state. The
  // index is not checked, so a test must pass a number that its own text has loaded.
  const StateFrame& Frame(int n) { return t.run.states->frames[static_cast<std::size_t>(n)]; }
  // Gives the live things in registry order. Things hidden by #CLEARALL are left out.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    t.run.things->registry.ForEachLive([&](ThingDef* d) { names.push_back(d->name); });
    return names;
  }

  kiln_test::TestRun t;
};

// Covers what the entry line alone decides. Underscores in a name become spaces, a number ends at
// the first character that is not a digit (12XY gives 12), and a name without a number gets 0. The
// 300 letters show that a long name is not cut.
TEST_F(ThingsTest, EntryNameGivesNameAndNumber) {
  std::string long_name(300, 'Q');
  ASSERT_TRUE(Read("[IMP:3001] SPEED = 1;\n[ZOMBIE:-5] SPEED = 1;\n[SHOTGUN_GUY] SPEED = 1;\n[CACO:12XY] SPEED = 1;\n[" +
                   long_name + ":77] SPEED = 1;\n[] SPEED = 1;\n"));
  struct Case {
    std::string name;
    int32_t number;
  };
  // The unnamed entry is the sixth of the text, which is where the 6 in its made-up name comes
  // from.
  for (const Case& c : std::vector<Case>{{"IMP", 3001},
                                          {"ZOMBIE", 5},  // the scanner drops the minus sign
                                          {"SHOTGUN GUY", 0},
                                          {"CACO", 12},
                                          {long_name, 77},
                                          {"_UNNAMED_THING_6", 0}}) {
    ThingDef* d = Thing(c.name.c_str());
    ASSERT_NE(d, nullptr) << c.name;
    EXPECT_EQ(d->name, c.name);
    EXPECT_EQ(d->number, c.number) << c.name;
  }
  // Compares pointers, so both lookups must reach the same object and not just equal ones.
  EXPECT_EQ(DDF_ThingByName(t.run, long_name.c_str()), Thing(long_name.c_str()));
}

// The second ONE takes nothing over from the first: speed 5 and SOLID fall back to 0, and only
// what the new entry says is set. It also loses its old place, so ONE now follows TWO. Weapons
// behave differently and keep their index.
TEST_F(ThingsTest, RedefinitionStartsFromDefaultsAndMovesToEnd) {
  ASSERT_TRUE(Read("[ONE:10] SPEED = 5; SPECIAL = SOLID;\n[TWO] SPEED = 1;\n"));
  ASSERT_TRUE(Read("[ONE:11] RADIUS = 3;\n"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"TWO", "ONE"}));
  const ThingDef* one = Thing("ONE");
  EXPECT_EQ(one->number, 11);
  EXPECT_EQ(one->speed, 0.0f);
  EXPECT_EQ(one->flags, 0u);
  EXPECT_EQ(one->radius, 3.0f);
}

TEST_F(ThingsTest, UntouchedEntryHoldsTheDefaults) {
  // An entry that sets speed to its default of 0, so the fields below show the template's values
  // and not the effect of a command.
  ASSERT_TRUE(Read("[PLAIN] SPEED = 0;\n"));
  const ThingDef* d = Thing("PLAIN");
  // The fractions are 32-bit floats, compared exactly.
  EXPECT_EQ(d->shotheight, 0.64f);
  EXPECT_EQ(d->ride_friction, 0.7f);
  EXPECT_EQ(d->spawnhealth, 1000.0f);
  EXPECT_EQ(d->respawntime, 1050);
  EXPECT_EQ(d->sight_angle, 0x40000000u);
  // The choke and explode records have the same fields but start from different values. A default
  // changed for one must not be carried over to the other.
  EXPECT_EQ(d->choke_damage.value, 6.0f);
  EXPECT_EQ(d->choke_damage.maximum, 14.0f);
  EXPECT_EQ(d->choke_damage.delay, 70);
  EXPECT_EQ(d->choke_damage.no_armour, 1);
  // The maximum stays -1 when only a value is given, as the obsolete damage commands show further
  // down.
  EXPECT_EQ(d->explode_damage.maximum, -1.0f);
  EXPECT_EQ(d->explode_damage.no_armour, 0);
  EXPECT_EQ(d->halo.colour, 0xFFFFFF);
  EXPECT_EQ(d->dlight.intensity, 32);
}

// One row of the table below: the commands of a single entry and both flag words they must leave
// behind. The words are compared whole, so a stray bit fails the row too.
struct SpecialCase {
  const char* commands;
  uint32_t flags;
  uint32_t ext;
  const char* warning;  // a warning the commands must give, or nullptr for none
  // An unknown command warns once for each value in its list, so a row with two values needs 2
  // here.
  int times = 1;
};

class ThingSpecials : public ThingsTest, public ::testing::WithParamInterface<SpecialCase> {};

// Entry name and commands share one line, because the expected warnings quote that whole line as
// their contents.
TEST_P(ThingSpecials, SetFlagsAndExtendedFlags) {
  const SpecialCase& c = GetParam();
  const std::string line = std::string("[T] ") + c.commands;
  ASSERT_TRUE(Read(line + "\n"));
  const ThingDef* d = Thing("T");
  EXPECT_EQ(d->flags, c.flags) << c.commands;
  EXPECT_EQ(d->extended_flags, c.ext) << c.commands;
  std::vector<std::string> warnings;
  // Without a warning the list stays empty, and the row then fails on a warning that it did not
  // announce.
  if (c.warning) warnings.assign(static_cast<std::size_t>(c.times), c.warning);
  kiln_test::ExpectWarnings(t.sink.out, kiln_test::WarningsAt("things.ddf", 2, "[T]", line, warnings));
}

// The plain word MISSILE sets 0x10000 and also the extended bits 0x180000, while ENABLE_MISSILE
// sets the flag alone and NOT_MISSILE clears the flag but leaves the extended bits. DISABLE_LINKS,
// SOLID gives 0x18 | 0x2 = 0x1A. PROJECTILE_SPECIAL and SPECIAL write the same words, so RESPAWN
// in one removes NO_RESPAWN set by the other. A flag used as a command needs TRUE as its single
// value: FALSE, or TRUE within a list, makes it an unknown command. An unknown special warns and
// leaves the others in its list standing.
INSTANTIATE_TEST_SUITE_P(
    Things, ThingSpecials,
    ::testing::Values(
        SpecialCase{"SPECIAL = NO_GRAVITY;", 0x200, 0, nullptr},
        SpecialCase{"SPECIAL = NO_GRAVITY, GRAVITY;", 0, 0, nullptr},
        SpecialCase{"SPECIAL = MISSILE;", 0x10000, 0x180000, nullptr},
        SpecialCase{"SPECIAL = MISSILE, NOT_MISSILE;", 0, 0x180000, nullptr},
        SpecialCase{"SPECIAL = ENABLE_MISSILE;", 0x10000, 0, nullptr},
        SpecialCase{"SPECIAL = DISABLE_LINKS, SOLID;", 0x1A, 0, nullptr},
        SpecialCase{"SPECIAL = NO_RESPAWN, NO_FRICTION;", 0, 0x100004, nullptr},
        SpecialCase{"PROJECTILE_SPECIAL = BOUNCE, NO_RESPAWN; SPECIAL = RESPAWN;", 0, 0x2000, nullptr},
        SpecialCase{"SOLID = TRUE; SHOOTABLE = TRUE;", 0x6, 0, nullptr},
        SpecialCase{"COUNT_AS_KILL = TRUE;", 0x400000, 0x40000, nullptr},
        SpecialCase{"SPECIAL = COUNT_AS_KILL;", 0x400000, 0x40000, nullptr},
        SpecialCase{"COUNT_AS_KILL = FALSE;", 0, 0, "Unknown thing/attack command: COUNT AS KILL\n"},
        SpecialCase{"SOLID = SHOOTABLE, TRUE;", 0, 0, "Unknown thing/attack command: SOLID\n", 2},
        SpecialCase{"SPECIAL = SOLID, WOBBLY;", 0x2, 0, "DDF_MobjGetSpecial: Unknown special 'WOBBLY'\n"},
        SpecialCase{"EXTRA = 1;", 0, 0x200000, nullptr},
        SpecialCase{"EXTRA = 1; EXTRA = NULL;", 0, 0, nullptr}));

// A define stands for a whole value wherever the value is in its list.
TEST_F(ThingsTest, DefinesInEveryValueOfAList) {
  // The four entries put the define first, last, in the middle and alone, since a value may end at
  // a comma or at the semicolon.
  ASSERT_TRUE(Read("#DEFINE FL SHOOTABLE\n"
                   "[FIRST] SPECIAL = FL, SOLID;\n"
                   "[LAST] SPECIAL = SOLID, FL;\n"
                   "[MIDDLE] SPECIAL = SOLID, FL, DROPOFF;\n"
                   "[ONLY] SPECIAL = FL;\n"))
      << t.sink.out;
  for (const char* name : {"FIRST", "LAST", "ONLY"}) EXPECT_TRUE(Thing(name)->flags & kThingShootable) << name;
  EXPECT_EQ(Thing("MIDDLE")->flags, static_cast<uint32_t>(kThingSolid | kThingShootable | kThingDropOff));
  // An FL that was not replaced would be reported as an unknown special, so the empty list also
  // proves the replacement.
  kiln_test::ExpectWarnings(t.sink.out, {});
}

// These two words are written in a SPECIAL list but set no flag bit. Each writes 0 to a
// translucency field instead, and a thing without them keeps 1.
TEST_F(ThingsTest, InvisibleAndNoShadowSetTranslucencies) {
  ASSERT_TRUE(Read("[GHOST] SPECIAL = INVISIBLE, NOSHADOW;\n[NORMAL] SPECIAL = SOLID;\n"));
  EXPECT_EQ(Thing("GHOST")->translucency, 0.0f);
  EXPECT_EQ(Thing("GHOST")->shadow_trans, 0.0f);
  EXPECT_EQ(Thing("GHOST")->flags, 0u);
  EXPECT_EQ(Thing("NORMAL")->translucency, 1.0f);
}

// 0.5 is raised to 1 with a warning, and 1 itself is the lowest value that passes without one.
TEST_F(ThingsTest, MassBelowOneIsCorrected) {
  ASSERT_TRUE(Read("[LIGHT] MASS = 0.5;\n[HEAVY] MASS = 1;\n"));
  EXPECT_EQ(Thing("LIGHT")->mass, 1.0f);
  EXPECT_EQ(Thing("HEAVY")->mass, 1.0f);
  // Checked when the entry ends, as the next one starts: a later entry's
  // line carries no line contents.
  kiln_test::ExpectWarnings(t.sink.out, {{"things.ddf", 3, "[LIGHT]", std::nullopt, "Bad MASS value 0.500000 in DDF.\n"}});
}

// Once a height is given, a missing minimum becomes half the size and a missing maximum twice the
// size: 40 gives 20 and 80. With the default size of 32 these are 16 and 64, as the last two rows
// show. A height of 0 counts as given, and a size written in the entry is kept. Without a height
// both stay at -1.
TEST_F(ThingsTest, HaloSizesFollowTheSizeOnlyWithAHeight) {
  struct Case {
    const char* commands;
    float minsize, maxsize;
  };
  const std::vector<Case> cases = {
      {"HALO.HEIGHT = 10; HALO.SIZE = 40;", 20.0f, 80.0f},
      {"HALO.SIZE = 40;", -1.0f, -1.0f},
      {"HALO.HEIGHT = 0; HALO.MINSIZE = 5;", 5.0f, 64.0f},
      {"HALO.HEIGHT = 10; HALO.MAXSIZE = 50;", 16.0f, 50.0f},
  };
  for (const Case& c : cases) {
    // A separate run for each row, as all rows define a thing with the same name.
    kiln_test::TestRun run;
    ASSERT_TRUE(run.Read("things.ddf", std::string("<THINGS>\n[H] ") + c.commands + "\n"));
    const ThingDef* d = run.run.things->registry.Find("H");
    EXPECT_EQ(d->halo.minsize, c.minsize) << c.commands;
    EXPECT_EQ(d->halo.maxsize, c.maxsize) << c.commands;
  }
}

// A dotted command changes one member of its record and leaves the rest at the defaults:
// CHOKE_DAMAGE.MAX = 20 sets the maximum while the value stays 6. A percentage is stored as a
// fraction, so 25% becomes 0.25.
TEST_F(ThingsTest, SubCommandsWriteTheirRecords) {
  ASSERT_TRUE(Read("[T] HALO.GRAPHIC = FLARE; HALO.COLOUR = #102030; DLIGHT.TYPE = QUADRATIC;\n"
                   "  DLIGHT.HEIGHT = 25%; EXPLODE_DAMAGE.VAL = 12; CHOKE_DAMAGE.MAX = 20;\n"
                   "[U] DLIGHT.TYPE = LINEAR; DLIGHT.TYPE = SPARKLY;\n"));
  const ThingDef* d = Thing("T");
  EXPECT_STREQ(d->halo.graphic, "FLARE");
  EXPECT_EQ(d->halo.colour, 0x102030);
  EXPECT_EQ(d->dlight.type, kDLightQuadratic);
  EXPECT_EQ(d->dlight.height, 0.25f);
  EXPECT_EQ(d->explode_damage.value, 12.0f);
  EXPECT_EQ(d->choke_damage.maximum, 20.0f);
  EXPECT_EQ(d->choke_damage.value, 6.0f);
  // The unknown type only warns; LINEAR from the command before it stays in place.
  EXPECT_EQ(Thing("U")->dlight.type, kDLightLinear);
  kiln_test::ExpectWarnings(t.sink.out, {{"things.ddf", 4, "[U]", std::nullopt, "Unknown dlight type 'SPARKLY'\n"}});
}

// Several commands write to one field and the later one wins. LIFESPAN and FUSE both fill fuse, at
// 35 per unit: 2 then 1 leaves 35, and 1 then 2 leaves 70. Launch, sighting and ambient sounds
// share seesound, and active and pickup sounds share activesound.
TEST_F(ThingsTest, CommandsSharingAFieldTakeTheLastOne) {
  // The sounds are read into the same run first, so their names can be resolved for the things and
  // again in the checks.
  ASSERT_TRUE(t.Read("sounds.ddf",
                     "<SOUNDS>\n[SWTCHN] LUMP_NAME=\"A\";\n[TINK] LUMP_NAME=\"B\";\n[RADIO] LUMP_NAME=\"C\";\n"));
  ASSERT_TRUE(Read("[T] LIFESPAN = 2; FUSE = 1; LAUNCH_SOUND = SWTCHN; SIGHTING_SOUND = TINK;\n"
                   "  ACTIVE_SOUND = RADIO; PICKUP_SOUND = TINK; STARTCOMBAT_SOUND = RADIO;\n"
                   "[U] FUSE = 1; LIFESPAN = 2; SIGHTING_SOUND = TINK; AMBIENT_SOUND = RADIO;\n"
                   "  INITIAL_BENEFIT = BULLETS(50), HEALTH(25); PICKUP_BENEFIT = BLUECARD; LOSE_BENEFIT = REDCARD;\n"));
  const ThingDef* a = Thing("T");
  EXPECT_EQ(a->fuse, 35);
  EXPECT_EQ(a->seesound, DDF_SfxResolve(t.run, "TINK"));
  EXPECT_EQ(a->activesound, DDF_SfxResolve(t.run, "TINK"));
  EXPECT_EQ(a->attacksound, DDF_SfxResolve(t.run, "RADIO"));
  const ThingDef* b = Thing("U");
  EXPECT_EQ(b->fuse, 70);
  EXPECT_EQ(b->seesound, DDF_SfxResolve(t.run, "RADIO"));
  // A benefit list keeps the order in which it was written.
  ASSERT_EQ(b->initial_benefits.size(), 2u);
  EXPECT_EQ(b->initial_benefits[0].kind, kBenefitAmmo);
  EXPECT_EQ(b->initial_benefits[1].kind, kBenefitHealth);
  ASSERT_EQ(b->pickup_benefits.size(), 1u);
  EXPECT_EQ(b->pickup_benefits[0].sub_type, 0x1);
  ASSERT_EQ(b->lose_benefits.size(), 1u);
  EXPECT_EQ(b->lose_benefits[0].sub_type, 0x4);
}

// Obsolete commands warn in the order they are met. EXPLOD_DAMAGERANGE writes the value and not
// the maximum, which stays at -1, and the EXPLOD_DAMAGEMULTI after it does not change the 30.
TEST_F(ThingsTest, ObsoleteCommandsWarnAndStillApply) {
  ASSERT_TRUE(Read("[T] EXPLOD_DAMAGE = 20; GIB = 1;\n[U] EXPLOD_DAMAGERANGE = 30; EXPLOD_DAMAGEMULTI = 2;\n"));
  EXPECT_EQ(Thing("T")->explode_damage.value, 20.0f);
  EXPECT_EQ(Thing("U")->explode_damage.value, 30.0f);
  EXPECT_EQ(Thing("U")->explode_damage.maximum, -1.0f);
  const char kLine[] = "[T] EXPLOD_DAMAGE = 20; GIB = 1;";
  kiln_test::ExpectWarnings(t.sink.out, {{"things.ddf", 2, "[T]", kLine, "The ddf EXPLOD DAMAGE command is obsolete !\n"},
                                         {"things.ddf", 2, "[T]", kLine, "The ddf GIB command is obsolete !\n"},
                                         {"things.ddf", 3, "[U]", std::nullopt,
                                          "The ddf EXPLOD DAMAGERANGE command is obsolete !\n"},
                                         {"things.ddf", 3, "[U]", std::nullopt,
                                          "The ddf EXPLOD DAMAGEMULTI command is obsolete !\n"}});
}

// The limit of 32 is itself allowed, and -1 is stored as it stands. 33 ends the reading with a
// fatal error instead of being cut down to the limit.
TEST_F(ThingsTest, PlayerNumberIsLimited) {
  ASSERT_TRUE(Read("[P1] PLAYER = 32;\n[P0] PLAYER = -1;\n"));
  EXPECT_EQ(Thing("P1")->playernum, 32);
  EXPECT_EQ(Thing("P0")->playernum, -1);
  EXPECT_FALSE(Read("[P9] PLAYER = 33;\n"));
  EXPECT_NE(t.sink.out.find("ERROR: Bad player number `33'.  Maximum is 32\n"), std::string::npos) << t.sink.out;
}

// Frames are numbered in reading order: MON has two for SPAWN, one for PAIN and one for WAVE, so
// it holds 1 to 4, and WATCHER goes on with 5 and 6. A thing without IDLE uses its first SPAWN
// frame as the idle state, while WATCHER keeps its own.
TEST_F(ThingsTest, StatesFillLabelFieldsAndIdleFollowsSpawn) {
  ASSERT_TRUE(Read("[MON]\n"
                   "STATES(SPAWN) = POSS:A:10:NORMAL:LOOKOUT, POSS:B:10:NORMAL:LOOKOUT;\n"
                   "STATES(PAIN) = POSS:G:3:NORMAL:MAKEPAINSOUND;\n"
                   "STATES(WAVE) = POSS:H:3:NORMAL:NOTHING;\n"
                   "[WATCHER]\n"
                   "STATES(SPAWN) = POSS:A:10:NORMAL:LOOKOUT;\n"
                   "STATES(IDLE) = POSS:B:10:NORMAL:LOOKOUT;\n"));
  const ThingDef* mon = Thing("MON");
  EXPECT_EQ(mon->first_state, 1);
  EXPECT_EQ(mon->last_state, 4);
  EXPECT_EQ(mon->spawn_state, 1);
  EXPECT_EQ(mon->idle_state, 1);
  EXPECT_EQ(mon->pain_state, 3);
  // SPAWN ends in IDLE, which the thing lacks: its first SPAWN frame; a
  // label of its own also ends in IDLE.
  EXPECT_EQ(Frame(2).nextstate, 1);
  EXPECT_EQ(Frame(3).nextstate, 1);
  EXPECT_EQ(Frame(4).nextstate, 1);
  // The label text is stored in the frame itself, which keeps a label of the thing's own, such as
  // WAVE, traceable.
  ASSERT_TRUE(Frame(4).label.has_value());
  EXPECT_EQ(*Frame(4).label, "WAVE");

  const ThingDef* watcher = Thing("WATCHER");
  EXPECT_EQ(watcher->spawn_state, 5);
  EXPECT_EQ(watcher->idle_state, 6);
}

// A label may have 1 to 64 characters. With 65 or none the command counts as unknown and loads no
// frames, so first_state stays 0.
TEST_F(ThingsTest, StatesCommandNeedsAShortLabel) {
  std::string label(65, 'L');
  ASSERT_TRUE(Read("[T] STATES(" + label + ") = POSS:A:1:NORMAL:NOTHING;\n[U] STATES() = POSS:A:1:NORMAL:NOTHING;\n"));
  EXPECT_EQ(Thing("T")->first_state, 0);
  EXPECT_EQ(Thing("U")->first_state, 0);
  kiln_test::ExpectWarnings(t.sink.out, {{"things.ddf", 2, "[T]", "[T] STATES(" + label + ") = POSS:A:1:NORMAL:NOTHING;",
                                          "Unknown thing/attack command: STATES(" + label + ")\n"},
                                         {"things.ddf", 3, "[U]", std::nullopt, "Unknown thing/attack command: STATES()\n"}});
  // Dropping one letter gives the longest label that fits. Its frame gets number 1, which also
  // shows that the two rejected commands used up no state numbers.
  ASSERT_TRUE(Read("[V] STATES(" + label.substr(1) + ") = POSS:A:1:NORMAL:NOTHING, #REMOVE;\n"));
  EXPECT_EQ(Thing("V")->first_state, 1);
}

// Which commands the things, attacks and weapons readers hand to their
// states, and with which label.
TEST(StatesCommands, StatesCommandsAndTheirLabels) {
  // One letter over the limit. The same string without its first letter is the longest accepted
  // label.
  const std::string long_label(65, 'L');
  struct Case {
    std::string command;
    const char* label;  // nullptr: not a STATES(label) command
  } cases[] = {
      {"STATES(IDLE)", "IDLE"}, {"states(chase)", "chase"}, {"StAtEs(X)", "X"}, {"STATES()", nullptr},
      {"STATES(A", nullptr}, {"STATES", nullptr}, {"STATES)", nullptr}, {"STATE(X)", nullptr},
      {"STATESS(X)", nullptr}, {"SPAWNHEALTH", nullptr}, {"S", nullptr}, {"", nullptr}, {"s(((((((", nullptr},
      {"TATES(X)", nullptr}, {"STATES(" + long_label + ")", nullptr},
      {"STATES(" + long_label.substr(1) + ")", nullptr},
  };
  // The label in a row is a plain pointer, so the 64-letter text needs a named string that lives
  // until the loop ends. It is filled into the last row by position: a new row has to go in before
  // that one.
  const std::string fits = long_label.substr(1);
  cases[std::size(cases) - 1].label = fits.c_str();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // The start value must survive a refused command, which shows that CommandLabel writes to its
    // output only when it returns true. The word STATES matches in either case, and the label
    // keeps its own spelling.
    std::string_view label = "unset";
    EXPECT_EQ(CommandLabel(c.command.c_str(), "STATES", &label), c.label != nullptr);
    EXPECT_EQ(label, c.label ? c.label : "unset");
  }
}

// CHASE is checked before DEATH: the first row lacks both and reports CHASE. A cast order of 0
// demands neither.
TEST_F(ThingsTest, CastMembersNeedChaseAndDeathStates) {
  struct Case {
    const char* entry;
    const char* fatal;  // nullptr: accepted
  };
  const std::vector<Case> cases = {
      {"[C] CASTORDER = 2; STATES(SPAWN) = POSS:A:10:NORMAL:NOTHING;", "Cast object must have CHASE states !\n"},
      {"[C] CASTORDER = 2; STATES(CHASE) = POSS:A:10:NORMAL:CHASE;", "Cast object must have DEATH states !\n"},
      {"[C] CASTORDER = 2; STATES(CHASE) = POSS:A:10:NORMAL:CHASE; STATES(DEATH) = POSS:H:5:NORMAL:MAKEDEAD;",
       nullptr},
      {"[C] CASTORDER = 0;", nullptr},
  };
  for (const Case& c : cases) {
    kiln_test::TestRun run;
    bool ok = run.Read("things.ddf", std::string("<THINGS>\n") + c.entry + "\n");
    EXPECT_EQ(ok, c.fatal == nullptr) << c.entry;
    if (c.fatal) {
      EXPECT_NE(run.sink.out.find(std::string("ERROR: ") + c.fatal), std::string::npos) << run.sink.out;
    }
  }
}

// Three ways an action can miss: VARIED_EXP_DAMAGE is obsolete but still gets a call, RANDOMJUMP
// is obsolete and gets none, and SHOOT, which weapons know, is unknown to things. The frames are
// loaded all the same, so the numbers 1 to 4 have no gap.
TEST_F(ThingsTest, ObsoleteAndForeignActions) {
  ASSERT_TRUE(Read("[T] STATES(SPAWN) = BOOM:A:1:NORMAL:VARIED_EXP_DAMAGE, BOOM:B:1:NORMAL:RANDOMJUMP,"
                   " BOOM:C:1:NORMAL:SHOOT, BOOM:D:1:BRIGHT:TRANS_SET(25%);\n"));
  EXPECT_EQ(Frame(1).emitter.form, EmitForm::kPlain);
  EXPECT_STREQ(Frame(1).emitter.call, "P_ActDamageExplosion");
  EXPECT_EQ(Frame(2).emitter.form, EmitForm::kNone);
  EXPECT_EQ(Frame(3).emitter.form, EmitForm::kNone);
  EXPECT_EQ(Frame(4).emitter.form, EmitForm::kTranslucency);
  EXPECT_EQ(Frame(4).action_param.number(), 0.25f);
  kiln_test::ExpectWarnings(t.sink.out,
                            kiln_test::WarningsAt("things.ddf", 2, "[T]",
                                                  "[T] STATES(SPAWN) = BOOM:A:1:NORMAL:VARIED_EXP_DAMAGE, "
                                                  "BOOM:B:1:NORMAL:RANDOMJUMP, BOOM:C:1:NORMAL:SHOOT, "
                                                  "BOOM:D:1:BRIGHT:TRANS_SET(25%);",
                                                              {"The ddf VARIEDEXPDAMAGE action is obsolete !\n",
                                                               "The ddf RANDOMJUMP action is obsolete !\n",
                                                               "Unknown code pointer: SHOOT\n"}));
}

// The action's argument is resolved while its frame is read, so the named thing must already
// exist. Without an argument the frame simply has no parameter.
TEST_F(ThingsTest, DropItemNamesAThingDefinedBefore) {
  ASSERT_TRUE(Read("[CLIP] SPEED = 0;\n[ZOMBIE] STATES(DEATH) = POSS:H:5:NORMAL:DROPITEM(CLIP), POSS:I:5:NORMAL:DROPITEM;\n"));
  EXPECT_EQ(Frame(1).action_param.kind(), ActionParam::Kind::kThing);
  EXPECT_EQ(Frame(1).action_param.thing(), Thing("CLIP"));
  EXPECT_FALSE(Frame(2).action_param.present());
  // IMP does stand in this text, but after the entry that uses it, and that is fatal.
  EXPECT_FALSE(Read("[EARLY] STATES(DEATH) = POSS:H:5:NORMAL:DROPITEM(IMP);\n[IMP] SPEED = 1;\n"));
  EXPECT_NE(t.sink.out.find("ERROR: Unknown thing type: IMP\n"), std::string::npos) << t.sink.out;
}

// Names given by a thing win over the fallbacks. Blood falls back on BLOOD. The respawn effect
// falls back on ITEM RESPAWN for MEDKIT, which has SPECIAL set, and on RESPAWN FLASH for BARREL,
// which has not. Drop item and spit spot have no fallback and stay null.
TEST_F(ThingsTest, CleanUpResolvesNamedThings) {
  ASSERT_TRUE(Read(std::string(kFallbacks) +
                   "[GIBS] SPEED = 0;\n[SPOT] SPEED = 0;\n[FLASH] SPEED = 0;\n"
                   "[MEDKIT] SPECIAL = SPECIAL; SPRITE_SCALE = 2; SPRITE_ASPECT = 0.5;\n"
                   "[TROOPER] DROPITEM = MEDKIT; BLOOD = GIBS; RESPAWN_EFFECT = FLASH; SPIT_SPOT = SPOT;\n"
                   "[BARREL] SPRITE_ASPECT = 3;\n"));
  ASSERT_TRUE(CleanUp()) << t.sink.out;
  const ThingDef* medkit = Thing("MEDKIT");
  EXPECT_EQ(medkit->blood, Thing("BLOOD"));
  EXPECT_EQ(medkit->respawneffect, Thing("ITEM RESPAWN"));
  EXPECT_EQ(medkit->dropitem, nullptr);
  EXPECT_EQ(medkit->spitspot, nullptr);
  // The clean-up multiplies the aspect by the scale: 0.5 * 2 = 1. BARREL gives no scale and keeps
  // its 3.
  EXPECT_EQ(medkit->sprite_aspect, 1.0f);
  const ThingDef* trooper = Thing("TROOPER");
  EXPECT_EQ(trooper->dropitem, medkit);
  EXPECT_EQ(trooper->blood, Thing("GIBS"));
  EXPECT_EQ(trooper->respawneffect, Thing("FLASH"));
  EXPECT_EQ(trooper->spitspot, Thing("SPOT"));
  EXPECT_EQ(Thing("BARREL")->respawneffect, Thing("RESPAWN FLASH"));
  EXPECT_EQ(Thing("BARREL")->sprite_aspect, 3.0f);
}

// ITEM RESPAWN is the one fallback left out, and MEDKIT is the thing that needs it. The message
// must name the thing being worked on and its file, not just the missing name.
TEST_F(ThingsTest, CleanUpStopsOnAMissingDefault) {
  ASSERT_TRUE(Read("[BLOOD] SPEED = 1;\n[RESPAWN FLASH] SPEED = 1;\n[MEDKIT] SPECIAL = SPECIAL;\n"));
  EXPECT_FALSE(CleanUp());
  EXPECT_NE(t.sink.out.find("ERROR: Unknown thing type: ITEM RESPAWN\n"), std::string::npos) << t.sink.out;
  EXPECT_NE(t.sink.out.find("[MEDKIT]  (things.ddf)"), std::string::npos) << t.sink.out;
}

// #CLEARALL hides things without removing them. A plain name finds live things only, while a
// leading underscore lets the lookup reach hidden ones as well.
TEST_F(ThingsTest, HiddenThingsAreFoundOnlyByUnderscoreNames) {
  ASSERT_TRUE(Read("[OLD] SPEED = 1;\n"));
  ThingDef* old = Thing("OLD");
  ASSERT_TRUE(Read("#CLEARALL\n[OLD] SPEED = 2;\n"));
  ThingDef* fresh = Thing("OLD");
  ASSERT_NE(old, fresh);
  EXPECT_EQ(DDF_ThingByName(t.run, "OLD"), fresh);
  ASSERT_TRUE(Read("#CLEARALL\n[NEW] SPEED = 2;\n"));
  // Underscores count for nothing in a name, so "_OLD" is OLD too, and the
  // newest one wins although both are hidden.
  EXPECT_EQ(DDF_ThingByName(t.run, "_OLD"), fresh);
  EXPECT_THROW(DDF_ThingByName(t.run, "OLD"), FatalError);
  EXPECT_NE(t.sink.out.find("ERROR: Unknown thing type: OLD\n"), std::string::npos);
  EXPECT_EQ(Names(), (std::vector<std::string>{"NEW"}));
  // The writers number the live things by their place in the whole registry.
  std::vector<std::pair<std::string, int>> visited;
  // The two hidden OLD things still take places 0 and 1, so the only live thing has index 2.
  for (auto [thing, index] : t.run.things->registry.Live()) visited.emplace_back(thing.name, index);
  EXPECT_EQ(visited, (std::vector<std::pair<std::string, int>>{{"NEW", 2}}));
}

// Real definition files: after the whole conversion every live thing holds
// what its entry checks and the clean-up promise.
TEST(ThingsCorpus, ConvertedThingsAreCheckedAndResolved) {
  const std::string set = kiln_test::CorpusDir("port-1-29/ddf");
  if (set.empty()) GTEST_SKIP() << "no corpus";
  kiln_test::TempDir out;
  // The other inputs each get a directory with one empty file, so the things come from the base
  // set alone.
  out.Write("empty/none.txt", "");
  out.Write("progs/none.txt", "");
  out.Write("scripts/none.txt", "");
  const std::string empty = out.path() + "/empty", progs = out.path() + "/progs", scripts = out.path() + "/scripts";
  // The array holds pointers into the strings above, which must stay alive and unchanged during
  // the conversion. Its nine entries match the count passed to RunConversion.
  const char* argv[] = {"kiln", "-baseddf", set.c_str(), "-ddf", empty.c_str(),
                        "-progs", progs.c_str(), "-scripts", scripts.c_str()};
  CaptureSink sink;
  Kiln run(sink);
  ASSERT_NO_THROW(RunConversion(run, 9, argv)) << sink.out;

  int things = 0, inline_objects = 0;
  run.things->registry.ForEachLive([&](ThingDef* d) {
    ++things;
    SCOPED_TRACE(d->name.c_str());
    // Objects written inside an attack become things with this prefix. The checks made at the end
    // of a thing entry are not expected of them, but the clean-up checks below the branch apply to
    // both kinds.
    if (d->name.view().rfind("__ATKMOBJ_", 0) == 0) {
      ++inline_objects;
      EXPECT_EQ(d->number, 0);
    } else {
      EXPECT_GE(d->mass, 1.0f);
      EXPECT_TRUE(d->idle_state || !d->spawn_state);
      EXPECT_TRUE((d->extended_flags & kThingExtMonster) || !(d->flags & kThingCountKill));
      EXPECT_TRUE((d->chase_state && d->death_state) || d->castorder <= 0);
    }
    EXPECT_NE(d->blood, nullptr);
    EXPECT_NE(d->respawneffect, nullptr);
    // Holds both ways: a named drop item was found, and a thing that names none has none.
    EXPECT_EQ(d->dropitem != nullptr, !d->dropitem_ref.empty());
    EXPECT_LE(d->first_state, d->last_state);
  });
  // Guards against a pass in which the loop had little or nothing to check.
  EXPECT_GT(things, 100);
  int with_object = 0;
  run.attacks->registry.ForEachLive([&](AttackDef* a) {
    if (!a->inline_object) return;
    ++with_object;
    EXPECT_EQ(a->inline_object->name, "__ATKMOBJ_" + std::string(a->name));
    EXPECT_EQ(DDF_ThingByName(run, a->inline_object->name.c_str()), a->inline_object);
  });
  EXPECT_GT(with_object, 10);
  // Counted from both sides, so an inline thing without its attack, or an attack whose object is
  // not a live thing, shows up as a difference.
  EXPECT_EQ(with_object, inline_objects);
}

}  // namespace
