// wpninfo.tgs (weapon class table and ammunition table) and weapons.tgs (one
// class per live weapon and SetInitialWeapons). A weapon's number is its
// registry index throughout.
#include "output/weapon_files.h"

#include "ddf/types/things.h"
#include "ddf/types/types_run.h"
#include "ddf/types/weapons.h"
#include "output/attack_block.h"
#include "output/emitters.h"
#include "output/names.h"
#include "output/print.h"
#include "output/property_rows.h"
#include "output/writers.h"

namespace {

const char kEqualsLine[] = "//==========================================================================\n";

// The rows are written in this order. Those with the SA prefix read the fields of the second
// attack.
const StateRow<WeaponBody> kStateProperties[] = {
    {"UpState", &WeaponBody::up_state},
    {"DownState", &WeaponBody::down_state},
    {"ReadyState", &WeaponBody::ready_state},
    {"AttackState", &WeaponBody::attack_state},
    {"ReloadState", &WeaponBody::reload_state},
    {"FlashState", &WeaponBody::flash_state},
    {"SAAttackState", &WeaponBody::second_attack_state},
    {"SAReloadState", &WeaponBody::second_reload_state},
    {"SAFlashState", &WeaponBody::second_flash_state},
    {"Crosshair", &WeaponBody::crosshair_state, ""},
    {"ZoomState", &WeaponBody::zoom_state},
};

const SoundRow<WeaponBody> kSoundProperties[] = {
    {"IdleSound", &WeaponBody::idle_sound}, {"EngagedSound", &WeaponBody::engaged_sound},
    {"HitSound", &WeaponBody::hit_sound},   {"StartSound", &WeaponBody::start_sound},
    {"Sound1", &WeaponBody::sound1},        {"Sound2", &WeaponBody::sound2},
    {"Sound3", &WeaponBody::sound3},
};

// Writes the class table and the ammunition table from the same live view in the same order, so
// that entry n of both arrays describes the same weapon. A change to the order or filter of one
// loop has to be made in the others too. NUMWEAPONS is used as the array size but isn't defined by
// this function.
void WriteWeaponInfo(TypesRun& run, OutputSet& set, const std::string& progs_dir) {
  std::string path = StringPrintf("%s/wpninfo.tgs", progs_dir.c_str());
  OutputFile& file = OutputStart(set, run, path);
  const LiveView<WeaponDef> weapons = run.weapons->registry.Live();
  for (auto [w, i] : weapons) Print<"class Weapon%d;\n">(file, i);
  OutWrite(file, "\nclassid WeaponClasses[NUMWEAPONS] = {\n");
  for (auto [w, i] : weapons) Print<"\tWeapon%d,\n">(file, i);
  OutWrite(file, "};\n\nint weapon_ammo_type[] = {\n");
  for (auto [w, i] : weapons) Print<"\t%s,\n">(file, AmmoName(w.ammo_type));
  OutWrite(file, "};\n");
}

// Unlike a thing, a weapon is compared with fixed values rather than a template record: 0, 1 or
// -1, depending on the field. The Ammo line has no such test and is written for every weapon.
void WriteProperties(ScriptWriter& out, const WeaponDef& w) {
  OutputFile& file = out.file;
  WriteAttackBlock(out, w.attack, "Attack");
  Print<"\tAmmo = %s;\n">(file, AmmoName(w.ammo_type));
  if (w.ammo_per_shot != 0) Print<"\tAmmoPerShot = %d;\n">(file, w.ammo_per_shot);
  // A clip of 1 is the value left out here, so a size of 0 does get a line.
  if (w.clip_size != 1) Print<"\tClip = %d;\n">(file, w.clip_size);
  if (w.automatic) OutWrite(file, "\tbAutoFire = true;\n");
  if (w.kick != 0.0f) Print<"\tKick = %f;\n">(file, w.kick);
  WriteAttackBlock(out, w.second_attack, "SAAttack");
  // Here -1 stands for no second ammunition; type 0 is a real type and is written.
  if (w.second_ammo_type != -1) Print<"\tSAAmmo = %s;\n">(file, AmmoName(w.second_ammo_type));
  if (w.second_ammo_per_shot != 0) Print<"\tSAAmmoPerShot = %d;\n">(file, w.second_ammo_per_shot);
  if (w.second_clip_size != 1) Print<"\tSAClip = %d;\n">(file, w.second_clip_size);
  if (w.second_automatic) OutWrite(file, "\tbSAAutoFire = true;\n");
  WriteStateRows(out, static_cast<const WeaponBody&>(w), kStateProperties);
  if (w.feedback) OutWrite(file, "\tbFeedBack = true;\n");
  // Weapon 0 is a valid upgrade, so the absent value is -1 and not 0. BindKey below follows the
  // same rule.
  if (w.upgraded_weapon != -1) Print<"\tUpgradedWeap = %d;\n">(file, w.upgraded_weapon);
  if (w.priority != 0) Print<"\tPriority = %d;\n">(file, w.priority);
  if (w.dangerous) OutWrite(file, "\tbDangerous = true;\n");
  WriteAttackBlock(out, w.eject_attack, "EjectAttack");
  WriteSoundRows(out, static_cast<const WeaponBody&>(w), kSoundProperties);
  if (w.no_thrust) OutWrite(file, "\tbNoThrust = true;\n");
  if (w.bind_key != -1) Print<"\tBindKey = %d;\n">(file, w.bind_key);
  if (w.specials & kWeaponSilentToMonsters) OutWrite(file, "\tbSilentToMonsters = true;\n");
  // The field of view is stored as an angle and written in degrees; 0 means that no zoom is set.
  if (w.zoom_fov != 0) Print<"\tZoomFov = %1.1f;\n">(file, AngleToDegrees(w.zoom_fov));
  if (w.refire_inaccurate) OutWrite(file, "\tbRefireInacc = true;\n");
  if (w.show_clip) OutWrite(file, "\tbShowClip = true;\n");
  // A factor of 1 changes nothing and is left out. The test comes before the rounding, so 1.004
  // still writes a line, reading 1.00.
  if (w.bobbing != 1.0f) Print<"\tBobbing = %1.2f;\n">(file, w.bobbing);
  if (w.swaying != 1.0f) Print<"\tSwaying = %1.2f;\n">(file, w.swaying);
}

// `index` must be the one the live view gives for this weapon, since wpninfo.tgs builds its Weapon
// names from the same number: index 3 is Weapon3 in both files.
void WriteWeaponClass(ScriptWriter& out, const WeaponDef& w, int index) {
  OutputFile& file = out.file;
  WriteClassBanner(out, "//\t", w.name.c_str());
  Print<"\nclass Weapon%d:Weapon\n{\n\n">(file, index);
  WriteStateBlock(out, w.first_state, w.last_state);
  OutWrite(file, "defaultproperties\n{\n");
  WriteProperties(out, w);
  OutWrite(file, "}\n\n}\n\n");
}

// Writes the script function that equips a new player: first the benefits of the player thing,
// then ownership of the free weapons, and last the weapon to hold. Without a thing of player
// number 1 the first part is simply empty.
void WriteSetInitialWeapons(ScriptWriter& out) {
  OutputFile& file = out.file;
  OutWrite(file, kEqualsLine);
  OutWrite(file, "//\n//\tSetInitialWeapons\n//\n");
  OutWrite(file, kEqualsLine);
  OutWrite(file, "\nvoid SetInitialWeapons(player_t *player)\n{\n");

  // Only the first player thing equips the player.
  for (auto [t, i] : out.run.things->registry.Live()) {
    if (t.playernum != 1) continue;
    WriteInitialBenefits(out, t.name, t.initial_benefits);
    break;
  }

  // The last free weapon in registry order wins: if 0, 1 and 4 are free, all three become owned
  // and SetWeapon gets 4. With no free weapon it stays 0.
  int selected = 0;
  for (auto [w, i] : out.run.weapons->registry.Live()) {
    if (!w.free) continue;
    Print<"\tplayer->WeaponOwned[%d] = true;\n">(file, i);
    selected = i;
  }
  Print<"\tSetWeapon(player, %d);\n">(file, selected);
  OutWrite(file, "}\n");
}

}  // namespace

// Ammunition and limits are assigned, not added, so of two entries for the same type the later one
// counts. Weapons and keys add up, as each sets a flag or a bit of its own.
void WriteInitialBenefits(ScriptWriter& out, const std::string& thing, const BenefitList& benefits) {
  OutputFile& file = out.file;
  for (const Benefit& b : benefits) {
    switch (b.kind) {
      // Kind 0 is passed over silently; without this case it would reach the default and be
      // reported.
      case 0: break;
      case kBenefitAmmo:
        Print<"\tplayer->Ammo[%s] = %d;\n">(file, AmmoName(b.sub_type), TruncateToInt(b.amount));
        break;
      case kBenefitAmmoLimit:
        Print<"\tplayer->MaxAmmo[%s] = %d;\n">(file, AmmoName(b.sub_type), TruncateToInt(b.amount));
        break;
      case kBenefitWeapon: Print<"\tplayer->WeaponOwned[%d] = true;\n">(file, b.sub_type); break;
      case kBenefitKey: Print<"\tplayer->Keys |= 1 << %s;\n">(file, KeyName(b.sub_type)); break;
      default: {
        // LogErrorStream prints but doesn't count, so the LogDiagnostic call below is what raises
        // the warning total.
        LogErrorStream(out.run, "Unsupported initial benefit\n");
        // Counted as a warning; the diagnostic line says which one it is.
        const std::string entry = "[" + thing + "]";
        const std::string text = "Unsupported initial benefit " + DDF_BenefitText(b) +
                                 ": SetInitialWeapons gives only ammunition, ammunition limits, weapons and keys";
        LogDiagnostic(out.run, {Severity::kWarning, {}, entry, text});
        break;
      }
    }
  }
}

// Both files number weapons by the index of the live view, so the tables in the first match the
// classes in the second. SetInitialWeapons follows the last class in weapons.tgs.
void WriteWeaponFiles(TypesRun& run, OutputSet& set, const std::string& progs_dir, const ThingClassNames& classes) {
  WriteWeaponInfo(run, set, progs_dir);

  std::string path = StringPrintf("%s/weapons.tgs", progs_dir.c_str());
  ScriptWriter out(run, classes, OutputStart(set, run, path));
  for (auto [w, i] : run.weapons->registry.Live()) WriteWeaponClass(out, w, i);
  WriteSetInitialWeapons(out);
}
