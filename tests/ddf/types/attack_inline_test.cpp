/*
 * Checks how thing commands inside an attack entry build an inline thing, and how the clean-up
 * steps later turn names into pointers and state numbers. Attacks and things are read into one
 * shared TestRun, so an inline thing lands in the same registry as the things of things.ddf and is
 * found there by its name, __ATKMOBJ_ plus the attack's name. References to puffs and spawned
 * objects stay text while reading, which lets attacks name things that are read afterwards; both
 * files must be read before the clean-up runs.
 */
#include "ddf/types/attack_inline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ddf/states/states.h"
#include "ddf/types/attacks.h"
#include "ddf/types/things.h"
#include "../../kiln_test_util.h"

namespace {

class AttackInlineTest : public ::testing::Test {
 protected:
  bool Attacks(const std::string& entries) {
    return t.Read("attacks.ddf", "<ATTACKS>\n" + entries);
  }
  bool Things(const std::string& entries) { return t.Read("things.ddf", "<THINGS>\n" + entries); }
  // The clean-up steps of attacks and things, in run order.
  bool CleanUp() {
    // A fatal error is turned into false so that the test can fail with the captured output
    // instead of an escaping exception.
    try {
      DDF_ThingCleanUp(t.run);
      DDF_AttackCleanUp(t.run);
    } catch (const FatalError&) {
      return false;
    }
    return true;
  }
  AttackDef* Attack(const char* name) { return t.run.attacks->registry.Find(name); }
  std::vector<ThingDef*> AllThings() {
    std::vector<ThingDef*> all;
    // Walks the registry by index rather than over live entries, so replaced objects are listed as
    // well.
    t.run.things->registry.ForEachWithIndex([&](ThingDef* d, int) { all.push_back(d); });
    return all;
  }

  kiln_test::TestRun t;
};

// Things every clean-up needs: the defaults for blood and respawn effects.
const char kFallbacks[] = "[BLOOD] SPEED = 1;\n[ITEM RESPAWN] SPEED = 1;\n[RESPAWN FLASH] SPEED = 1;\n";

TEST_F(AttackInlineTest, ThingCommandsMakeAnInlineObject) {
  ASSERT_TRUE(Attacks("[BLASTER] ATTACKTYPE = SHOT; SPEED = 20; SOLID = TRUE; RADIUS = 4;\n"
                      "[PUNCH] ATTACKTYPE = CLOSECOMBAT; DAMAGE.VAL = 5;\n"));
  const AttackDef* blaster = Attack("BLASTER");
  ASSERT_NE(blaster->inline_object, nullptr);
  const ThingDef* mobj = blaster->inline_object;
  EXPECT_EQ(mobj->name, "__ATKMOBJ_BLASTER");
  EXPECT_EQ(mobj->number, 0);
  EXPECT_EQ(mobj->speed, 20.0f);
  EXPECT_EQ(mobj->radius, 4.0f);
  EXPECT_EQ(mobj->flags, static_cast<uint32_t>(kThingSolid));
  EXPECT_EQ(mobj->spawnhealth, 1000.0f);
  // The inline object decides the default class: SHOT without one gets 2 (see attacks_test.cpp),
  // with one 0x1000.
  EXPECT_EQ(blaster->attack_class, 0x1000u);
  EXPECT_EQ(DDF_ThingByName(t.run, "__ATKMOBJ_BLASTER"), mobj);

  // ATTACKTYPE and DAMAGE.VAL are attack commands, so PUNCH gets no object, keeps the close combat
  // class 4 and adds nothing to the registry.
  EXPECT_EQ(Attack("PUNCH")->inline_object, nullptr);
  EXPECT_EQ(Attack("PUNCH")->attack_class, 0x4u);
  EXPECT_EQ(AllThings().size(), 1u);
}

TEST_F(AttackInlineTest, UnknownCommandStillMakesAnInlineObject) {
  ASSERT_TRUE(Attacks("[ODD] ATTACKTYPE = PROJECTILE; FOO = 1;\n"));
  kiln_test::ExpectWarnings(t.sink.out, {{"attacks.ddf", 2, "[ODD]", "[ODD] ATTACKTYPE = PROJECTILE; FOO = 1;",
                                         "Unknown thing/attack command: FOO\n"}});
  const ThingDef* mobj = Attack("ODD")->inline_object;
  // A command the attack does not know is enough to start the object, even if the thing side
  // rejects it too. The object then holds plain defaults, such as mass 100.
  ASSERT_NE(mobj, nullptr);
  EXPECT_EQ(mobj->name, "__ATKMOBJ_ODD");
  EXPECT_EQ(mobj->speed, 0.0f);
  EXPECT_EQ(mobj->mass, 100.0f);
  EXPECT_EQ(Attack("ODD")->attack_class, 0x1000u);
}

TEST_F(AttackInlineTest, RedefinedAttackAppendsAnotherInlineObject) {
  ASSERT_TRUE(Attacks("[ROCKET] SPEED = 10;\n"));
  ThingDef* first = Attack("ROCKET")->inline_object;
  ASSERT_TRUE(Attacks("[ROCKET] SPEED = 30;\n[NOTHING MORE] ATTACKTYPE = SHOT;\n"));
  ThingDef* second = Attack("ROCKET")->inline_object;
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  // The first object must survive the redefinition at the same address with its old speed, since
  // earlier pointers to it may still be in use. Lookup by name gives the newer one.
  EXPECT_EQ(first->speed, 10.0f);
  EXPECT_EQ(second->speed, 30.0f);
  EXPECT_EQ(AllThings(), (std::vector<ThingDef*>{first, second}));
  EXPECT_EQ(DDF_ThingByName(t.run, "__ATKMOBJ_ROCKET"), second);
}

TEST_F(AttackInlineTest, InlineObjectSkipsThingEntryChecks) {
  // A thing entry with these values would warn about its mass, stop the run
  // for its cast order and copy its spawn state into its idle state.
  ASSERT_TRUE(Attacks("[BALL] MASS = 0; CASTORDER = 3; SPECIAL = COUNT_AS_KILL; HALO.HEIGHT = 5;\n"
                      "  STATES(SPAWN) = BAL1:A:4:BRIGHT:NOTHING, BAL1:B:4:BRIGHT:NOTHING;\n"
                      "  STATES(DEATH) = BAL1:C:6:BRIGHT:EXPLOSIONDAMAGE, #REMOVE;\n"));
  const ThingDef* mobj = Attack("BALL")->inline_object;
  ASSERT_NE(mobj, nullptr);
  EXPECT_EQ(mobj->mass, 0.0f);
  EXPECT_EQ(mobj->extended_flags, 0u);
  // HALO.HEIGHT = 5 leaves the minimum size at -1 here, because no entry checks derive it from the
  // height.
  EXPECT_EQ(mobj->halo.minsize, -1.0f);
  EXPECT_EQ(mobj->idle_state, 0);
  kiln_test::ExpectWarnings(t.sink.out, {});

  // Its states are resolved at the end of the attack entry.
  EXPECT_EQ(mobj->spawn_state, 1);
  EXPECT_EQ(mobj->death_state, 3);
  const auto& frames = t.run.states->frames;
  EXPECT_EQ(frames[1].nextstate, 2);
  EXPECT_EQ(frames[2].nextstate, 1);  // SPAWN ends in IDLE, which falls back on SPAWN
  // #REMOVE ends the sequence with next state 0.
  EXPECT_EQ(frames[3].nextstate, 0);
}

TEST_F(AttackInlineTest, EachAttackEntryStartsAFreshObject) {
  ASSERT_TRUE(Attacks("[A1] SPEED = 7; SPECIAL = FLOAT;\n[A2] RADIUS = 2;\n"));
  const ThingDef* a2 = Attack("A2")->inline_object;
  ASSERT_NE(a2, nullptr);
  // Speed 7 and the FLOAT flag of A1 must not leak into A2, whose own RADIUS command starts a new
  // object.
  EXPECT_EQ(a2->speed, 0.0f);
  EXPECT_EQ(a2->flags, 0u);
  // A thing entry after the attacks starts from the defaults too.
  ASSERT_TRUE(Things("[PLAIN] RADIUS = 1;\n"));
  EXPECT_EQ(t.run.things->registry.Find("PLAIN")->speed, 0.0f);
}

TEST_F(AttackInlineTest, InlineObjectIsFoundBehindClearAll) {
  ASSERT_TRUE(Attacks("[SPIT] SPEED = 3;\n"));
  ThingDef* mobj = Attack("SPIT")->inline_object;
  ASSERT_TRUE(Things("#CLEARALL\n[USER] SPEED = 1;\n"));
  // #CLEARALL in things.ddf takes the object out of the live things, yet the attack still points
  // at it, so lookup by name has to reach cleared entries too.
  EXPECT_FALSE(t.run.things->registry.IsLive(mobj));
  EXPECT_EQ(DDF_ThingByName(t.run, "__ATKMOBJ_SPIT"), mobj);
}

TEST_F(AttackInlineTest, CleanUpResolvesPuffsAndSpawnedObjects) {
  // The reader turns unquoted underscores into spaces, so the name of the inline object is given
  // in quotes.
  ASSERT_TRUE(Attacks("[GUN] ATTACKTYPE = SHOT; PUFF = SMOKE;\n"
                      "[SUMMON] ATTACKTYPE = SPAWNER; SPAWNED_OBJECT = IMP;\n"
                      "[SUMMON DYING] ATTACKTYPE = SPAWNER; SPAWNED_OBJECT = IMP; SPAWN_OBJECT_STATE = DEATH:2;\n"
                      "[LONELY] ATTACKTYPE = SPAWNER; SPAWN_OBJECT_STATE = DEATH;\n"
                      "[SELF] SPEED = 4; STATES(SPAWN) = SELF:A:1:NORMAL:NOTHING;\n"
                      "[SELF SPAWNER] ATTACKTYPE = SPAWNER; SPAWNED_OBJECT = \"__ATKMOBJ_SELF\";\n"));
  ASSERT_TRUE(Things(std::string(kFallbacks) +
                     "[SMOKE] SPEED = 0;\n"
                     "[IMP] STATES(SPAWN) = TROO:A:10:NORMAL:LOOKOUT;\n"
                     "  STATES(DEATH) = TROO:I:8:NORMAL:NOTHING, TROO:J:8:NORMAL:MAKEDEAD, TROO:K:-1:NORMAL:NOTHING;\n"));
  ASSERT_TRUE(CleanUp()) << t.sink.out;
  const ThingDef* imp = t.run.things->registry.Find("IMP");
  EXPECT_EQ(Attack("GUN")->puff, t.run.things->registry.Find("SMOKE"));
  EXPECT_EQ(Attack("GUN")->spawned_object, nullptr);
  EXPECT_EQ(Attack("SUMMON")->spawned_object, imp);
  // Without SPAWN_OBJECT_STATE the spawned thing starts in its own spawn state.
  EXPECT_EQ(Attack("SUMMON")->spawn_object_state, imp->spawn_state);
  // Offsets in the text count from one: DEATH:2 is the second death frame, one past death_state.
  EXPECT_EQ(Attack("SUMMON DYING")->spawn_object_state, imp->death_state + 1);
  // With no spawned object there is nothing to look the label up in, so the number stays 0 and the
  // text is kept.
  EXPECT_EQ(Attack("LONELY")->spawn_object_state, 0);
  EXPECT_EQ(Attack("LONELY")->spawn_object_state_text, "DEATH");
  const ThingDef* self = Attack("SELF")->inline_object;
  EXPECT_EQ(Attack("SELF SPAWNER")->spawned_object, self);
  EXPECT_EQ(Attack("SELF SPAWNER")->spawn_object_state, self->spawn_state);
  // Inline objects are live things: the things clean-up gave them blood.
  EXPECT_EQ(self->blood, t.run.things->registry.Find("BLOOD"));
}

TEST_F(AttackInlineTest, CleanUpStopsOnUnknownThingsAndLabels) {
  struct Case {
    const char* attack;
    const char* fatal;
  };
  const std::vector<Case> cases = {
      {"[GUN] PUFF = NOWHERE;", "Unknown thing type: NOWHERE\n"},
      {"[GUN] SPAWNED_OBJECT = NOWHERE;", "Unknown thing type: NOWHERE\n"},
      {"[GUN] SPAWNED_OBJECT = IMP; SPAWN_OBJECT_STATE = MELEE;",
       "Unknown label `MELEE' (object has no such frames).\n"},
      {"[GUN] SPAWNED_OBJECT = IMP; SPAWN_OBJECT_STATE = :2;", "Bad Director `:2' : Nothing after divide\n"},
  };
  for (const Case& c : cases) {
    // A separate run for each case keeps the entries and output of one fatal error out of the next
    // case.
    kiln_test::TestRun run;
    ASSERT_TRUE(run.Read("attacks.ddf", std::string("<ATTACKS>\n") + c.attack + "\n"));
    ASSERT_TRUE(run.Read("things.ddf",
                         std::string("<THINGS>\n") + kFallbacks + "[IMP] STATES(SPAWN) = TROO:A:10:NORMAL:LOOKOUT;\n"));
    // Runs outside the EXPECT_THROW, so the expected error can come only from the attack clean-up.
    DDF_ThingCleanUp(run.run);
    EXPECT_THROW(DDF_AttackCleanUp(run.run), FatalError) << c.attack;
    EXPECT_NE(run.sink.out.find(std::string("ERROR: ") + c.fatal), std::string::npos) << run.sink.out;
    // Reading is over by now, but the message must still name the entry and its file.
    EXPECT_NE(run.sink.out.find("[GUN]  (attacks.ddf)"), std::string::npos) << run.sink.out;
  }
}

TEST_F(AttackInlineTest, LongAttackNameIsKeptWhole) {
  // At 450 characters the name, and the longer object name built from it, must come through
  // without being cut.
  std::string name(450, 'R');
  ASSERT_TRUE(Attacks("[" + name + "] SPEED = 9;\n"));
  const ThingDef* mobj = Attack(name.c_str())->inline_object;
  ASSERT_NE(mobj, nullptr);
  EXPECT_EQ(mobj->name, "__ATKMOBJ_" + name);
  EXPECT_EQ(DDF_ThingByName(t.run, ("__ATKMOBJ_" + name).c_str()), mobj);
}

}  // namespace
