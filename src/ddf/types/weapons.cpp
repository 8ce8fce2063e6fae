#include "ddf/types/weapons.h"

#include <memory>
#include <string>

#include "ddf/reader/read_file.h"
#include "ddf/reader/scanner.h"
#include "ddf/types/entry_module.h"
#include "ddf/states/states.h"
#include "ddf/types/attacks.h"
#include "ddf/types/sounds.h"
#include "support/kiln.h"

const FlagEntry AmmoTypeTable[] = {
    {"NOAMMO", static_cast<uint32_t>(-1), 0},
    {"BULLETS", 0, 0},
    {"SHELLS", 1, 0},
    {"ROCKETS", 2, 0},
    {"CELLS", 3, 0},
    {"PELLETS", 4, 0},
    {"NAILS", 5, 0},
    {"GRENADES", 6, 0},
    {"GAS", 7, 0},
    {nullptr, 0, 0},
};

const FlagEntry WeaponSpecialTable[] = {
    {"SILENT TO MONSTERS", WPSP_SILENT_TO_MONSTERS, 0},
    {nullptr, 0, 0},
};

const StateStarter WeaponStarterTable[] = {
    {"UP", "UP", DDF_FIELD(WeaponBody, up_state)},
    {"DOWN", "DOWN", DDF_FIELD(WeaponBody, down_state)},
    {"READY", "READY", DDF_FIELD(WeaponBody, ready_state)},
    {"ATTACK", "READY", DDF_FIELD(WeaponBody, attack_state)},
    {"RELOAD", "READY", DDF_FIELD(WeaponBody, reload_state)},
    {"FLASH", "REMOVE", DDF_FIELD(WeaponBody, flash_state)},
    {"SECATTACK", "READY", DDF_FIELD(WeaponBody, second_attack_state)},
    {"SECRELOAD", "READY", DDF_FIELD(WeaponBody, second_reload_state)},
    {"SECFLASH", "REMOVE", DDF_FIELD(WeaponBody, second_flash_state)},
    {"CROSSHAIR", "REMOVE", DDF_FIELD(WeaponBody, crosshair_state)},
    {"ZOOM", "ZOOM", DDF_FIELD(WeaponBody, zoom_state)},
    {nullptr, nullptr, nullptr},
};

namespace {

constexpr Emitter kNoCall{EmitForm::None, nullptr};
constexpr Emitter Plain(const char* call) { return Emitter{EmitForm::Plain, call}; }

}  // namespace

const ActionEntry WeaponActionTable[] = {
    {"NOTHING", kNoCall, nullptr},
    {"RAISE", Plain("A_Raise"), nullptr},
    {"LOWER", Plain("A_Lower"), nullptr},
    {"READY", Plain("A_WeaponReady"), nullptr},
    {"SHOOT", {EmitForm::AttackHolder, "A_WeaponShoot"}, DDF_StateParamAttack},
    {"EJECT", {EmitForm::AttackHolder, "A_WeaponEject"}, DDF_StateParamAttack},
    {"REFIRE", Plain("A_ReFire"), nullptr},
    {"NOFIRE", Plain("A_NoFire"), nullptr},
    {"NOFIRE RETURN", Plain("A_NoFireReturn"), nullptr},
    {"KICK", Plain("A_WeaponKick"), DDF_StateGetFloat},
    {"SETCROSS", Plain("A_SetCrosshair"), nullptr},
    {"TARGET", Plain("A_GotTarget"), nullptr},
    {"LIGHT0", Plain("A_Light0"), nullptr},
    {"LIGHT1", Plain("A_Light1"), nullptr},
    {"LIGHT2", Plain("A_Light2"), nullptr},
    {"CHECKRELOAD", Plain("A_CheckReload"), nullptr},
    {"FLASH", Plain("A_GunFlash"), nullptr},
    {"PLAYSOUND", {EmitForm::Sound, "A_WeaponPlaySound"}, DDF_StateParamSound},
    {"KILLSOUND", Plain("A_WeaponKillSound"), nullptr},
    {"JUMP", {EmitForm::Jump, "A_WeaponJump"}, DDF_StateGetJump},
    {"RTS ENABLE TAGGED", Plain("A_WeaponEnableRadTrig"), DDF_StateGetInteger},
    {"RTS DISABLE TAGGED", Plain("A_WeaponDisableRadTrig"), DDF_StateGetInteger},
    {"TRANS SET", Plain("A_WeaponTransSet"), DDF_StateGetPercent},
    {"TRANS FADE", Plain("A_WeaponTransFade"), DDF_StateGetPercent},
    {"SEC SHOOT", {EmitForm::AttackHolder, "A_WeaponShootSA"}, DDF_StateParamAttack},
    {"SEC REFIRE", Plain("A_ReFireSA"), nullptr},
    {"SEC NOFIRE", Plain("A_NoFireSA"), nullptr},
    {"SEC NOFIRE RETURN", Plain("A_NoFireReturnSA"), nullptr},
    {"SEC FLASH", Plain("A_GunFlashSA"), nullptr},
    {"SEC CHECKRELOAD", Plain("A_CheckReloadSA"), nullptr},
    {"!SOUND1", Plain("A_SFXWeapon1"), nullptr},
    {"!SOUND2", Plain("A_SFXWeapon2"), nullptr},
    {"!SOUND3", Plain("A_SFXWeapon3"), nullptr},
    {"!RANDOMJUMP", kNoCall, nullptr},
    {nullptr, kNoCall, nullptr},
};

#define WFIELD(member) DDF_FIELD(WeaponBody, member)

const CommandEntry WeaponCommandTable[] = {
    {"AMMOTYPE", DDF_WGetAmmo, WFIELD(ammo_type), nullptr},
    {"AMMOPERSHOT", DDF_ParseInteger, WFIELD(ammo_per_shot), nullptr},
    {"CLIPSIZE", DDF_ParseInteger, WFIELD(clip_size), nullptr},
    {"AUTOMATIC", DDF_ParseBoolean, WFIELD(automatic), nullptr},
    {"SEC AMMOTYPE", DDF_WGetAmmo, WFIELD(second_ammo_type), nullptr},
    {"SEC AMMOPERSHOT", DDF_ParseInteger, WFIELD(second_ammo_per_shot), nullptr},
    {"SEC CLIPSIZE", DDF_ParseInteger, WFIELD(second_clip_size), nullptr},
    {"SEC AUTOMATIC", DDF_ParseBoolean, WFIELD(second_automatic), nullptr},
    {"ATTACK", DDF_ParseAttackRef, WFIELD(attack), nullptr},
    {"SECOND ATTACK", DDF_ParseAttackRef, WFIELD(second_attack), nullptr},
    {"EJECT ATTACK", DDF_ParseAttackRef, WFIELD(eject_attack), nullptr},
    {"FREE", DDF_ParseBoolean, WFIELD(free), nullptr},
    {"BINDKEY", DDF_ParseInteger, WFIELD(bind_key), nullptr},
    {"PRIORITY", DDF_ParseInteger, WFIELD(priority), nullptr},
    {"DANGEROUS", DDF_ParseBoolean, WFIELD(dangerous), nullptr},
    {"UPGRADES", DDF_WGetUpgrade, WFIELD(upgraded_weapon), nullptr},
    {"IDLE SOUND", DDF_ParseSoundRef, WFIELD(idle_sound), nullptr},
    {"ENGAGED SOUND", DDF_ParseSoundRef, WFIELD(engaged_sound), nullptr},
    {"HIT SOUND", DDF_ParseSoundRef, WFIELD(hit_sound), nullptr},
    {"START SOUND", DDF_ParseSoundRef, WFIELD(start_sound), nullptr},
    {"NOTHRUST", DDF_ParseBoolean, WFIELD(no_thrust), nullptr},
    {"FEEDBACK", DDF_ParseBoolean, WFIELD(feedback), nullptr},
    {"KICK", DDF_ParseFloat, WFIELD(kick), nullptr},
    {"SPECIAL", DDF_WGetSpecialFlags, WFIELD(specials), nullptr},
    {"ZOOM FOV", DDF_ParseAngle, WFIELD(zoom_fov), nullptr},
    {"REFIRE INACCURATE", DDF_ParseBoolean, WFIELD(refire_inaccurate), nullptr},
    {"SHOW CLIP", DDF_ParseBoolean, WFIELD(show_clip), nullptr},
    {"BOBBING", DDF_ParsePercent, WFIELD(bobbing), nullptr},
    {"SWAYING", DDF_ParsePercent, WFIELD(swaying), nullptr},
    {"!SOUND1", DDF_ParseSoundRef, WFIELD(sound1), nullptr},
    {"!SOUND2", DDF_ParseSoundRef, WFIELD(sound2), nullptr},
    {"!SOUND3", DDF_ParseSoundRef, WFIELD(sound3), nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

#undef WFIELD

namespace {

// Every entry starts from these values.
const WeaponBody kWeaponTemplate{};

void WeaponStartEntry(Kiln& run, const char* name) {
  WeaponsModule& m = *run.weapons;
  m.current = m.registry.StartEntry(name, 0);
  m.current->number = 0;
  m.working = kWeaponTemplate;
}

void WeaponParseField(Kiln& run, const char* command, const char* value, int index, bool last) {
  WeaponsModule& m = *run.weapons;
  // STATES(label) commands first (see entry_module.h).
  if (DDF_WeaponParseStates(run, command, value, index, last)) return;
  if (DDF_MainParseCommand(run, WeaponCommandTable, command, value, &m.working)) return;
  if (index == 0 && DDF_NameCompare(value, "TRUE") == 0) {
    DDF_WGetSpecialFlags(run, command, &m.working.specials);
    return;
  }
  DDF_ReportWarning(run, "Unknown weapons.ddf command: %s\n", command);
}

void WeaponFinishEntry(Kiln& run) {
  WeaponsModule& m = *run.weapons;
  WeaponBody& w = m.working;
  if (w.first_state == 0) DDF_ReportError(run, "Weapon `%s' has missing states.\n", m.current->name.c_str());

  DDF_StateResolveRange(run, w.first_state, w.last_state);

  if (w.ammo_per_shot < 0) {
    DDF_ReportWarning(run, "Bad AMMOPERSHOT value for weapon: %d\n", w.ammo_per_shot);
    w.ammo_per_shot = 1;
  }
  if (w.priority < 0) {
    DDF_ReportWarning(run, "Using PRIORITY=-1 in weapons.ddf is obsolete !\n");
    w.dangerous = 1;
    w.priority = 10;
  }
  static_cast<WeaponBody&>(*m.current) = w;
  m.current = nullptr;
}

void WeaponClearAll(Kiln& run) {
  WeaponsModule& m = *run.weapons;
  m.registry.ClearAll();
  m.first_live = m.registry.Count();
}

}  // namespace

WeaponsModule::WeaponsModule(Kiln& run)
    : registry(run, RegistryPolicy{"UNNAMED_WEAPON", ClearMode::Hide, Redefinition::KeepPlace, KeyKind::Name}) {}

void DDF_WeaponsInit(Kiln& run) { run.weapons = std::make_unique<WeaponsModule>(run); }

const EntryCallbacks kWeaponsCallbacks{WeaponStartEntry, WeaponParseField, WeaponFinishEntry, WeaponClearAll};

int DDF_WeaponLookup(Kiln& run, const char* name) {
  const WeaponDef* found = run.weapons->registry.Find(name);
  // Weapons never move, so an entry's place in the list is its index.
  return found ? found->order_slot : -1;
}

int DDF_WeaponCount(Kiln& run) { return run.weapons->registry.Count(); }

int DDF_WeaponFirstLive(Kiln& run) { return run.weapons->first_live; }

const WeaponDef* DDF_WeaponByIndex(Kiln& run, int index) {
  const Registry<WeaponDef>& r = run.weapons->registry;
  if (index < 0 || index >= r.Count()) return nullptr;
  return &r.storage()[index];
}

void DDF_WGetAmmo(Kiln& run, const char* value, void* destination) {
  DDF_SingleKeyword(run, value, AmmoTypeTable, static_cast<int32_t*>(destination), "Unknown Ammo type '%s'\n");
}

void DDF_WGetUpgrade(Kiln& run, const char* value, void* destination) {
  int32_t index = DDF_WeaponLookup(run, value);
  *static_cast<int32_t*>(destination) = index;
  if (index < 0) DDF_ReportWarning(run, "Unknown weapon to upgrade: %s\n", value);
}

void DDF_WGetSpecialFlags(Kiln& run, const char* value, void* destination) {
  DDF_FlagKeyword(run, value, WeaponSpecialTable, static_cast<uint32_t*>(destination),
                  "DDF_WGetSpecialFlags: Unknown Special: %s", false);
}

bool DDF_WeaponParseStates(Kiln& run, const char* command, const char* value, int index, bool last) {
  std::string label;
  if (!DDF_StateCommandLabel(command, &label)) return false;
  // A label of the weapon's own ends in READY.
  WeaponBody& w = run.weapons->working;
  DDF_StateLoadCommandItem(run, label.c_str(), value, index, last, WeaponStarterTable, "READY", WeaponActionTable, &w,
                           &w.first_state, &w.last_state);
  return true;
}
