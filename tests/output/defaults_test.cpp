// The writers print only what differs from the defaults, so a property set
// to its default value must write nothing: per type a table with every
// command set to its default, each converted on its own and the output
// compared whole with that of the same definition without the command. A
// wrong default shows as a line that appears. The commands must read without
// a warning, so that an unknown command cannot pass by doing nothing.
//
// SIGHT_SLOPE is missing from the things: its default tangent 16 is the
// tangent of no angle that the slope parser makes from degrees.
#include <gtest/gtest.h>

#include <string>

#include "end_to_end.h"

namespace kiln_test {
namespace {

// Converts the file `into` (with `others`) once with nothing where `%s` is
// and once with each command there; the four output files must not change.
void ExpectDefaultsWriteNothing(const std::string& into, const std::string& text,
                                const std::map<std::string, std::string>& others,
                                const std::vector<const char*>& commands) {
  auto convert = [&](const char* command) {
    std::map<std::string, std::string> files = others;
    files[into] = StringPrintf(text.c_str(), command);
    return ConvertCase(files);
  };
  const RunFiles plain = convert("");
  ASSERT_EQ(plain.result.exit_code, 0) << plain.result.out;
  for (const char* command : commands) {
    SCOPED_TRACE(command);
    const RunFiles set = convert(command);
    ASSERT_EQ(set.result.exit_code, 0) << set.result.out;
    ExpectWarnings(set.result.out, {});
    EXPECT_EQ(set.things, plain.things);
    EXPECT_EQ(set.wpninfo, plain.wpninfo);
    EXPECT_EQ(set.weapons, plain.weapons);
    EXPECT_EQ(set.sndinfo, plain.sndinfo);
  }
}

TEST(Defaults, ThingPropertiesAtTheirDefaultWriteNothing) {
  ExpectDefaultsWriteNothing(
      "things.ddf", "<THINGS>\n[BLOOD]\n[RESPAWN_FLASH]\n[DUMMY:3000]\n%s\n", {},
      {
          "REACTION_TIME=0;",       "PAINCHANCE=0%;",         "SPAWNHEALTH=1000;",        "SPEED=0;",
          "FLOAT_SPEED=2;",         "RADIUS=0;",              "HEIGHT=0;",                "STEP_SIZE=24;",
          "MASS=100;",              "EXPLODE_DAMAGE.VAL=0;",  "EXPLODE_DAMAGE.MAX=-1;",   "EXPLODE_DAMAGE.ERROR=-1;",
          "EXPLODE_DAMAGE.DELAY=0;", "CASTORDER=0;",          "RESPAWN_TIME=30;",         "RESPAWN_TIME=1050T;",
          "TRANSLUCENCY=100%;",     "MINATTACK_CHANCE=0%;",   "JUMP_DELAY=1;",            "JUMP_HEIGHT=0;",
          "CROUCH_HEIGHT=0;",       "VIEW_HEIGHT=75%;",       "SHOT_HEIGHT=64%;",         "MAX_FALL=0;",
          "FAST=1;",                "SPRITE_ASPECT=1;",       "SPRITE_SCALE=1;",          "BOUNCE_SPEED=0.5;",
          "BOUNCE_UP=0.5;",         "SIGHT_ANGLE=90;",        "RIDE_FRICTION=0.7;",       "SHADOW_TRANSLUCENCY=50%;",
          "FUSE=0;",                "LIFESPAN=0;",            "SIDE=0;",                  "PLAYER=0;",
          "LUNG_CAPACITY=20;",      "GASP_START=2;",          "CHOKE_DAMAGE.VAL=6;",      "CHOKE_DAMAGE.MAX=14;",
          "CHOKE_DAMAGE.ERROR=-1;", "CHOKE_DAMAGE.DELAY=2;",  "BOBBING=100%;",            "IMMUNITY_CLASS=0;",
          "HALO.HEIGHT=-1;",        "HALO.SIZE=32;",          "HALO.MINSIZE=-1;",         "HALO.MAXSIZE=-1;",
          "HALO.TRANSLUCENCY=50%;", "HALO.COLOUR=#FFFFFF;",   "DLIGHT.TYPE=NONE;",        "DLIGHT.INTENSITY=32;",
          "DLIGHT.COLOUR=#FFFFFF;", "DLIGHT.HEIGHT=50%;",     "EXTRA=NULL;",
          // Inverted flags: the plain keyword clears the bit.
          "SPECIAL=GRAVITY;", "SPECIAL=SECTOR;", "SPECIAL=BLOCKMAP;", "SPECIAL=CLIP;", "SPECIAL=LINKS;",
          "SPECIAL=DEATHMATCH;", "SPECIAL=RESPAWN;", "SPECIAL=RESURRECT;", "SPECIAL=GRAV_KILL;", "SPECIAL=GRUDGE;",
          "SPECIAL=FRICTION;",
      });
}

TEST(Defaults, WeaponPropertiesAtTheirDefaultWriteNothing) {
  ExpectDefaultsWriteNothing("weapons.ddf", "<WEAPONS>\n[GUN]\nSTATES(READY)=PISG:A:1:NORMAL:READY;\n%s\n", {},
                             {
                                 "AMMOTYPE=NOAMMO;",       "AMMOPERSHOT=0;",         "CLIPSIZE=1;",
                                 "AUTOMATIC=FALSE;",       "KICK=0;",                "SEC_AMMOTYPE=NOAMMO;",
                                 "SEC_AMMOPERSHOT=0;",     "SEC_CLIPSIZE=1;",        "SEC_AUTOMATIC=FALSE;",
                                 "FREE=FALSE;",            "FEEDBACK=FALSE;",        "PRIORITY=0;",
                                 "DANGEROUS=FALSE;",       "NOTHRUST=FALSE;",        "BINDKEY=-1;",
                                 "SPECIAL=NO_SILENT_TO_MONSTERS;", "ZOOM_FOV=0;",    "REFIRE_INACCURATE=FALSE;",
                                 "SHOW_CLIP=FALSE;",       "BOBBING=100%;",          "SWAYING=100%;",
                             });
}

// The attack is written through the weapon that names it.
TEST(Defaults, AttackPropertiesAtTheirDefaultWriteNothing) {
  ExpectDefaultsWriteNothing(
      "attacks.ddf", "<ATTACKS>\n[SHOT]\n%s\n",
      {{"weapons.ddf", "<WEAPONS>\n[GUN]\nATTACK=SHOT;\nSTATES(READY)=PISG:A:1:NORMAL:READY;\n"}},
      {
          "ATTACKTYPE=PROJECTILE;", "ACCURACY_SLOPE=0;",  "ACCURACY_ANGLE=0;",   "X_OFFSET=0;",
          "Y_OFFSET=0;",            "ANGLE_OFFSET=0;",    "SLOPE_OFFSET=0;",     "ASSAULT_SPEED=0;",
          "ATTACK_HEIGHT=0;",       "ATTACKRANGE=0;",     "SHOTCOUNT=0;",        "TOO_CLOSE_RANGE=0;",
          "DAMAGE.VAL=0;",          "DAMAGE.MAX=-1;",     "DAMAGE.ERROR=-1;",    "DAMAGE.DELAY=0;",
          "NO_TRACE_CHANCE=0%;",    "KEEP_FIRING_CHANCE=0%;",
          // TRIGGER LINES and REMOVE FAILED SPAWN clear their bits.
          "ATTACK_SPECIAL=TRIGGER_LINES;", "ATTACK_SPECIAL=REMOVE_FAILED_SPAWN;",
      });
}

}  // namespace
}  // namespace kiln_test
