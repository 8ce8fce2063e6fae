// things.tgs from whole conversions: the expected files are written out in
// full, line by line from the formats of the things writer. The reader hands
// names and values over with spaces for underscores, so the texts in the
// comments have spaces.
#include <gtest/gtest.h>

#include "end_to_end.h"

namespace kiln_test {
namespace {

// Holds its own line break, so users of it add none. Banner puts it at the top and the bottom of
// the comment block that opens a class.
const char kStars[] = "//**************************************************************************\n";

// Five lines: stars, "//", the name, "//", stars. The first kStars is made a std::string because
// two char arrays cannot be joined with +. The text ends right after the lower stars, so the blank
// line before "class" has to come from the caller, as in ThingClass and in the long expected text
// below. The name must be the one the reader hands over: "FULL MONSTER", not FULL_MONSTER.
std::string Banner(const char* name) { return std::string(kStars) + "//\n// " + name + "\n//\n" + kStars; }

TEST(ThingsFile, NoLiveThings) {
  // An empty map passes no definition files of its own to the conversion. It must still succeed:
  // with no thing to resolve, the absence of BLOOD and the respawn things is no error.
  RunFiles r = ConvertCase({});
  ASSERT_EQ(r.result.exit_code, 0) << r.result.out;
  // The heading and the blank line that ends the declarations are written even when no class
  // follows, so the result is these two lines and not an empty file.
  EXPECT_EQ(r.things, "// Forward declarations.\n\n");
}

// One monster sets nearly all properties, and three attacks cover close combat, a projectile and a
// spawner. The projectile needs an object that flies, so BALL_ATK yields a class of its own under
// the name "__ATKMOBJ_BALL ATK"; the other two attacks yield none. That object takes number 0,
// ahead of the things from things.ddf: BLOOD and RESPAWN FLASH use up 1 and 2 although their
// classes have fixed names, ITEM RESPAWN becomes Thing3 and the monster Thing4.
TEST(ThingsFile, EveryPropertyAwayFromItsDefault) {
  // Many values are picked so that their conversion shows. SPRITE_SCALE 3 with aspect 0.5 gives
  // XScale 1.5 and YScale 3.0; SIGHT_SLOPE 45 gives its tangent, 1.0; ACCURACY_ANGLE -10 wraps to
  // 350.0; MINATTACK_CHANCE 25% gives (1 - 0.25) * 256 = 192.0; health 60.9 is cut to 60, with
  // GibsHealth its negative; classes A-C set the three lowest bits, 0x7. HALO.SIZE 40 also brings
  // a minimum of 20.0 and a maximum of 80.0, half and double. EXPLODE_DAMAGE.MAX, CHOKE_DAMAGE.MAX
  // and CHOKE_DAMAGE.DELAY are given here but expected to leave no line.
  RunFiles r = ConvertCase({
      {"attacks.ddf",
       "<ATTACKS>\n"
       "[CLAW_ATK]\n"
       "ATTACKTYPE=CLOSECOMBAT; DAMAGE.VAL=10; DAMAGE.MAX=30; ENGAGED_SOUND=CLAW; ATTACKRANGE=64;\n"
       "ATTACK_SPECIAL=FACE_TARGET;\n"
       "[BALL_ATK]\n"
       "ATTACKTYPE=PROJECTILE; ATTACK_HEIGHT=32; DAMAGE.VAL=5; ATTEMPT_SOUND=PISTOL;\n"
       "SPEED=10; RADIUS=6;\n"
       "STATES(SPAWN)=BAL1:A:4:BRIGHT:NOTHING,BAL1:B:4:BRIGHT:NOTHING;\n"
       "STATES(DEATH)=BAL1:C:6:BRIGHT:EXPLOSIONDAMAGE;\n"
       "[SPARE_ATK]\n"
       "ATTACKTYPE=SPAWNER; ACCURACY_ANGLE=-10; SHOTCOUNT=2; SPAWNED_OBJECT=FULL_MONSTER;\n"
       "SPAWN_OBJECT_STATE=CHASE; PUFF=BLOOD;\n"},
      {"things.ddf",
       "<THINGS>\n"
       "[BLOOD]\n"
       "[RESPAWN_FLASH]\n"
       "[ITEM_RESPAWN]\n"
       "[FULL_MONSTER:3002]\n"
       "STATES(SPAWN)=TROO:A:10:NORMAL:LOOKOUT;\n"
       "STATES(IDLE)=TROO:B:10:BRIGHT:NOTHING;\n"
       "STATES(CHASE)=TROO:C:3:NORMAL:CHASE;\n"
       "STATES(PAIN)=TROO:D:-1:NORMAL:MAKEPAINSOUND;\n"
       "STATES(MISSILE)=TROO:E:0:NORMAL:RANGE_ATTACK(BALL_ATK);\n"
       "STATES(MELEE)=TROO:F:8:NORMAL:CLOSE_ATTACK;\n"
       "STATES(DEATH)=TROO:G:8:NORMAL:JUMP(PAIN,30%);\n"
       "STATES(OVERKILL)=TROO:H:5:NORMAL:PLAYSOUND(PISTOL);\n"
       "STATES(RESPAWN)=TROO:I:5:NORMAL:TRANS_SET(30%);\n"
       "STATES(RESURRECT)=TROO:J:5:NORMAL:DLIGHT_SET(200);\n"
       "STATES(MEANDER)=TROO:K:5:NORMAL:MEANDER;\n"
       "STATES(BOUNCE)=TROO:L:5:NORMAL:JUMP;\n"
       "STATES(TOUCH)=TROO:M:5:NORMAL:PLAYSOUND;\n"
       "STATES(JUMP)=TROO:N:5:NORMAL:TRANS_SET;\n"
       "STATES(GIB)=TROO:O:5:NORMAL:DROPITEM(BLOOD);\n"
       "REACTION_TIME=8T; PAINCHANCE=78%; SPAWNHEALTH=60.9; SPEED=8; FLOAT_SPEED=4;\n"
       "RADIUS=20; HEIGHT=56; STEP_SIZE=32; MASS=400; SPECIAL=MONSTER;\n"
       "EXPLODE_DAMAGE.VAL=128; EXPLODE_DAMAGE.MAX=-1; EXPLODE_DAMAGE.ERROR=3; EXPLODE_DAMAGE.DELAY=1;\n"
       "PICKUP_MESSAGE=GOTIT; CASTORDER=5; RESPAWN_TIME=20; TRANSLUCENCY=80%; MINATTACK_CHANCE=25%;\n"
       "JUMP_DELAY=2; JUMP_HEIGHT=10; CROUCH_HEIGHT=28; VIEW_HEIGHT=50%; SHOT_HEIGHT=70%;\n"
       "MAX_FALL=20; FAST=2; SPRITE_ASPECT=0.5; SPRITE_SCALE=3; BOUNCE_SPEED=0.3; BOUNCE_UP=0.9;\n"
       "SIGHT_SLOPE=45; SIGHT_ANGLE=45; RIDE_FRICTION=0.5; SHADOW_TRANSLUCENCY=25%;\n"
       "SIGHTING_SOUND=PISTOL; STARTCOMBAT_SOUND=SHOTGN; PAIN_SOUND=PAIN?; DEATH_SOUND=SLOP;\n"
       "OVERKILL_SOUND=CLAW; ACTIVE_SOUND=TINK; WALK_SOUND=RADIO; JUMP_SOUND=JPRISE;\n"
       "NOWAY_SOUND=OOF; OOF_SOUND=OOF; GASP_SOUND=PSTOP;\n"
       "FUSE=3T; SIDE=5; PLAYER=2; LUNG_CAPACITY=10; GASP_START=1;\n"
       "CHOKE_DAMAGE.VAL=7; CHOKE_DAMAGE.MAX=14; CHOKE_DAMAGE.ERROR=2; CHOKE_DAMAGE.DELAY=70T;\n"
       "BOBBING=50%; IMMUNITY_CLASS=A-C;\n"
       "CLOSE_ATTACK=CLAW_ATK; RANGE_ATTACK=BALL_ATK; SPARE_ATTACK=SPARE_ATK;\n"
       "HALO.HEIGHT=10; HALO.SIZE=40; HALO.TRANSLUCENCY=25%; HALO.COLOUR=#FF8000; HALO.GRAPHIC=HALO1;\n"
       "DLIGHT.TYPE=LINEAR; DLIGHT.INTENSITY=64; DLIGHT.COLOUR=#00FF00; DLIGHT.HEIGHT=25%;\n"
       "DROPITEM=BLOOD; BLOOD=BLOOD; RESPAWN_EFFECT=RESPAWN_FLASH; SPIT_SPOT=ITEM_RESPAWN;\n"},
  });
  // Stops the test when the conversion fails, since comparing things.tgs would then only bury the
  // cause; the converter's own output is shown instead.
  ASSERT_EQ(r.result.exit_code, 0) << r.result.out;
  // A successful exit does not rule out complaints, so this also demands that none of the entries
  // above puts anything on the error stream.
  EXPECT_EQ(r.result.err, "");
  // State numbers run on from one class to the next: the projectile has S_1 to S_3, so the monster
  // starts at S_4. Frame letters become numbers from 0, and a duration of n tics is written "n.0 /
  // 35.0", except -1, which stays "-1.0". The last state of a sequence picks what follows: SPAWN
  // goes on to IDLE (S_5), IDLE, CHASE and MEANDER repeat themselves, DEATH, OVERKILL and GIB end
  // in S_NULL, and the others return to IDLE. The projectile has no IDLE, and its two SPAWN frames
  // loop, S_1 to S_2 and back.
  std::string expected = std::string(
                             "// Forward declarations.\n"
                             "class Thing0;\n"
                             "class Blood;\n"
                             "class ItemRespawnFog;\n"
                             "class Thing3;\n"
                             "class Thing4;\n"
                             "\n") +
                         Banner("__ATKMOBJ_BALL ATK") +
                         "\n"
                         "class Thing0:Actor\n"
                         "{\n"
                         "\n"
                         "__states__\n"
                         "{\n"
                         "\t// SPAWN\n"
                         "\tS_1('BAL1', 0 | FF_FULLBRIGHT, 4.0 / 35.0, S_2) { }\n"
                         "\tS_2('BAL1', 1 | FF_FULLBRIGHT, 4.0 / 35.0, S_1) { }\n"
                         "\t// DEATH\n"
                         "\tS_3('BAL1', 2 | FF_FULLBRIGHT, 6.0 / 35.0, S_NULL) { P_ActDamageExplosion(); }\n"
                         "}\n"
                         "\n"
                         "defaultproperties\n"
                         "{\n"
                         "\tSpawnState = S_1;\n"
                         "\tDeathState = S_3;\n"
                         "\tSpeed = 350.0;\n"
                         "\tRadius = 6.0;\n"
                         "}\n"
                         "\n"
                         "}\n"
                         "\n" +
                         EmptyThingClass("BLOOD", "Blood") + EmptyThingClass("RESPAWN FLASH", "ItemRespawnFog") +
                         EmptyThingClass("ITEM RESPAWN", "Thing3") + Banner("FULL MONSTER") +
                         "\n"
                         "class Thing4:Actor\n"
                         "\t__mobjinfo__(3002)\n"
                         "{\n"
                         "\n"
                         "__states__\n"
                         "{\n"
                         "\t// SPAWN\n"
                         "\tS_4('TROO', 0, 10.0 / 35.0, S_5) { A_Look(); }\n"
                         "\t// IDLE\n"
                         "\tS_5('TROO', 1 | FF_FULLBRIGHT, 10.0 / 35.0, S_5) { }\n"
                         "\t// CHASE\n"
                         "\tS_6('TROO', 2, 3.0 / 35.0, S_6) { A_Chase(); }\n"
                         "\t// PAIN\n"
                         "\tS_7('TROO', 3, -1.0, S_5) { P_ActMakePainSound(); }\n"
                         "\t// MISSILE\n"
                         "\tS_8('TROO', 4, 0.0 / 35.0, S_5)\n"
                         "\t{\n"
                         "\t\tAttackHolder tmp;\n"
                         "\n"
                         "\t\ttmp = SpawnObject(AttackHolder, none);\n"
                         "\t\t// BALL ATK\n"
                         "\t\ttmp.Attack.AttackStyle = ATK_Projectile;\n"
                         "\t\ttmp.Attack.InitSound = 'PISTOL';\n"
                         "\t\ttmp.Attack.Height = 32.0;\n"
                         "\t\ttmp.Attack.Damage = 5;\n"
                         "\t\ttmp.Attack.AttackClass = 0x00001000;\n"
                         "\t\ttmp.Attack.AtkMobj = Thing0;\n"
                         "\t\tP_ActRangeAttack(&tmp.Attack);\n"
                         "\t\ttmp.Destroy();\n"
                         "\t}\n"
                         "\t// MELEE\n"
                         "\tS_9('TROO', 5, 8.0 / 35.0, S_5) { P_ActMeleeAttack(NULL); }\n"
                         "\t// DEATH\n"
                         "\tS_10('TROO', 6, 8.0 / 35.0, S_NULL) { P_ActJump(0.30, 'S_7'); }\n"
                         "\t// OVERKILL\n"
                         "\tS_11('TROO', 7, 5.0 / 35.0, S_NULL) { P_ActPlaySound('PISTOL'); }\n"
                         "\t// RESPAWN\n"
                         "\tS_12('TROO', 8, 5.0 / 35.0, S_5) { P_ActTransSet(69); }\n"
                         "\t// RESURRECT\n"
                         "\tS_13('TROO', 9, 5.0 / 35.0, S_5) { P_ActDLightSet(); /* PAR */ }\n"
                         "\t// MEANDER\n"
                         "\tS_14('TROO', 10, 5.0 / 35.0, S_14) { P_ActStandardMeander(); }\n"
                         "\t// BOUNCE\n"
                         "\tS_15('TROO', 11, 5.0 / 35.0, S_5) { P_ActJump(); }\n"
                         "\t// TOUCH\n"
                         "\tS_16('TROO', 12, 5.0 / 35.0, S_5) { P_ActPlaySound(); }\n"
                         "\t// JUMP\n"
                         "\tS_17('TROO', 13, 5.0 / 35.0, S_5) { P_ActTransSet(0); }\n"
                         "\t// GIB\n"
                         "\tS_18('TROO', 14, 5.0 / 35.0, S_NULL) { P_ActDropItem(); /* PAR */ }\n"
                         "}\n"
                         "\n"
                         "defaultproperties\n"
                         "{\n"
                         "\tSpawnState = S_4;\n"
                         "\tIdleState = S_5;\n"
                         "\tSeeState = S_6;\n"
                         "\tPainState = S_7;\n"
                         "\tMissileState = S_8;\n"
                         "\tMeleeState = S_9;\n"
                         "\tDeathState = S_10;\n"
                         "\tGibsDeathState = S_11;\n"
                         "\tRaiseState = S_12;\n"
                         "\tResState = S_13;\n"
                         "\tMeanderState = S_14;\n"
                         "\tBounceState = S_15;\n"
                         "\tTouchState = S_16;\n"
                         "\tJumpState = S_17;\n"
                         "\tGibState = S_18;\n"
                         "\tReactionCount = 8;\n"
                         "\tPainChance = 0.780000;\n"
                         "\tHealth = 60;\n"
                         "\tGibsHealth = -60;\n"
                         "\tStepSpeed = 8.0;\n"
                         "\tFloatSpeed = 4.0;\n"
                         "\tRadius = 20.0;\n"
                         "\tHeight = 56.0;\n"
                         "\tMaxStepHeight = 32.0;\n"
                         "\tMass = 400.0;\n"
                         "\tbMonster = true;\n"
                         "\tExplodeDamage = 128;\n"
                         "\tExplodeDamageError = 3;\n"
                         "\tExplodeDamageDelay = 1.0;\n"
                         "\tPickupMessage = \"Got \\\"it\\\"\";\n"
                         "\tCastOrder = 5;\n"
                         "\tRespawnTime = 20.0;\n"
                         "\tTranslucency = 19;\n"
                         "\tMissileChance = 192.0;\n"
                         "\tJumpDelay = 2.0;\n"
                         "\tJumpHeight = 10.0;\n"
                         "\tCrouchHeight = 28.0;\n"
                         "\tViewHeight = 0.50;\n"
                         "\tShotHeight = 0.700000;\n"
                         "\tMaxFall = 20.0;\n"
                         "\tFast = 2.0;\n"
                         "\tXScale = 1.5;\n"
                         "\tYScale = 3.0;\n"
                         "\tBounceSpeed = 0.3;\n"
                         "\tBounceUp = 0.9;\n"
                         "\tSightSlope = 1.0;\n"
                         "\tSightAngle = 45.0;\n"
                         "\tRideFriction = 0.500000;\n"
                         "\tShadowTrans = 0.25;\n"
                         "\tSightSound = 'PISTOL';\n"
                         "\tAttackSound = 'SHOTGN';\n"
                         "\tPainSound = 'PAIN2';\n"
                         "\tDeathSound = 'SLOP';\n"
                         "\tOverkillSound = 'CLAW';\n"
                         "\tActiveSound = 'TINK';\n"
                         "\tWalkSound = 'RADIO';\n"
                         "\tJumpSound = 'JPRISE';\n"
                         "\tNoWaySound = 'OOF';\n"
                         "\tOofSound = 'OOF';\n"
                         "\tGaspSound = 'PSTOP';\n"
                         "\tFuse = 3;\n"
                         "\tSide = 0x00000005;\n"
                         "\tPlayerNum = 2;\n"
                         "\tLungCapacity = 10.0;\n"
                         "\tGaspStart = 1.0;\n"
                         "\tChokeDamage = 7;\n"
                         "\tChokeDamageError = 2;\n"
                         "\tBobbing = 0.50;\n"
                         "\tImmunity = 0x00000007;\n"
                         "\t// CLAW ATK\n"
                         "\tCloseCombat.AttackStyle = ATK_CloseCombat;\n"
                         "\tCloseCombat.bFaceTarget = true;\n"
                         "\tCloseCombat.Sound = 'CLAW';\n"
                         "\tCloseCombat.Range = 64.0;\n"
                         "\tCloseCombat.Damage = 10;\n"
                         "\tCloseCombat.DamageMax = 30;\n"
                         "\tCloseCombat.AttackClass = 0x00000004;\n"
                         "\t// BALL ATK\n"
                         "\tRangeAttack.AttackStyle = ATK_Projectile;\n"
                         "\tRangeAttack.InitSound = 'PISTOL';\n"
                         "\tRangeAttack.Height = 32.0;\n"
                         "\tRangeAttack.Damage = 5;\n"
                         "\tRangeAttack.AttackClass = 0x00001000;\n"
                         "\tRangeAttack.AtkMobj = Thing0;\n"
                         "\t// SPARE ATK\n"
                         "\tSpareAttack.AttackStyle = ATK_Spawner;\n"
                         "\tSpareAttack.AccuracyAngle = 350.0;\n"
                         "\tSpareAttack.Count = 2;\n"
                         "\tSpareAttack.AttackClass = 0x00000002;\n"
                         "\tSpareAttack.ObjInitState = 'S_6';\t// CHASE\n"
                         "\tSpareAttack.SpawnedObj = Thing4;\t// FULL MONSTER\n"
                         "\tSpareAttack.Puff = Blood;\t// BLOOD\n"
                         "\tHaloHeight = 10.0;\n"
                         "\tHaloSize = 40.0;\n"
                         "\tHaloMinSize = 20.0;\n"
                         "\tHaloMaxSize = 80.0;\n"
                         "\tHaloTranslucency = 0.25;\n"
                         "\tHaloColor = 0x00ff8000;\n"
                         "\tHaloGraphic = \"HALO1\";\n"
                         "\tDLightType = DLITE_Linear;\n"
                         "\tDLightIntensity = 64;\n"
                         "\tDLightColor = 0x0000ff00;\n"
                         "\tDLightHeight = 0.25;\n"
                         "\tDropItem = Blood; // BLOOD\n"
                         "\tBloodType = Blood; // BLOOD\n"
                         "\tRespawnEffect = ItemRespawnFog; // RESPAWN FLASH\n"
                         "\tSpitSpot = Thing3; // ITEM RESPAWN\n"
                         "}\n"
                         "\n"
                         "}\n"
                         "\n";
  // The whole text is compared, so the order of properties, the blank lines and the number of
  // decimals all count: PainChance is expected with six decimals but ViewHeight with two. A new
  // property in the writer therefore has to be added to the expected text in exactly the place
  // where it is written.
  EXPECT_EQ(r.things, expected);
}

// The things every case defines first: the clean-up resolves BLOOD for every
// thing, RESPAWN FLASH for things without SPECIAL and ITEM RESPAWN for those
// with it.
const char kRequiredThings[] = "<THINGS>\n[BLOOD]\n[RESPAWN_FLASH]\n[ITEM_RESPAWN]\n";

// Ends without the blank line that closes the declarations, because a case adds the classes of its
// own things first and the caller then adds the blank line. ITEM RESPAWN is Thing2 here, its place
// counted from 0, since these cases have no projectile attack whose object would come before it.
std::string RequiredDeclarations() { return "// Forward declarations.\nclass Blood;\nclass ItemRespawnFog;\nclass Thing2;\n"; }

// The order has to be that of kRequiredThings and of RequiredDeclarations, because classes are
// written in the order in which they are declared.
std::string RequiredClasses() {
  // The first argument is the name for the banner, the second the class name. The two differ for
  // RESPAWN FLASH, which is written as ItemRespawnFog.
  return EmptyThingClass("BLOOD", "Blood") + EmptyThingClass("RESPAWN FLASH", "ItemRespawnFog") +
         EmptyThingClass("ITEM RESPAWN", "Thing2");
}

// A class without states: banner, header, the body lines given, properties.
std::string ThingClass(const char* ddf_name, const char* header, const std::string& pickup,
                       const std::string& properties) {
  // The header brings its own line break, which lets it span two lines when a thing has a number:
  // "class DoomPlayer:PlayerPawn" and then "__mobjinfo__(1)". The pickup text must end with its
  // own blank line; when it is empty, "defaultproperties" follows the blank line after the opening
  // brace directly. Empty properties leave just the two braces, as for BOX and LOSER.
  return Banner(ddf_name) + "\n" + header + "{\n\n" + pickup + "defaultproperties\n{\n" + properties + "}\n\n}\n\n";
}

// One conversion and what it must add to the output of the required things. Things of a case are
// numbered from 3, as the three required ones take 0 to 2.
struct ThingsCase {
  // Appears in the failure messages, which is how a failing case is told from the others in the
  // loop.
  const char* name;
  // Keys are paths of definition files. The pickup case gives two weapons files: OLDGUN in the
  // base one is dropped by the #CLEARALL in the other, so FIST is weapon 0 and CHAINSAW weapon 1,
  // as GiveWeapon(1, bDropped) expects. Things differ in this: their numbers count the hidden ones
  // too.
  std::map<std::string, std::string> files;  // things.ddf gets kRequiredThings in front
  // Whole "class X;" lines in file order, without the closing blank line, which the comparison
  // adds.
  std::string declarations;                  // after the required ones
  // Must follow the same order as the declarations; joined from ThingClass texts, each of which
  // ends with its own blank line.
  std::string classes;                       // after the required ones
};

// In the flags case the two SPECIAL lines add up instead of the second replacing the first. Flags
// do not map one to one: FUZZY becomes Translucency = 90, NO_CLIP turns off two collision
// properties, and MISSILE brings bCrossLines and bNoFriction along with bMissile, as ROCKET shows
// alone. In the player case PLAYER changes both the class name and the parent, and the name is the
// same for both things.
TEST(ThingsFile, FlagsPlayersPickupsAndPinnedValues) {
  // SPEED depends on the kind of thing: the missile ROCKET gets 8 * 35 = 280.0 as Speed, while
  // GHOST keeps 8.0 as StepSpeed. ROCKET's health of 1000 and respawn time of 30 leave no line,
  // unlike GHOST's -60 and 20. Translucency is turned round: 50% gives 50, but 30% gives 69, not
  // 70, as 0.3 is not exact in binary. In the pickup case GREEN_ARMOUR(100) without a limit uses
  // its amount for both, and BERSERK without a time gets 99999.0. LOSE_BENEFIT adds no statement,
  // yet LOSER still gets a handler.
  const ThingsCase cases[] = {
      {"flags of both words",
       {{"things.ddf",
         "[FLAGGY]\n"
         "SPECIAL=FUZZY,SPECIAL,SOLID,SHOOTABLE,NO_SECTOR,NO_BLOCKMAP,SPAWNCEILING,NO_GRAVITY,DROPOFF,PICKUP,\n"
         "  NO_CLIP,SLIDER,FLOAT,TELEPORT,MISSILE,DROPPED,DAMAGESMOKE,CORPSE,COUNT_AS_KILL,COUNT_AS_ITEM,\n"
         "  NO_DEATHMATCH,STEALTH,TOUCHY;\n"
         "SPECIAL=BOSSMAN,NO_RESPAWN,NO_GRAV_KILL,DISLOYAL,ATTACK_HURTS,TRIGGER_HAPPY,NEVERTARGETED,NO_GRUDGE,\n"
         "  NO_RESURRECT,BOUNCE,EDGEWALKER,GRAVFALL,CLIMBABLE,WATERWALKER,USABLE,BLOCK_SHOTS,TUNNEL;\n"
         "EXTRA=1;\n"}},
       "class Thing3;\n",
       ThingClass("FLAGGY", "class Thing3:Actor\n", "",
                  "\tTranslucency = 90;\n"
                  "\tbSpecial = true;\n"
                  "\tbSolid = true;\n"
                  "\tbShootable = true;\n"
                  "\tbHidden = true;\n"
                  "\tbNoBlockmap = true;\n"
                  "\tbSpawnCeiling = true;\n"
                  "\tbNoGravity = true;\n"
                  "\tbDropOff = true;\n"
                  "\tbPickUp = true;\n"
                  "\tbColideWithWorld = false;\n"
                  "\tbColideWithThings = false;\n"
                  "\tbSlide = true;\n"
                  "\tbFloat = true;\n"
                  "\tbTeleport = true;\n"
                  "\tbMissile = true;\n"
                  "\tbDropped = true;\n"
                  "\tbNoBlood = true;\n"
                  "\tbCorpse = true;\n"
                  "\tbCountKill = true;\n"
                  "\tbCountItem = true;\n"
                  "\tbNoDeathmatch = true;\n"
                  "\tbStealth = true;\n"
                  "\tbTouchy = true;\n"
                  "\tbBoss = true;\n"
                  "\tbNoRespawn = true;\n"
                  "\tbNoGravKill = true;\n"
                  "\tbDisloyalType = true;\n"
                  "\tbOwnAttackHurts = true;\n"
                  "\tbTriggerHappy = true;\n"
                  "\tbNeverTarget = true;\n"
                  "\tbNoGrudge = true;\n"
                  "\tbNoResurect = true;\n"
                  "\tbBounce = true;\n"
                  "\tbEdgeWalker = true;\n"
                  "\tbGravFall = true;\n"
                  "\tbClimbable = true;\n"
                  "\tbWaterWalker = true;\n"
                  "\tbMonster = true;\n"
                  "\tbCrossLines = true;\n"
                  "\tbNoFriction = true;\n"
                  "\tbExtra = true;\n"
                  "\tbUsable = true;\n"
                  "\tbBlockShots = true;\n"
                  "\tbTunnel = true;\n")},
      {"two player things, both DoomPlayer",
       {{"things.ddf", "[MARINE:1] PLAYER=1;\n[IMP] PLAYER=1; SPAWNHEALTH=100;\n"}},
       "class DoomPlayer;\nclass DoomPlayer;\n",
       ThingClass("MARINE", "class DoomPlayer:PlayerPawn\n\t__mobjinfo__(1)\n", "", "\tPlayerNum = 1;\n") +
           ThingClass("IMP", "class DoomPlayer:PlayerPawn\n", "",
                      "\tHealth = 100;\n\tGibsHealth = -100;\n\tPlayerNum = 1;\n")},
      {"values pinned by their conversions",
       {{"things.ddf",
         "[ROCKET] SPECIAL=MISSILE; SPEED=8; SPAWNHEALTH=1000; RESPAWN_TIME=30; TRANSLUCENCY=50%;\n"
         "[GHOST] SPEED=8; SPECIAL=COUNT_AS_KILL; SPAWNHEALTH=-60; RESPAWN_TIME=20; TRANSLUCENCY=30%;\n"
         "  MINATTACK_CHANCE=25%; SIGHT_ANGLE=-90;\n"}},
       "class Thing3;\nclass Thing4;\n",
       ThingClass("ROCKET", "class Thing3:Actor\n", "",
                  "\tSpeed = 280.0;\n"
                  "\tbMissile = true;\n"
                  "\tbCrossLines = true;\n"
                  "\tbNoFriction = true;\n"
                  "\tTranslucency = 50;\n") +
           ThingClass("GHOST", "class Thing4:Actor\n", "",
                      "\tHealth = -60;\n"
                      "\tGibsHealth = 60;\n"
                      "\tStepSpeed = 8.0;\n"
                      "\tbCountKill = true;\n"
                      "\tbMonster = true;\n"
                      "\tRespawnTime = 20.0;\n"
                      "\tTranslucency = 69;\n"
                      "\tMissileChance = 192.0;\n"
                      "\tSightAngle = 270.0;\n")},
      {"pickup handlers with every benefit kind",
       {{"base/weapons.ddf", "<WEAPONS>\n[OLDGUN] STATES(READY)=PISG:A:1:NORMAL:READY;\n"},
        {"weapons.ddf",
         "<WEAPONS>\n"
         "#CLEARALL\n"
         "[FIST] STATES(READY)=PUNG:A:1:NORMAL:READY;\n"
         "[CHAINSAW] STATES(READY)=SAWG:A:1:NORMAL:READY;\n"},
        {"things.ddf",
         "[BOX] PICKUP_BENEFIT=BULLETS(10),SHELLS.LIMIT(100),CHAINSAW,BLUECARD,GREENCARD,HEALTH(25:150),\n"
         "  GREEN_ARMOUR(100),RED_ARMOUR(200:300),POWERUP_BERSERK,POWERUP_AUTOMAP,POWERUP_JETPACK(30:60);\n"
         "  LOSE_BENEFIT=CELLS(20);\n"
         "[LOSER] LOSE_BENEFIT=BULLETS(5);\n"}},
       "class Thing3;\nclass Thing4;\n",
       ThingClass("BOX", "class Thing3:Actor\n",
                  "boolean HandlePickup(Actor Toucher)\n"
                  "{\n"
                  "\tboolean ret = false;\n"
                  "\n"
                  "\tif (Toucher.GiveAmmo(am_clip, 10))\n"
                  "\t\tret = true;\n"
                  "\tif (Toucher.Player->MaxAmmo[am_shell] < 100)\n"
                  "\t{\n"
                  "\t\tToucher.Player->MaxAmmo[am_shell] = 100;\n"
                  "\t\tret = true;\n"
                  "\t}\n"
                  "\tif (Toucher.GiveWeapon(1, bDropped))\n"
                  "\t\tret = true;\n"
                  "\tif (Toucher.GiveCard(it_bluecard))\n"
                  "\t\tret = true;\n"
                  "\tif (Toucher.GiveCard())\n"
                  "\t\tret = true;\n"
                  "\tif (Toucher.GiveBody(25, 150))\n"
                  "\t\tret = true;\n"
                  "\tif (Toucher.GiveArmor2(1, 100, 100))\n"
                  "\t\tret = true;\n"
                  "\tif (Toucher.GiveArmor2(4, 200, 300))\n"
                  "\t\tret = true;\n"
                  "\tif (Toucher.GivePower2(pw_strength, 99999.0, 99999.0))\n"
                  "\t\tret = true;\n"
                  "\tif (Toucher.GiveItem(IT_ALL_MAP))\n"
                  "\t\tret = true;\n"
                  "\tif (Toucher.GivePower2(0, 30.0, 60.0))\n"
                  "\t\tret = true;\n"
                  "\treturn ret;\n"
                  "}\n"
                  "\n",
                  "") +
           ThingClass("LOSER", "class Thing4:Actor\n",
                      "boolean HandlePickup(Actor Toucher)\n"
                      "{\n"
                      "\tboolean ret = false;\n"
                      "\n"
                      "\treturn ret;\n"
                      "}\n"
                      "\n",
                      "")},
  };
  for (const ThingsCase& c : cases) {
    // A copy, because the cases are const and the things file is changed below.
    std::map<std::string, std::string> files = c.files;
    // The required things go first so that they take the numbers 0 to 2 on which the expected
    // texts rely. They also bring the <THINGS> line, which is why the cases leave it out of their
    // own things.ddf.
    files["things.ddf"] = kRequiredThings + files["things.ddf"];
    RunFiles r = ConvertCase(files);
    // A failed conversion ends the whole test, so later cases are not run; a mere difference in
    // the text, checked next, lets the loop go on to them.
    ASSERT_EQ(r.result.exit_code, 0) << c.name << "\n" << r.result.out;
    // Put together in the order of the file: all declarations, one blank line, then all classes,
    // with the required things leading in both halves.
    EXPECT_EQ(r.things, RequiredDeclarations() + c.declarations + "\n" + RequiredClasses() + c.classes) << c.name;
  }
}

// Things redefined many times after a #CLEARALL, the first live one among
// them: the holes the moves leave are squeezed out on the way, and every
// live thing keeps its class, numbered by its place counting the hidden ones.
TEST(ThingsFile, ManyRedefinitionsAfterClearAll) {
  // ITEM_RESPAWN can be left out because no thing here has SPECIAL. BLOOD and RESPAWN_FLASH are
  // needed in both files, as the ones in the base are hidden by the #CLEARALL.
  std::string base = "<THINGS>\n[BLOOD]\n[RESPAWN_FLASH]\n", mod = "<THINGS>\n#CLEARALL\n", declarations;
  // Together with the two things above, this makes the 102 hidden entries, numbers 0 to 101.
  for (int i = 0; i < 100; ++i) base += StringPrintf("[T%d]\n", i);
  // These are new entries and not redefinitions, since the #CLEARALL comes before them. T0 is
  // thereby the first live thing, the one whose move changes where the live part of the list
  // begins.
  for (int i = 0; i < 100; ++i) mod += StringPrintf("[T%d] RADIUS=1;\n", i);
  // Defined between the first round and the moves, so that the hundred things start out ahead of
  // these two and end up behind them.
  mod += "[BLOOD]\n[RESPAWN_FLASH]\n";
  // Four rounds move each of the hundred things to the end again, 400 moves in all. The radius
  // tells the rounds apart: what remains must be that of round 5.
  for (int round = 2; round <= 5; ++round)
    for (int i = 0; i < 100; ++i) mod += StringPrintf("[T%d] RADIUS=%d;\n", i, round);
  // 102 hidden things, then BLOOD, RESPAWN FLASH and the hundred moved ones.
  for (int i = 0; i < 100; ++i) declarations += StringPrintf("class Thing%d;\n", 104 + i);
  // The base file supplies the things that the #CLEARALL in the second file hides.
  RunFiles r = ConvertCase({{"base/things.ddf", base}, {"things.ddf", mod}});
  ASSERT_EQ(r.result.exit_code, 0) << r.result.out;
  // BLOOD and RESPAWN FLASH hold the places 102 and 103 but have fixed class names, so the first
  // number to show is T0's, 104.
  const std::string expected_head = "// Forward declarations.\nclass Blood;\nclass ItemRespawnFog;\n" + declarations + "\n";
  // Compares just the declarations, which already prove the count, the order and the numbers of
  // the live things. The blank line at the end of the expected head makes sure that no further
  // class is declared. A shorter output is no problem for substr, which returns what there is.
  EXPECT_EQ(r.things.substr(0, expected_head.size()), expected_head);
  // Round 4 was the last to be replaced; a radius left from it would mean that an old entry was
  // written beside or instead of the new one.
  EXPECT_EQ(r.things.find("Radius = 4.0"), std::string::npos);
  // T99 is the last thing moved: 102 hidden ones, the two with fixed names and 99 others come
  // before it, so its number is 203. Matching from the class line to the closing brace of the
  // properties ties the final radius to that class and shows that it has no other property.
  EXPECT_NE(r.things.find("class Thing203:Actor\n{\n\ndefaultproperties\n{\n\tRadius = 5.0;\n}"), std::string::npos);
}

}  // namespace
}  // namespace kiln_test
