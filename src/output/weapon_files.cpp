// wpninfo.tgs (weapon class table and ammunition table) and weapons.tgs (one
// class per live weapon and SetInitialWeapons). A weapon's number is its
// registry index throughout.
#include "output/weapon_files.h"

#include "ddf/types/things.h"
#include "ddf/types/weapons.h"
#include "output/attack_block.h"
#include "output/emitters.h"
#include "output/names.h"
#include "output/output_file.h"
#include "output/property_rows.h"
#include "output/writers.h"
#include "support/kiln.h"

namespace {

const char kEqualsLine[] = "//==========================================================================\n";

// The live weapons with their registry index.
template <class F>
void ForEachLiveWeapon(Kiln& run, F&& visit) {
  int count = DDF_WeaponCount(run);
  for (int i = DDF_WeaponFirstLive(run); i < count; ++i)
    if (const WeaponDef* w = DDF_WeaponByIndex(run, i)) visit(*w, i);
}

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
  OutputOpen(run, path);
  ForEachLiveWeapon(run, [&](const WeaponDef&, int i) { OutPrintf(run, "class Weapon%d;\n", i); });
  OutWrite(run, "\nclassid WeaponClasses[NUMWEAPONS] = {\n");
  ForEachLiveWeapon(run, [&](const WeaponDef&, int i) { OutPrintf(run, "\tWeapon%d,\n", i); });
  OutWrite(run, "};\n\nint weapon_ammo_type[] = {\n");
  ForEachLiveWeapon(run, [&](const WeaponDef& w, int) { OutPrintf(run, "\t%s,\n", AmmoName(w.ammo_type)); });
  OutWrite(run, "};\n");
}

void WriteProperties(ScriptWriter& out, const WeaponDef& w) {
  Kiln& run = out.run;
  WriteAttackBlock(out, w.attack, "Attack");
  OutPrintf(run, "\tAmmo = %s;\n", AmmoName(w.ammo_type));
  if (w.ammo_per_shot != 0) OutPrintf(run, "\tAmmoPerShot = %d;\n", w.ammo_per_shot);
  if (w.clip_size != 1) OutPrintf(run, "\tClip = %d;\n", w.clip_size);
  if (w.automatic) OutWrite(run, "\tbAutoFire = true;\n");
  if (w.kick != 0.0f) OutPrintf(run, "\tKick = %f;\n", w.kick);
  WriteAttackBlock(out, w.second_attack, "SAAttack");
  if (w.second_ammo_type != -1) OutPrintf(run, "\tSAAmmo = %s;\n", AmmoName(w.second_ammo_type));
  if (w.second_ammo_per_shot != 0) OutPrintf(run, "\tSAAmmoPerShot = %d;\n", w.second_ammo_per_shot);
  if (w.second_clip_size != 1) OutPrintf(run, "\tSAClip = %d;\n", w.second_clip_size);
  if (w.second_automatic) OutWrite(run, "\tbSAAutoFire = true;\n");
  WriteStateRows(out, static_cast<const WeaponBody&>(w), kStateProperties);
  if (w.feedback) OutWrite(run, "\tbFeedBack = true;\n");
  if (w.upgraded_weapon != -1) OutPrintf(run, "\tUpgradedWeap = %d;\n", w.upgraded_weapon);
  if (w.priority != 0) OutPrintf(run, "\tPriority = %d;\n", w.priority);
  if (w.dangerous) OutWrite(run, "\tbDangerous = true;\n");
  WriteAttackBlock(out, w.eject_attack, "EjectAttack");
  WriteSoundRows(out, static_cast<const WeaponBody&>(w), kSoundProperties);
  if (w.no_thrust) OutWrite(run, "\tbNoThrust = true;\n");
  if (w.bind_key != -1) OutPrintf(run, "\tBindKey = %d;\n", w.bind_key);
  if (w.specials & WPSP_SILENT_TO_MONSTERS) OutWrite(run, "\tbSilentToMonsters = true;\n");
  if (w.zoom_fov != 0) OutPrintf(run, "\tZoomFov = %1.1f;\n", AngleToDegrees(w.zoom_fov));
  if (w.refire_inaccurate) OutWrite(run, "\tbRefireInacc = true;\n");
  if (w.show_clip) OutWrite(run, "\tbShowClip = true;\n");
  if (w.bobbing != 1.0f) OutPrintf(run, "\tBobbing = %1.2f;\n", w.bobbing);
  if (w.swaying != 1.0f) OutPrintf(run, "\tSwaying = %1.2f;\n", w.swaying);
}

void WriteWeaponClass(ScriptWriter& out, const WeaponDef& w, int index) {
  Kiln& run = out.run;
  WriteClassBanner(out, "//\t", w.name);
  OutPrintf(run, "\nclass Weapon%d:Weapon\n{\n\n", index);
  WriteStateBlock(out, w.first_state, w.last_state);
  OutWrite(run, "defaultproperties\n{\n");
  WriteProperties(out, w);
  OutWrite(run, "}\n\n}\n\n");
}

void WriteSetInitialWeapons(ScriptWriter& out) {
  Kiln& run = out.run;
  OutWrite(run, kEqualsLine);
  OutWrite(run, "//\n//\tSetInitialWeapons\n//\n");
  OutWrite(run, kEqualsLine);
  OutWrite(run, "\nvoid SetInitialWeapons(player_t *player)\n{\n");

  // Only the first player thing equips the player.
  const ThingDef* player = nullptr;
  run.things->registry.ForEachLive([&](const ThingDef* t) {
    if (!player && t->playernum == 1) player = t;
  });
  if (player) WriteInitialBenefits(out, player->initial_benefits);

  int selected = 0;
  ForEachLiveWeapon(run, [&](const WeaponDef& w, int i) {
    if (!w.free) return;
    OutPrintf(run, "\tplayer->WeaponOwned[%d] = true;\n", i);
    selected = i;
  });
  OutPrintf(run, "\tSetWeapon(player, %d);\n", selected);
  OutWrite(run, "}\n");
}

}  // namespace

void WriteInitialBenefits(ScriptWriter& out, const BenefitList& benefits) {
  Kiln& run = out.run;
  for (const Benefit& b : benefits) {
    switch (b.kind) {
      case 0: break;
      case BENEFIT_AMMO:
        OutPrintf(run, "\tplayer->Ammo[%s] = %d;\n", AmmoName(b.sub_type), TruncateToInt(b.amount));
        break;
      case BENEFIT_AMMO_LIMIT:
        OutPrintf(run, "\tplayer->MaxAmmo[%s] = %d;\n", AmmoName(b.sub_type), TruncateToInt(b.amount));
        break;
      case BENEFIT_WEAPON: OutPrintf(run, "\tplayer->WeaponOwned[%d] = true;\n", b.sub_type); break;
      case BENEFIT_KEY: OutPrintf(run, "\tplayer->Keys |= 1 << %s;\n", KeyName(b.sub_type)); break;
      default: LogErrorStream(run, "Unsupported initial benefit\n"); break;
    }
  }
}

void WriteWeaponFiles(ScriptWriter& out) {
  Kiln& run = out.run;
  WriteWeaponInfo(run);

  std::string path = StringPrintf("%s/weapons.tgs", run.progs_dir.c_str());
  LogPrintf(run, "Writing %s\n", path.c_str());
  OutputOpen(run, path);
  ForEachLiveWeapon(run, [&](const WeaponDef& w, int i) { WriteWeaponClass(out, w, i); });
  WriteSetInitialWeapons(out);
}
