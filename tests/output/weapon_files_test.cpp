// wpninfo.tgs and weapons.tgs from whole conversions, compared whole: the
// weapons and ammunition tables list only live weapons by their registry
// index, SetInitialWeapons equips the first player thing and selects the
// last free weapon, and an initial benefit the format cannot give is the one
// message on standard error.
#include <gtest/gtest.h>

#include <string>

#include "end_to_end.h"

namespace kiln_test {
namespace {

const char kStars[] = "//**************************************************************************\n";

// The class of a weapon whose only state is one READY frame numbered `state`.
std::string ReadyOnlyClass(int index, const char* name, int state, const char* ammo) {
  return StringPrintf(
      "%s//\n//\t%s\n//\n%s\nclass Weapon%d:Weapon\n{\n\n"
      "__states__\n{\n\t// READY\n\tS_%d('PISG', 0, 1.0 / 35.0, S_%d) { A_WeaponReady(); }\n}\n\n"
      "defaultproperties\n{\n\tAmmo = %s;\n\tReadyState = S_%d;\n}\n\n}\n\n",
      kStars, name, kStars, index, state, state, ammo, state);
}

std::string SetInitialWeapons(const std::string& body) {
  const std::string equals = "//==========================================================================\n";
  return equals + "//\n//\tSetInitialWeapons\n//\n" + equals + "\nvoid SetInitialWeapons(player_t *player)\n{\n" + body +
         "}\n";
}

std::string WeaponInfo(const std::vector<int>& indexes, const std::vector<const char*>& ammo) {
  std::string declarations, classes, ammo_list;
  for (int i : indexes) {
    declarations += StringPrintf("class Weapon%d;\n", i);
    classes += StringPrintf("\tWeapon%d,\n", i);
  }
  for (const char* a : ammo) ammo_list += StringPrintf("\t%s,\n", a);
  return declarations + "\nclassid WeaponClasses[NUMWEAPONS] = {\n" + classes + "};\n\nint weapon_ammo_type[] = {\n" +
         ammo_list + "};\n";
}

TEST(WeaponFiles, NoLiveWeapons) {
  // A modification without weapons (an empty one would be noticed).
  RunFiles r = ConvertCase({{"weapons.ddf", "<WEAPONS>\n"}});
  ASSERT_EQ(r.result.exit_code, 0) << r.result.out;
  EXPECT_EQ(r.wpninfo, WeaponInfo({}, {}));
  EXPECT_EQ(r.weapons, SetInitialWeapons("\tSetWeapon(player, 0);\n"));
  EXPECT_EQ(r.result.err, "");
}

// Weapons hidden by #CLEARALL keep their registry index, so the live ones
// are numbered after them, and neither table lists the hidden ones.
TEST(WeaponFiles, HiddenWeaponsAreInNoTable) {
  RunFiles r = ConvertCase({
      {"base/weapons.ddf",
       "<WEAPONS>\n"
       "[OLD_SHOTGUN] AMMOTYPE=SHELLS; FREE=TRUE; STATES(READY)=PISG:A:1:NORMAL:READY;\n"
       "[OLD_PLASMA] AMMOTYPE=CELLS; STATES(READY)=PISG:A:1:NORMAL:READY;\n"},
      {"weapons.ddf",
       "<WEAPONS>\n#CLEARALL\n"
       "[LAUNCHER] AMMOTYPE=ROCKETS; STATES(READY)=PISG:A:1:NORMAL:READY;\n"
       "[OLD_SHOTGUN] AMMOTYPE=GAS; STATES(READY)=PISG:A:1:NORMAL:READY;\n"},
  });
  ASSERT_EQ(r.result.exit_code, 0) << r.result.out;
  EXPECT_EQ(r.wpninfo, WeaponInfo({2, 3}, {"am_misl", "am_gas"}));
  EXPECT_EQ(r.weapons, ReadyOnlyClass(2, "LAUNCHER", 3, "am_misl") + ReadyOnlyClass(3, "OLD SHOTGUN", 4, "am_gas") +
                           SetInitialWeapons("\tSetWeapon(player, 0);\n"));
}

// The first live thing with PLAYER=1 gives its initial benefits (a later one
// is ignored), then every free weapon is owned and the last one selected.
// Health and armour cannot be given there: each such item prints the one
// message on standard error, and nothing else changes.
TEST(WeaponFiles, InitialWeaponsAndBenefits) {
  RunFiles r = ConvertCase({
      {"weapons.ddf",
       "<WEAPONS>\n"
       "[FIST] FREE=TRUE; STATES(READY)=PISG:A:1:NORMAL:READY;\n"
       "[PISTOL_GUN] AMMOTYPE=BULLETS; STATES(READY)=PISG:A:1:NORMAL:READY;\n"
       "[CHAINGUN] AMMOTYPE=BULLETS; FREE=TRUE; STATES(READY)=PISG:A:1:NORMAL:READY;\n"
       "[ROCKET] AMMOTYPE=ROCKETS; STATES(READY)=PISG:A:1:NORMAL:READY;\n"},
      {"things.ddf",
       "<THINGS>\n"
       "[BLOOD]\n[RESPAWN_FLASH]\n"
       "[NOT_A_PLAYER] PLAYER=2; INITIAL_BENEFIT=ROCKET;\n"
       "[MARINE] PLAYER=1; INITIAL_BENEFIT=BULLETS(50), HEALTH(100), BULLETS.LIMIT(200), GREEN_ARMOUR(50), PISTOL_GUN;\n"
       "[SECOND_MARINE] PLAYER=1; INITIAL_BENEFIT=ROCKET;\n"},
  });
  ASSERT_EQ(r.result.exit_code, 0) << r.result.out;
  ExpectWarnings(r.result.out, {});
  EXPECT_EQ(r.result.err, "Unsupported initial benefit\nUnsupported initial benefit\n");
  EXPECT_EQ(r.wpninfo, WeaponInfo({0, 1, 2, 3}, {"am_noammo", "am_clip", "am_clip", "am_misl"}));
  EXPECT_EQ(r.weapons, ReadyOnlyClass(0, "FIST", 1, "am_noammo") + ReadyOnlyClass(1, "PISTOL GUN", 2, "am_clip") +
                           ReadyOnlyClass(2, "CHAINGUN", 3, "am_clip") + ReadyOnlyClass(3, "ROCKET", 4, "am_misl") +
                           SetInitialWeapons("\tplayer->Ammo[am_clip] = 50;\n"
                                             "\tplayer->MaxAmmo[am_clip] = 200;\n"
                                             "\tplayer->WeaponOwned[1] = true;\n"
                                             "\tplayer->WeaponOwned[0] = true;\n"
                                             "\tplayer->WeaponOwned[2] = true;\n"
                                             "\tSetWeapon(player, 2);\n"));
}

}  // namespace
}  // namespace kiln_test
