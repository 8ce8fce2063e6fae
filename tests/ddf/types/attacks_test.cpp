/*
 * Reads attacks.ddf texts into a TestRun and checks the stored AttackDef fields, the defaults
 * filled in at the end of an entry, and the exact warnings. The fixture supplies reading, lookup
 * and warning checks; the parameterised suites derive from it and run tables of commands against
 * expected values. Sounds are resolved while attacks are read, so sounds.ddf has to come first,
 * whereas spawned objects and puffs stay as names here. The last test reads a whole corpus
 * directory and is skipped if there is none.
 */
#include "ddf/types/attacks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "ddf/types/sounds.h"

#include "kiln_test_util.h"

namespace {

class AttacksTest : public ::testing::Test {
 protected:
  // Reads attacks.ddf made of the given entries; false after a fatal error.
  bool ReadAttacks(const std::string& entries) {
    return t.Read("attacks.ddf", "<ATTACKS>\n" + entries);
  }
  const AttackDef& Attack(const char* name) {
    const AttackDef* a = t.run.attacks->registry.Find(name);
    EXPECT_NE(a, nullptr) << name;
    // A missing attack is recorded as a failure, but the caller still gets a valid reference to a
    // default record, so the test goes on without a null dereference.
    static const AttackDef none{};
    return a ? *a : none;
  }
  // Exactly these warnings, raised while the file's second line `line` was read.
  void ExpectWarnedOn(const std::string& line, const std::vector<std::string>& messages) const {
    // The entry name is cut from the line up to and including the bracket: "[A] SHOTCOUNT = 1;"
    // gives "[A]". The line must therefore begin with its entry.
    kiln_test::ExpectWarnings(t.sink.out, kiln_test::WarningsAt("attacks.ddf", 2, line.substr(0, line.find(']') + 1),
                                                                line, messages));
  }

  kiln_test::TestRun t;
};

TEST_F(AttacksTest, DefaultsOfAnEmptyEntry) {
  ASSERT_TRUE(ReadAttacks("[PLAIN] ATTACKTYPE=PROJECTILE;\n")) << t.sink.out;
  const AttackDef& a = Attack("PLAIN");
  EXPECT_EQ(a.number, 0);
  EXPECT_EQ(a.attack_type, kAttackProjectile);
  EXPECT_EQ(a.specials, 0u);
  EXPECT_EQ(a.damage.value, 0.0f);
  // Maximum and error are -1 when not given, which keeps them apart from an explicit 0.
  EXPECT_EQ(a.damage.maximum, -1.0f);
  EXPECT_EQ(a.damage.error, -1.0f);
  EXPECT_EQ(a.damage.delay, 0);
  EXPECT_TRUE(a.damage.pain_state.label.empty());
  EXPECT_EQ(a.damage.no_armour, 0);
  EXPECT_EQ(a.inline_object, nullptr);
  EXPECT_TRUE(a.puff_name.empty());
  kiln_test::ExpectWarnings(t.sink.out, {});
}

TEST_F(AttacksTest, CommandsReachTheirFields) {
  ASSERT_TRUE(ReadAttacks(
      "[BLAST]\n"
      "ATTACKTYPE = RANDOM_SPREADER;\n"
      "ACCURACY ANGLE = 90; ACCURACY SLOPE = 45; ATTACK HEIGHT = 32.5; SHOTCOUNT = 0x10;\n"
      "X OFFSET = 1.5; Y OFFSET = -2; ANGLE OFFSET = 180; SLOPE OFFSET = 45;\n"
      "ATTACKRANGE = 2048; TOO CLOSE RANGE = 64; NO TRACE CHANCE = 25%; KEEP FIRING CHANCE = 50%;\n"
      "ASSAULT SPEED = 20; SPAWNED OBJECT = IMP; SPAWN OBJECT STATE = CHASE:2; PUFF = BULLET_PUFF;\n"
      "DAMAGE.VAL = 5; DAMAGE.MAX = 9; DAMAGE.ERROR = 2; DAMAGE.DELAY = 1;\n"
      "DAMAGE.PAIN STATE = PAIN:3; DAMAGE.DEATH STATE = DEATH; DAMAGE.OVERKILL STATE = GIB:0;\n"))
      << t.sink.out;
  const AttackDef& a = Attack("BLAST");
  EXPECT_EQ(a.attack_type, kAttackRandomSpreader);
  // Angles are stored as fractions of a full turn over 32 bits: 90 degrees is a quarter,
  // 0x40000000, and 180 degrees is half, 0x80000000.
  EXPECT_EQ(a.accuracy_angle, 0x40000000u);
  // Slopes are given in degrees and stored as the tangent, so 45 becomes 1.
  EXPECT_FLOAT_EQ(a.accuracy_slope, 1.0f);
  EXPECT_FLOAT_EQ(a.attack_height, 32.5f);
  // Integers may be written in hexadecimal; 0x10 is 16.
  EXPECT_EQ(a.shot_count, 16);
  EXPECT_FLOAT_EQ(a.x_offset, 1.5f);
  EXPECT_FLOAT_EQ(a.y_offset, -2.0f);
  EXPECT_EQ(a.angle_offset, 0x80000000u);
  EXPECT_FLOAT_EQ(a.slope_offset, 1.0f);
  EXPECT_FLOAT_EQ(a.range, 2048.0f);
  EXPECT_EQ(a.too_close_range, 64);
  // Percentages become fractions from 0 to 1: 25% is 0.25.
  EXPECT_FLOAT_EQ(a.no_trace_chance, 0.25f);
  EXPECT_FLOAT_EQ(a.keep_firing_chance, 0.5f);
  EXPECT_FLOAT_EQ(a.assault_speed, 20.0f);
  EXPECT_EQ(a.spawned_object_name, "IMP");
  EXPECT_EQ(a.spawn_object_state_text, "CHASE:2");
  // The state stays 0 while reading; CHASE:2 is kept as text until the clean-up, when the spawned
  // object is known.
  EXPECT_EQ(a.spawn_object_state, 0);
  EXPECT_EQ(a.puff_name, "BULLET PUFF");  // the reader turns underscores into spaces
  EXPECT_EQ(a.spawned_object, nullptr);
  EXPECT_EQ(a.puff, nullptr);
  EXPECT_FLOAT_EQ(a.damage.value, 5.0f);
  EXPECT_FLOAT_EQ(a.damage.maximum, 9.0f);
  EXPECT_FLOAT_EQ(a.damage.error, 2.0f);
  // A plain time is in seconds and stored in tics, 35 to the second, so 1 becomes 35.
  EXPECT_EQ(a.damage.delay, 35);
  EXPECT_EQ(a.damage.pain_state.label, "PAIN");
  // Written offsets count from one and stored ones from zero: PAIN:3 gives 2. No offset, as in
  // DEATH, and an offset of 0, as in GIB:0, both give 0.
  EXPECT_EQ(a.damage.pain_state.offset, 2);
  EXPECT_EQ(a.damage.death_state.label, "DEATH");
  EXPECT_EQ(a.damage.death_state.offset, 0);
  EXPECT_EQ(a.damage.overkill_state.label, "GIB");
  EXPECT_EQ(a.damage.overkill_state.offset, 0);
  kiln_test::ExpectWarnings(t.sink.out, {});
}

// Commands of one entry and the class bits it must end with.
struct ClassCase {
  const char* commands;
  uint32_t attack_class;
};

// AttacksTest already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class AttackClass : public AttacksTest, public ::testing::WithParamInterface<ClassCase> {};

TEST_P(AttackClass, DefaultFollowsTheType) {
  ASSERT_TRUE(ReadAttacks(std::string("[A] ") + GetParam().commands + "\n")) << t.sink.out;
  EXPECT_EQ(Attack("A").attack_class, GetParam().attack_class);
}

// None of these entries holds a thing command, so no inline object changes the default. An
// explicit class is a bit set in which A is bit 0, and a number is taken as it stands.
const ClassCase kClassCases[] = {
    {"ATTACKTYPE = CLOSECOMBAT;", 4},
    {"ATTACKTYPE = SKULLFLY;", 4},
    {"ATTACKTYPE = SHOT;", 2},
    {"ATTACKTYPE = SPRAY;", 2},
    {"SHOTCOUNT = 1;", 2},  // PROJECTILE by default
    {"ATTACKTYPE = CLOSECOMBAT; ATTACK CLASS = A;", 1},
    {"ATTACK CLASS = 0x1000;", 0x1000},
    {"ATTACKTYPE = CLOSECOMBAT; ATTACK CLASS = 0;", 4},  // a zero class still gets the default
};
INSTANTIATE_TEST_SUITE_P(Attacks, AttackClass, ::testing::ValuesIn(kClassCases));

struct TypeCase {
  const char* keyword;
  int32_t type;
  bool warns;
};

class AttackTypeKeyword : public AttacksTest, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(AttackTypeKeyword, StoresItsIndex) {
  const std::string line = std::string("[A] ATTACKTYPE = ") + GetParam().keyword + ";";
  ASSERT_TRUE(ReadAttacks(line + "\n")) << t.sink.out;
  EXPECT_EQ(Attack("A").attack_type, GetParam().type);
  std::vector<std::string> warnings;
  // The keyword is put into the expected text unchanged. The reader turns underscores into spaces,
  // so a warning case with an underscore in its keyword would not match.
  if (GetParam().warns) warnings.push_back(std::string("DDF_AtkGetType: No such attack type '") + GetParam().keyword + "'\n");
  ExpectWarnedOn(line, warnings);
}

// Literal numbers pin the order of the types, so inserting or moving one shows up here. Words
// match with or without the underscore, as in RANDOMSPREADER and CLOSE_COMBAT, and an unknown word
// falls back to SHOT.
const TypeCase kTypeCases[] = {
    {"PROJECTILE", 0, false},      {"SPAWNER", 1, false},     {"TRIPLE_SPAWNER", 2, false},
    {"FIXED_SPREADER", 3, false},  {"RANDOMSPREADER", 4, false}, {"SHOT", 5, false},
    {"TRACKER", 6, false},         {"CLOSE_COMBAT", 7, false}, {"SHOOTTOSPOT", 8, false},
    {"SKULLFLY", 9, false},        {"SMARTPROJECTILE", 10, false}, {"SPRAY", 11, false},
    {"LASER", kAttackShot, true},
};
INSTANTIATE_TEST_SUITE_P(Attacks, AttackTypeKeyword, ::testing::ValuesIn(kTypeCases));

// Values for one ATTACK SPECIAL command, the bits left after all of them, and the warning text if
// one is due.
struct SpecialCase {
  const char* values;
  uint32_t specials;
  const char* warning;  // nullptr: no warning
};

class AttackSpecials : public AttacksTest, public ::testing::WithParamInterface<SpecialCase> {};

TEST_P(AttackSpecials, SetAndClearBits) {
  const std::string line = std::string("[A] ATTACK SPECIAL = ") + GetParam().values + ";";
  ASSERT_TRUE(ReadAttacks(line + "\n")) << t.sink.out;
  EXPECT_EQ(Attack("A").specials, GetParam().specials);
  std::vector<std::string> warnings;
  if (GetParam().warning) warnings.push_back(GetParam().warning);
  ExpectWarnedOn(line, warnings);
}

// Values apply from left to right, so a later one can clear what an earlier one set: ANGLED_SPAWN
// is set and cleared again, and the two values after it leave 0xC. Some names work in reverse:
// REMOVE_FAILED_SPAWN clears the 0x2 that KILL_FAILED_SPAWN sets. A value that warns changes no
// bit and does not stop the ones after it.
const SpecialCase kSpecialCases[] = {
    {"SMOKING_TRACER", 0x1, nullptr},
    {"SMOKING_TRACER,PLAYER_ATTACK,FORCE_AIM", 0xC1, nullptr},
    {"NO_TRIGGER_LINES", 0x200, nullptr},
    {"NO_TRIGGER_LINES,TRIGGER_LINES", 0, nullptr},
    {"KILL_FAILED_SPAWN", 0x2, nullptr},
    {"KILL_FAILED_SPAWN,REMOVE_FAILED_SPAWN", 0, nullptr},
    {"NO_REMOVE_FAILED_SPAWN", 0x2, nullptr},
    {"ENABLE_NEED_SIGHT,FACE_TARGET", 0x30, nullptr},
    {"FACE_TARGET,NOT_FACE_TARGET", 0, nullptr},
    {"ANGLED_SPAWN,DISABLE_ANGLED_SPAWN,PRESTEP_SPAWN,SPAWN_TELEFRAGS", 0xC, nullptr},
    {"NOAMMO", 0, "The ddf flag `NOAMMO' is obsolete !\n"},
    {"WIBBLE,FACE_TARGET", 0x20, "DDF_AtkGetSpecials: Unknown Attack Special: WIBBLE\n"},
    {"USER_FACE_TARGET", 0, "DDF_AtkGetSpecials: Unknown Attack Special: USER FACE TARGET\n"},
};
INSTANTIATE_TEST_SUITE_P(Attacks, AttackSpecials, ::testing::ValuesIn(kSpecialCases));

struct ObsoleteDamageCase {
  const char* commands;
  float value;
  float maximum;
};

class ObsoleteDamage : public AttacksTest, public ::testing::WithParamInterface<ObsoleteDamageCase> {};

TEST_P(ObsoleteDamage, RangeAndMultiplier) {
  const std::string line = std::string("[A] ") + GetParam().commands;
  ASSERT_TRUE(ReadAttacks(line + "\n")) << t.sink.out;
  EXPECT_FLOAT_EQ(Attack("A").damage.value, GetParam().value);
  EXPECT_FLOAT_EQ(Attack("A").damage.maximum, GetParam().maximum);
  // Each obsolete command warns, in the order given.
  std::vector<std::string> warnings;
  // Rebuilds the expected warnings from the commands themselves: the text is split at each
  // semicolon, and the part before the equals sign is trimmed, so " DAMAGE MULTI = 3" yields
  // "DAMAGE MULTI". DAMAGE.VAL is a current command and adds no warning.
  std::istringstream commands(GetParam().commands);
  for (std::string command; std::getline(commands, command, ';');) {
    std::string name = command.substr(0, command.find('='));
    name.erase(0, name.find_first_not_of(' '));
    name.erase(name.find_last_not_of(' ') + 1);
    if (name == "DAMAGE" || name == "DAMAGE RANGE" || name == "DAMAGE MULTI")
      warnings.push_back("The ddf " + name + " command is obsolete !\n");
  }
  ExpectWarnedOn(line, warnings);
}

// The maximum is range times multiplier, 10 * 3 = 30, worked out once the entry is complete, which
// is why the order is free. A range of 0 counts as not given, so DAMAGE.VAL = 4 stands and the
// multiplier has no effect.
const ObsoleteDamageCase kObsoleteDamageCases[] = {
    {"DAMAGE RANGE = 10; DAMAGE MULTI = 3;", 10, 30},
    {"DAMAGE MULTI = 3; DAMAGE RANGE = 10;", 10, 30},  // order does not matter
    {"DAMAGE MULTI = 3;", 0, -1},                       // the multiplier alone changes nothing
    {"DAMAGE RANGE = 10;", 10, -1},
    {"DAMAGE.VAL = 4; DAMAGE RANGE = 10;", 10, -1},     // the range wins over the value
    {"DAMAGE RANGE = 0; DAMAGE MULTI = 3; DAMAGE.VAL = 4;", 4, -1},
    {"DAMAGE = 7;", 7, -1},
};
INSTANTIATE_TEST_SUITE_P(Attacks, ObsoleteDamage, ::testing::ValuesIn(kObsoleteDamageCases));

// The obsolete values belong to one entry only.
TEST_F(AttacksTest, ObsoleteDamageIsResetPerEntry) {
  ASSERT_TRUE(ReadAttacks("[A] DAMAGE RANGE = 10; DAMAGE MULTI = 3;\n[B] DAMAGE.VAL = 4;\n")) << t.sink.out;
  // If the range 10 and multiplier 3 of A were still held, B would end with 10 and 30 instead of 4
  // and -1.
  EXPECT_FLOAT_EQ(Attack("B").damage.value, 4.0f);
  EXPECT_FLOAT_EQ(Attack("B").damage.maximum, -1.0f);
}

// The labels are held out of line: copies of a damage record own their own
// labels, and a redefinition starts without the earlier ones.
TEST_F(AttacksTest, StateLabelsAreCopiedWithTheirRecord) {
  DamageInfo first;
  first.pain_state.label = "PAIN";
  DamageInfo copy = first;
  DamageInfo assigned;
  assigned.death_state.label = std::string("DEATH");
  // Assignment must also drop the target's old DEATH label, because the source has none there.
  assigned = copy;
  // Changing the copy afterwards shows that neither the source nor the assigned record shares its
  // storage.
  copy.pain_state.label = "OTHER";
  EXPECT_EQ(first.pain_state.label, "PAIN");
  EXPECT_EQ(assigned.pain_state.label, "PAIN");
  EXPECT_TRUE(assigned.death_state.label.empty());
  copy.pain_state.label = "";
  EXPECT_TRUE(copy.pain_state.label.empty());

  ASSERT_TRUE(ReadAttacks("[A] DAMAGE.PAIN STATE = PAIN:2;\n[A] SHOTCOUNT = 1;\n")) << t.sink.out;
  EXPECT_TRUE(Attack("A").damage.pain_state.label.empty());
  // PAIN:2 had stored offset 1; the redefinition resets it along with the label.
  EXPECT_EQ(Attack("A").damage.pain_state.offset, 0);
}

TEST_F(AttacksTest, StateReferenceWithoutLabelIsFatal) {
  // Damage states are split while reading, so a missing label fails here. The text of SPAWN OBJECT
  // STATE is not examined until the attack clean-up.
  EXPECT_FALSE(ReadAttacks("[BAD_REF]\nDAMAGE.PAIN STATE = :2;\n"));
  EXPECT_NE(t.sink.out.find("ERROR: Bad State `:2'.\n"), std::string::npos) << t.sink.out;
  EXPECT_NE(t.sink.out.find("Error occurred in entry: "), std::string::npos) << t.sink.out;
  EXPECT_NE(t.sink.out.find("Line contents: "), std::string::npos) << t.sink.out;
}

TEST_F(AttacksTest, UnknownCommandsWarnAndAreSkipped) {
  ASSERT_TRUE(ReadAttacks("[A] ATTACKTYPE = SHOT; WIBBLE = 3; SHOTCOUNT = 2;\n")) << t.sink.out;
  ExpectWarnedOn("[A] ATTACKTYPE = SHOT; WIBBLE = 3; SHOTCOUNT = 2;", {"Unknown thing/attack command: WIBBLE\n"});
  // The command after the unknown one must still take effect.
  EXPECT_EQ(Attack("A").shot_count, 2);
}

TEST_F(AttacksTest, RedefinitionReusesTheEntryWithOnlyTheNewValues) {
  ASSERT_TRUE(ReadAttacks("[A] SHOTCOUNT = 3; ATTACKRANGE = 100;\n[B] SHOTCOUNT = 1;\n[A] ATTACKRANGE = 5;\n"))
      << t.sink.out;
  const auto& registry = t.run.attacks->registry;
  // Two entries remain after three definitions, since the second [A] takes over the first instead
  // of adding to the count. It moves behind B in live order.
  EXPECT_EQ(registry.Count(), 2);
  std::vector<std::string> order;
  registry.ForEachLive([&](const AttackDef* a) { order.push_back(a->name); });
  EXPECT_EQ(order, (std::vector<std::string>{"B", "A"}));
  // Back to the default: the 3 from the first definition must not carry over when only the range
  // is given again.
  EXPECT_EQ(Attack("A").shot_count, 0);
  EXPECT_FLOAT_EQ(Attack("A").range, 5.0f);
}

TEST_F(AttacksTest, ClearAllHidesEarlierAttacks) {
  // The base pass defines OLD; the modification pass clears it.
  ASSERT_TRUE(ReadAttacks("[OLD] SHOTCOUNT = 1;\n")) << t.sink.out;
  ASSERT_TRUE(ReadAttacks("#CLEARALL\n[NEW] SHOTCOUNT = 2;\n")) << t.sink.out;
  // Output of the two reads is dropped so that the check below sees nothing but the lookup's own
  // warning.
  t.sink.out.clear();
  AttackDef* found = nullptr;
  DDF_ParseAttackRef(t.run, "OLD", found);
  // An unknown name leaves the caller's pointer null and warns; it does not stop the run.
  EXPECT_EQ(found, nullptr);
  // Looked up outside a file, as a later reader or clean-up step does.
  kiln_test::ExpectWarnings(t.sink.out, {kiln_test::ContextFree("Unknown Attack: OLD\n")});
  // Lower case finds NEW, so names are compared without regard to case.
  DDF_ParseAttackRef(t.run, "new", found);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->shot_count, 2);
}

TEST_F(AttacksTest, LookupOfAnEmptyNameIsFatal) {
  // Unlike an unknown name, an empty one throws.
  EXPECT_THROW(DDF_AttackLookup(t.run, ""), FatalError);
  EXPECT_NE(t.sink.out.find("ERROR: Missing attack name !\n"), std::string::npos) << t.sink.out;
}

TEST_F(AttacksTest, SoundsResolveWhileReading) {
  // Must be read before the attacks, because ENGAGED SOUND is looked up as soon as its command is
  // read.
  ASSERT_TRUE(t.Read("sounds.ddf", "<SOUNDS>\n[PISTOL] LUMP_NAME=DSPISTOL;\n")) << t.sink.out;
  ASSERT_TRUE(ReadAttacks("[GUN] ATTACKTYPE=SHOT; ENGAGED SOUND=PISTOL;\n")) << t.sink.out;
  ASSERT_NE(Attack("GUN").engaged_sound, nullptr);
  EXPECT_EQ(Attack("GUN").engaged_sound->count(), 1);
  EXPECT_EQ(Attack("GUN").attempt_sound, nullptr);
  // An unknown sound ends the read at once, while an unknown puff name would not be noticed before
  // the clean-up.
  EXPECT_FALSE(ReadAttacks("[GUN2] ATTEMPT SOUND=BANG;\n"));
  EXPECT_NE(t.sink.out.find("ERROR: Unknown SFX: 'BANG'\n"), std::string::npos) << t.sink.out;
}

// The real attacks of the corpus read without a fatal error, and every one
// ends with an attack class.
TEST(AttacksCorpus, ReadsWhole) {
  const std::string dir = kiln_test::CorpusDir("port-1-29/ddf");
  if (dir.empty()) GTEST_SKIP() << "no corpus";
  kiln_test::TestRun t;
  // ReadType works on the run's directory, so this has to be set before the first read.
  t.run.ddf_dir = dir;
  try {
    // Sounds come first here too; the attacks would otherwise stop at the first sound they name.
    kiln_test::ReadType(t.run, "sounds.ddf");
    kiln_test::ReadType(t.run, "attacks.ddf");
  } catch (const FatalError&) {
    FAIL() << t.sink.out;
  }
  // A loose lower bound: it guards against a read that ends early without an error, yet does not
  // tie the test to an exact count.
  EXPECT_GT(t.run.attacks->registry.LiveCount(), 20);
  t.run.attacks->registry.ForEachLive([](const AttackDef* a) {
    EXPECT_NE(a->attack_class, 0u) << a->name.c_str();
    EXPECT_GE(a->attack_type, 0);
    EXPECT_LT(a->attack_type, kAttackTypeCount);
  });
}

}  // namespace
