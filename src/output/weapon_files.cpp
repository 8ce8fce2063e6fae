// wpninfo.tgs (weapon class table and ammunition table) and weapons.tgs (one
// class per live weapon and SetInitialWeapons). A weapon's number is its
// registry index throughout.
#include "output/weapon_files.h"

#include "ddf/types/things.h"
#include "ddf/types/weapons.h"
#include "output/attack_block.h"
#include "output/emitters.h"
#include "output/names.h"
#include "output/print.h"
#include "output/property_rows.h"
#include "output/writers.h"
#include "support/kiln.h"

namespace {

const char kEqualsLine[] = "//==========================================================================\n";

const StateRow<WeaponBody> kStateProperties[] = {
    {"\tUpState = S_%d;\n", &WeaponBody::up_state},
    {"\tDownState = S_%d;\n", &WeaponBody::down_state},
    {"\tReadyState = S_%d;\n", &WeaponBody::ready_state},
    {"\tAttackState = S_%d;\n", &WeaponBody::attack_state},
    {"\tReloadState = S_%d;\n", &WeaponBody::reload_state},
    {"\tFlashState = S_%d;\n", &WeaponBody::flash_state},
    {"\tSAAttackState = S_%d;\n", &WeaponBody::second_attack_state},
    {"\tSAReloadState = S_%d;\n", &WeaponBody::second_reload_state},
    {"\tSAFlashState = S_%d;\n", &WeaponBody::second_flash_state},
    {"\tCrosshair = %d;\n", &WeaponBody::crosshair_state},
    {"\tZoomState = S_%d;\n", &WeaponBody::zoom_state},
};

const SoundRow<WeaponBody> kSoundProperties[] = {
    {"\tIdleSound = '%s';\n", &WeaponBody::idle_sound},   {"\tEngagedSound = '%s';\n", &WeaponBody::engaged_sound},
    {"\tHitSound = '%s';\n", &WeaponBody::hit_sound},     {"\tStartSound = '%s';\n", &WeaponBody::start_sound},
    {"\tSound1 = '%s';\n", &WeaponBody::sound1},          {"\tSound2 = '%s';\n", &WeaponBody::sound2},
    {"\tSound3 = '%s';\n", &WeaponBody::sound3},
};

void WriteWeaponInfo(Kiln& run) {
  std::string path = StringPrintf("%s/wpninfo.tgs", run.progs_dir.c_str());
  LogPrintf(run, "Writing %s\n", path.c_str());
  OutputFile& file = OutputOpen(run, path);
  const LiveView<WeaponDef> weapons = run.weapons->registry.Live();
  for (auto [w, i] : weapons) OutPrintf(file, "class Weapon%d;\n", i);
  OutWrite(file, "\nclassid WeaponClasses[NUMWEAPONS] = {\n");
  for (auto [w, i] : weapons) OutPrintf(file, "\tWeapon%d,\n", i);
  OutWrite(file, "};\n\nint weapon_ammo_type[] = {\n");
  for (auto [w, i] : weapons) OutPrintf(file, "\t%s,\n", AmmoName(w.ammo_type));
  OutWrite(file, "};\n");
}

void WriteProperties(ScriptWriter& out, const WeaponDef& w) {
  OutputFile& file = out.file;
  WriteAttackBlock(out, w.attack, "Attack");
  OutPrintf(file, "\tAmmo = %s;\n", AmmoName(w.ammo_type));
  if (w.ammo_per_shot != 0) OutPrintf(file, "\tAmmoPerShot = %d;\n", w.ammo_per_shot);
  if (w.clip_size != 1) OutPrintf(file, "\tClip = %d;\n", w.clip_size);
  if (w.automatic) OutWrite(file, "\tbAutoFire = true;\n");
  if (w.kick != 0.0f) OutPrintf(file, "\tKick = %f;\n", w.kick);
  WriteAttackBlock(out, w.second_attack, "SAAttack");
  if (w.second_ammo_type != -1) OutPrintf(file, "\tSAAmmo = %s;\n", AmmoName(w.second_ammo_type));
  if (w.second_ammo_per_shot != 0) OutPrintf(file, "\tSAAmmoPerShot = %d;\n", w.second_ammo_per_shot);
  if (w.second_clip_size != 1) OutPrintf(file, "\tSAClip = %d;\n", w.second_clip_size);
  if (w.second_automatic) OutWrite(file, "\tbSAAutoFire = true;\n");
  WriteStateRows(out, static_cast<const WeaponBody&>(w), kStateProperties);
  if (w.feedback) OutWrite(file, "\tbFeedBack = true;\n");
  if (w.upgraded_weapon != -1) OutPrintf(file, "\tUpgradedWeap = %d;\n", w.upgraded_weapon);
  if (w.priority != 0) OutPrintf(file, "\tPriority = %d;\n", w.priority);
  if (w.dangerous) OutWrite(file, "\tbDangerous = true;\n");
  WriteAttackBlock(out, w.eject_attack, "EjectAttack");
  WriteSoundRows(out, static_cast<const WeaponBody&>(w), kSoundProperties);
  if (w.no_thrust) OutWrite(file, "\tbNoThrust = true;\n");
  if (w.bind_key != -1) OutPrintf(file, "\tBindKey = %d;\n", w.bind_key);
  if (w.specials & WPSP_SILENT_TO_MONSTERS) OutWrite(file, "\tbSilentToMonsters = true;\n");
  if (w.zoom_fov != 0) OutPrintf(file, "\tZoomFov = %1.1f;\n", AngleToDegrees(w.zoom_fov));
  if (w.refire_inaccurate) OutWrite(file, "\tbRefireInacc = true;\n");
  if (w.show_clip) OutWrite(file, "\tbShowClip = true;\n");
  if (w.bobbing != 1.0f) OutPrintf(file, "\tBobbing = %1.2f;\n", w.bobbing);
  if (w.swaying != 1.0f) OutPrintf(file, "\tSwaying = %1.2f;\n", w.swaying);
}

void WriteWeaponClass(ScriptWriter& out, const WeaponDef& w, int index) {
  OutputFile& file = out.file;
  WriteClassBanner(out, "//\t", w.name);
  OutPrintf(file, "\nclass Weapon%d:Weapon\n{\n\n", index);
  WriteStateBlock(out, w.first_state, w.last_state);
  OutWrite(file, "defaultproperties\n{\n");
  WriteProperties(out, w);
  OutWrite(file, "}\n\n}\n\n");
}

void WriteSetInitialWeapons(ScriptWriter& out) {
  OutputFile& file = out.file;
  OutWrite(file, kEqualsLine);
  OutWrite(file, "//\n//\tSetInitialWeapons\n//\n");
  OutWrite(file, kEqualsLine);
  OutWrite(file, "\nvoid SetInitialWeapons(player_t *player)\n{\n");

  // Only the first player thing equips the player.
  for (auto [t, i] : out.run.things->registry.Live()) {
    if (t.playernum != 1) continue;
    WriteInitialBenefits(out, t.initial_benefits);
    break;
  }

  int selected = 0;
  for (auto [w, i] : out.run.weapons->registry.Live()) {
    if (!w.free) continue;
    OutPrintf(file, "\tplayer->WeaponOwned[%d] = true;\n", i);
    selected = i;
  }
  OutPrintf(file, "\tSetWeapon(player, %d);\n", selected);
  OutWrite(file, "}\n");
}

}  // namespace

void WriteInitialBenefits(ScriptWriter& out, const BenefitList& benefits) {
  OutputFile& file = out.file;
  for (const Benefit& b : benefits) {
    switch (b.kind) {
      case 0: break;
      case BENEFIT_AMMO:
        OutPrintf(file, "\tplayer->Ammo[%s] = %d;\n", AmmoName(b.sub_type), TruncateToInt(b.amount));
        break;
      case BENEFIT_AMMO_LIMIT:
        OutPrintf(file, "\tplayer->MaxAmmo[%s] = %d;\n", AmmoName(b.sub_type), TruncateToInt(b.amount));
        break;
      case BENEFIT_WEAPON: OutPrintf(file, "\tplayer->WeaponOwned[%d] = true;\n", b.sub_type); break;
      case BENEFIT_KEY: OutPrintf(file, "\tplayer->Keys |= 1 << %s;\n", KeyName(b.sub_type)); break;
      default: LogErrorStream(out.run, "Unsupported initial benefit\n"); break;
    }
  }
}

void WriteWeaponFiles(Kiln& run, const ThingClassNames& classes) {
  WriteWeaponInfo(run);

  std::string path = StringPrintf("%s/weapons.tgs", run.progs_dir.c_str());
  LogPrintf(run, "Writing %s\n", path.c_str());
  ScriptWriter out(run, classes, OutputOpen(run, path));
  for (auto [w, i] : run.weapons->registry.Live()) WriteWeaponClass(out, w, i);
  WriteSetInitialWeapons(out);
}
