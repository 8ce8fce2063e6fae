/*
 * Compares the script text that WriteAttackBlock and WriteDamageFields produce with exact expected
 * strings, so line order, number format and trailing comments all count. Each test fills
 * definitions in memory, lets the writer run inside Capture and checks the returned text. The
 * cases go from a nearly empty attack to one with every property set, then to the damage fields
 * alone and to names that could break a script comment.
 */
#include "output/attack_block.h"

#include <gtest/gtest.h>

#include "writer_fixture.h"

namespace kiln_test {
namespace {

class AttackBlockTest : public WriterTest {
 protected:
  // The lines WriteAttackBlock writes for `attack` under `prefix`.
  std::string Block(const AttackDef* attack, const char* prefix) {
    // The prefix goes before each property with a dot, as in "Attack.Damage"; the leading comment
    // line carries the attack's own name instead.
    return Capture([&](ScriptWriter& out) { WriteAttackBlock(out, attack, prefix); });
  }
};

// Fields left at their defaults give no line, so only the three set here follow the name comment.
TEST_F(AttackBlockTest, ShotWithDamageOnly) {
  AttackDef* a = Attack("SHOT_ATK");
  a->attack_type = kAttackShot;
  a->damage.value = 5;
  a->attack_class = 2;
  EXPECT_EQ(Block(a, "Attack"),
            "\t// SHOT_ATK\n"
            "\tAttack.AttackStyle = ATK_Shot;\n"
            "\tAttack.Damage = 5;\n"
            "\tAttack.AttackClass = 0x00000002;\n");
  // With no attack the block is empty, without even the name comment.
  EXPECT_EQ(Block(nullptr, "Attack"), "");
}

TEST_F(AttackBlockTest, EveryPropertyInOrder) {
  Sounds("[PISTOL] LUMP_NAME=DSPISTOL;\n[SHOTGN] LUMP_NAME=DSSHOTGN;\n");
  // The inline object comes out as Thing0 with no trailing comment, unlike the spawned object and
  // the puff, which are followed by the names stored in the attack.
  ThingDef* inline_object = Thing("__ATKMOBJ_FULL_ATK");
  ThingDef* imp = Thing("IMP", 3001);
  ThingDef* puff = Thing("PUFF");
  AttackDef* a = Attack("FULL_ATK");
  a->attack_type = kAttackSpawner;
  // The ten low bits are set, and each gives one of the ten boolean lines from bTraceSmoke to
  // bNoTriggerLines.
  a->specials = 0x3FF;
  a->attempt_sound = Sound("PISTOL");
  a->engaged_sound = Sound("SHOTGN");
  a->accuracy_slope = 0.5f;
  // A negative angle wraps round: -10 degrees is written as 350.0.
  a->accuracy_angle = DegreesToAngle(-10.0f);
  a->x_offset = 1.5f;
  a->y_offset = -2.0f;
  // Angles take up the full 32-bit range, so 0x40000000 is a quarter turn and is written as 90.0.
  a->angle_offset = 0x40000000;
  a->slope_offset = 0.3f;
  a->assault_speed = 20.0f;
  a->attack_height = 32.0f;
  a->range = 1024.0f;
  a->shot_count = 3;
  a->too_close_range = 64;
  // Damage values lose their fraction towards zero: 7.9 becomes 7, 12.5 becomes 12 and -2.5
  // becomes -2, not -3.
  a->damage.value = 7.9f;
  a->damage.maximum = 12.5f;
  a->damage.error = -2.5f;
  // Delays are counted in 35ths of a second, so 35 is written as 1.0.
  a->damage.delay = 35;
  a->damage.no_armour = 1;
  a->damage.pain_state.label = "PAIN";  // never written
  a->attack_class = 0x1000;
  // No state text is set here, which is why the comment after 'S_12' reads "(null)".
  a->spawn_object_state = 12;
  // The two chances are written with two decimals (0.50), while the other fractions here keep one
  // (0.5).
  a->no_trace_chance = 0.5f;
  a->keep_firing_chance = 0.25f;
  a->inline_object = inline_object;
  a->spawned_object = imp;
  a->spawned_object_name = "IMP";
  a->puff = puff;
  a->puff_name = "PUFF";
  EXPECT_EQ(Block(a, "RangeAttack"),
            "\t// FULL_ATK\n"
            "\tRangeAttack.AttackStyle = ATK_Spawner;\n"
            "\tRangeAttack.bTraceSmoke = true;\n"
            "\tRangeAttack.bKillFailedSpawn = true;\n"
            "\tRangeAttack.bPrestepSpawn = true;\n"
            "\tRangeAttack.bSpawnTelefrags = true;\n"
            "\tRangeAttack.bNeedSight = true;\n"
            "\tRangeAttack.bFaceTarget = true;\n"
            "\tRangeAttack.bPlayer = true;\n"
            "\tRangeAttack.bForceAim = true;\n"
            "\tRangeAttack.bAngledSpawn = true;\n"
            "\tRangeAttack.bNoTriggerLines = true;\n"
            "\tRangeAttack.InitSound = 'PISTOL';\n"
            "\tRangeAttack.Sound = 'SHOTGN';\n"
            "\tRangeAttack.AccuracySlope = 0.5;\n"
            "\tRangeAttack.AccuracyAngle = 350.0;\n"
            "\tRangeAttack.XOffset = 1.5;\n"
            "\tRangeAttack.YOffset = -2.0;\n"
            "\tRangeAttack.AngleOffset = 90.0;\n"
            "\tRangeAttack.SlopeOffset = 0.3;\n"
            "\tRangeAttack.AssaultSpeed = 20.0;\n"
            "\tRangeAttack.Height = 32.0;\n"
            "\tRangeAttack.Range = 1024.0;\n"
            "\tRangeAttack.Count = 3;\n"
            "\tRangeAttack.TooClose = 64;\n"
            "\tRangeAttack.Damage = 7;\n"
            "\tRangeAttack.DamageMax = 12;\n"
            "\tRangeAttack.DamageError = -2;\n"
            "\tRangeAttack.DamageDelay = 1.0;\n"
            "\tRangeAttack.DamageNoArmour = true;\n"
            "\tRangeAttack.AttackClass = 0x00001000;\n"
            "\tRangeAttack.ObjInitState = 'S_12';\t// (null)\n"
            "\tRangeAttack.NoTraceChance = 0.50;\n"
            "\tRangeAttack.KeepFireChance = 0.25;\n"
            "\tRangeAttack.AtkMobj = Thing0;\n"
            "\tRangeAttack.SpawnedObj = Imp;\t// IMP\n"
            "\tRangeAttack.Puff = Puff;\t// PUFF\n");
}

TEST_F(AttackBlockTest, DamageLinesDifferFromTheReference) {
  struct Case {
    float value, maximum, error;
    int32_t delay, no_armour;
    const char* expected;
  };
  // A maximum or error of -1 gives no line, but an error of 0 does, since 0 differs from the
  // reference. A delay of 70 is written as 2.0.
  const Case cases[] = {
      {0, -1, -1, 0, 0, ""},
      {-2.5f, -1, -1, 0, 0, "\tD = -2;\n"},
      {0, 1e20f, -1, 0, 0, "\tDMax = 2147483647;\n"},  // saturated, not undefined
      {0, -1, 0, 70, 0, "\tDError = 0;\n\tDDelay = 2.0;\n"},
      {0, -1, -1, 0, 1, "\tDNoArmour = true;\n"},
  };
  // The reference is a default DamageInfo; the first case matches it in every field that is
  // written and so expects no text.
  DamageInfo reference;
  for (const Case& c : cases) {
    DamageInfo d;
    d.value = c.value;
    d.maximum = c.maximum;
    d.error = c.error;
    d.delay = c.delay;
    d.no_armour = c.no_armour;
    // Called directly, the prefix is joined to the field names without a dot: "D" gives D, DMax,
    // DError.
    EXPECT_EQ(Capture([&](ScriptWriter& out) { WriteDamageFields(out, "D", d, reference); }), c.expected);
  }
}

TEST_F(AttackBlockTest, SpawnStateTextAndNamesAreSafeInComments) {
  ThingDef* imp = Thing("IMP");
  // The line feed must come out as a space, or "LINES" would fall outside the comment and be read
  // as script.
  AttackDef* a = Attack("TWO\nLINES");
  a->attack_type = kAttackSpawner;
  a->spawn_object_state = 3;
  // The writer keeps the backslash and puts a full stop after it, so it no longer ends the line.
  a->spawn_object_state_text = "SPAWN:2\\";  // a trailing backslash would join the next line
  a->spawned_object = imp;
  // The comment repeats this spelling as it stands, while the value before it is Imp, made from
  // the thing itself.
  a->spawned_object_name = "imp";
  EXPECT_EQ(Block(a, "SpareAttack"),
            "\t// TWO LINES\n"
            "\tSpareAttack.AttackStyle = ATK_Spawner;\n"
            "\tSpareAttack.ObjInitState = 'S_3';\t// SPAWN:2\\.\n"
            "\tSpareAttack.SpawnedObj = Imp;\t// imp\n");
}

}  // namespace
}  // namespace kiln_test
