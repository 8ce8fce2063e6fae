/*
 * Turns each weapon entry the reader hands over into a WeaponDef in the weapons registry, and
 * answers lookups by name or index. The reader drives it through four callbacks: one starts an
 * entry, one takes each command, one finishes the entry and one handles a clear. Commands write
 * into the module's working record through the tables here, and nothing counts as stored until the
 * finishing callback has checked that record. The module has to exist in the run before any
 * function here is called, since run.weapons is dereferenced unchecked.
 */
#include "ddf/types/weapons.h"

#include <string>

#include "ddf/reader/read_file.h"
#include "ddf/reader/scanner.h"
#include "ddf/states/states.h"
#include "ddf/types/action_args.h"
#include "ddf/types/attacks.h"
#include "ddf/types/entry_module.h"
#include "ddf/types/sounds.h"
#include "ddf/types/types_run.h"

// These values are alternatives, not bits to combine. NOAMMO becomes 0xFFFFFFFF, which reads as -1
// in an int32_t, the default of both ammo fields, so a weapon without AMMOTYPE equals one that
// says NOAMMO. Zero could not serve as "none" because it is BULLETS.
const FlagTable kAmmoTypes = {
    {"NOAMMO", static_cast<uint32_t>(-1), 0},
    {"BULLETS", 0, 0},
    {"SHELLS", 1, 0},
    {"ROCKETS", 2, 0},
    {"CELLS", 3, 0},
    {"PELLETS", 4, 0},
    {"NAILS", 5, 0},
    {"GRENADES", 6, 0},
    {"GAS", 7, 0},
};

const FlagTable kWeaponSpecials = {
    {"SILENT TO MONSTERS", kWeaponSilentToMonsters, 0},
};

// The second name is the label a sequence goes on to at its end: ATTACK returns to READY, UP
// repeats itself, FLASH goes to REMOVE.
const StarterTable<WeaponBody> kWeaponStarters = {
    {"UP", "UP", &WeaponBody::up_state},
    {"DOWN", "DOWN", &WeaponBody::down_state},
    {"READY", "READY", &WeaponBody::ready_state},
    {"ATTACK", "READY", &WeaponBody::attack_state},
    {"RELOAD", "READY", &WeaponBody::reload_state},
    {"FLASH", "REMOVE", &WeaponBody::flash_state},
    {"SECATTACK", "READY", &WeaponBody::second_attack_state},
    {"SECRELOAD", "READY", &WeaponBody::second_reload_state},
    {"SECFLASH", "REMOVE", &WeaponBody::second_flash_state},
    {"CROSSHAIR", "REMOVE", &WeaponBody::crosshair_state},
    {"ZOOM", "ZOOM", &WeaponBody::zoom_state},
};

namespace {

// For action names that are accepted in a states list but have no function to call.
constexpr Emitter kNoCall{EmitForm::kNone, nullptr};
constexpr Emitter Plain(const char* call) { return Emitter{EmitForm::kPlain, call}; }

}  // namespace

// The emit form and the argument parser of a row belong together: an attack, sound or jump
// argument needs its own form. Plain does not mean "no argument", as KICK and TRANS SET show; a
// null parser does.
const ActionTable kWeaponActions = {
    {"NOTHING", kNoCall, nullptr},
    {"RAISE", Plain("A_Raise"), nullptr},
    {"LOWER", Plain("A_Lower"), nullptr},
    {"READY", Plain("A_WeaponReady"), nullptr},
    {"SHOOT", {EmitForm::kAttackHolder, "A_WeaponShoot"}, DDF_ParseAttackArgument},
    {"EJECT", {EmitForm::kAttackHolder, "A_WeaponEject"}, DDF_ParseAttackArgument},
    {"REFIRE", Plain("A_ReFire"), nullptr},
    {"NOFIRE", Plain("A_NoFire"), nullptr},
    {"NOFIRE RETURN", Plain("A_NoFireReturn"), nullptr},
    {"KICK", Plain("A_WeaponKick"), DDF_ParseFloatArgument},
    {"SETCROSS", Plain("A_SetCrosshair"), nullptr},
    {"TARGET", Plain("A_GotTarget"), nullptr},
    {"LIGHT0", Plain("A_Light0"), nullptr},
    {"LIGHT1", Plain("A_Light1"), nullptr},
    {"LIGHT2", Plain("A_Light2"), nullptr},
    {"CHECKRELOAD", Plain("A_CheckReload"), nullptr},
    {"FLASH", Plain("A_GunFlash"), nullptr},
    {"PLAYSOUND", {EmitForm::kSound, "A_WeaponPlaySound"}, DDF_ParseSoundArgument},
    {"KILLSOUND", Plain("A_WeaponKillSound"), nullptr},
    {"JUMP", {EmitForm::kJump, "A_WeaponJump"}, DDF_ParseJumpArgument},
    {"RTS ENABLE TAGGED", Plain("A_WeaponEnableRadTrig"), DDF_ParseIntegerArgument},
    {"RTS DISABLE TAGGED", Plain("A_WeaponDisableRadTrig"), DDF_ParseIntegerArgument},
    {"TRANS SET", Plain("A_WeaponTransSet"), DDF_ParsePercentArgument},
    {"TRANS FADE", Plain("A_WeaponTransFade"), DDF_ParsePercentArgument},
    {"SEC SHOOT", {EmitForm::kAttackHolder, "A_WeaponShootSA"}, DDF_ParseAttackArgument},
    {"SEC REFIRE", Plain("A_ReFireSA"), nullptr},
    {"SEC NOFIRE", Plain("A_NoFireSA"), nullptr},
    {"SEC NOFIRE RETURN", Plain("A_NoFireReturnSA"), nullptr},
    {"SEC FLASH", Plain("A_GunFlashSA"), nullptr},
    {"SEC CHECKRELOAD", Plain("A_CheckReloadSA"), nullptr},
    {"!SOUND1", Plain("A_SFXWeapon1"), nullptr},
    {"!SOUND2", Plain("A_SFXWeapon2"), nullptr},
    {"!SOUND3", Plain("A_SFXWeapon3"), nullptr},
    {"!RANDOMJUMP", kNoCall, nullptr},
};


// Parser and member are bound at compile time, so a member's type has to fit its parser's
// destination: int32_t for ammo types and upgrades, uint32_t for specials. STATES is bound to no
// single member because its label decides which one is meant.
const CommandTable<WeaponBody> kWeaponCommands = {
    Field<DDF_ParseAmmoType, &WeaponBody::ammo_type>("AMMOTYPE"),
    Field<DDF_ParseInteger, &WeaponBody::ammo_per_shot>("AMMOPERSHOT"),
    Field<DDF_ParseInteger, &WeaponBody::clip_size>("CLIPSIZE"),
    Field<DDF_ParseBoolean, &WeaponBody::automatic>("AUTOMATIC"),
    Field<DDF_ParseAmmoType, &WeaponBody::second_ammo_type>("SEC AMMOTYPE"),
    Field<DDF_ParseInteger, &WeaponBody::second_ammo_per_shot>("SEC AMMOPERSHOT"),
    Field<DDF_ParseInteger, &WeaponBody::second_clip_size>("SEC CLIPSIZE"),
    Field<DDF_ParseBoolean, &WeaponBody::second_automatic>("SEC AUTOMATIC"),
    Field<DDF_ParseAttackRef, &WeaponBody::attack>("ATTACK"),
    Field<DDF_ParseAttackRef, &WeaponBody::second_attack>("SECOND ATTACK"),
    Field<DDF_ParseAttackRef, &WeaponBody::eject_attack>("EJECT ATTACK"),
    Field<DDF_ParseBoolean, &WeaponBody::free>("FREE"),
    Field<DDF_ParseInteger, &WeaponBody::bind_key>("BINDKEY"),
    Field<DDF_ParseInteger, &WeaponBody::priority>("PRIORITY"),
    Field<DDF_ParseBoolean, &WeaponBody::dangerous>("DANGEROUS"),
    Field<DDF_ParseUpgrade, &WeaponBody::upgraded_weapon>("UPGRADES"),
    Field<DDF_ParseSoundRef, &WeaponBody::idle_sound>("IDLE SOUND"),
    Field<DDF_ParseSoundRef, &WeaponBody::engaged_sound>("ENGAGED SOUND"),
    Field<DDF_ParseSoundRef, &WeaponBody::hit_sound>("HIT SOUND"),
    Field<DDF_ParseSoundRef, &WeaponBody::start_sound>("START SOUND"),
    Field<DDF_ParseBoolean, &WeaponBody::no_thrust>("NOTHRUST"),
    Field<DDF_ParseBoolean, &WeaponBody::feedback>("FEEDBACK"),
    Field<DDF_ParseFloat, &WeaponBody::kick>("KICK"),
    Field<DDF_ParseWeaponSpecial, &WeaponBody::specials>("SPECIAL"),
    Field<DDF_ParseAngle, &WeaponBody::zoom_fov>("ZOOM FOV"),
    Field<DDF_ParseBoolean, &WeaponBody::refire_inaccurate>("REFIRE INACCURATE"),
    Field<DDF_ParseBoolean, &WeaponBody::show_clip>("SHOW CLIP"),
    Field<DDF_ParsePercent, &WeaponBody::bobbing>("BOBBING"),
    Field<DDF_ParsePercent, &WeaponBody::swaying>("SWAYING"),
    Field<DDF_ParseSoundRef, &WeaponBody::sound1>("!SOUND1"),
    Field<DDF_ParseSoundRef, &WeaponBody::sound2>("!SOUND2"),
    Field<DDF_ParseSoundRef, &WeaponBody::sound3>("!SOUND3"),
    States<DDF_ParseWeaponStates>("STATES"),
};


namespace {

void WeaponStartEntry(TypesRun& run, const char* name) { run.weapons->StartEntry(name); }

void WeaponParseField(TypesRun& run, const char* command, const char* value, int index, bool last) {
  // A flag may be written as a command of its own: SILENT_TO_MONSTERS = TRUE;
  WeaponsModule& m = *run.weapons;
  // Both spellings, SPECIAL and the flag as a command, end in the same specials word.
  m.ParseCommandOrFlag(run, kWeaponCommands, command, value, index, last, DDF_ParseWeaponSpecial, m.working.specials);
}

// Holds the checks that need the whole entry, whatever order its commands came in.
void WeaponFinishEntry(TypesRun& run) {
  WeaponsModule& m = *run.weapons;
  WeaponBody& w = m.working;
  // Zero is the default of first_state, so it means no states were read. The name comes from
  // m.current because the working record has no header.
  if (w.first_state == 0) DDF_ReportError(run, "Weapon `%s' has missing states.\n", m.current->name.c_str());

  DDF_StateResolveRange(run, w.first_state, w.last_state);

  // Zero is allowed and stays; only a negative count is replaced. With -3 the warning shows -3,
  // then the weapon uses 1 per shot.
  if (w.ammo_per_shot < 0) {
    DDF_ReportWarning(run, "Bad AMMOPERSHOT value for weapon: %d\n", w.ammo_per_shot);
    w.ammo_per_shot = 1;
  }
  // Any negative priority takes this path: -1 or -5 both end as priority 10 with dangerous set,
  // even if the entry said DANGEROUS=FALSE.
  if (w.priority < 0) {
    DDF_ReportWarning(run, "Using PRIORITY=-1 in %s is obsolete !\n", m.file_name);
    w.dangerous = 1;
    w.priority = 10;
  }
  // Comes last so that the stored record has the corrected values.
  m.StoreEntry();
}

void WeaponClearAll(TypesRun& run) {
  WeaponsModule& m = *run.weapons;
  m.registry.ClearAll();
  // Hidden entries still count, so with 9 weapons first_live becomes 9: no index is live until a
  // new weapon is added at 9.
  m.first_live = m.registry.Count();
}

}  // namespace

// Hiding instead of removing, and redefining in place, keep every index fixed. upgraded_weapon
// stores such an index, so a policy that moved entries would make it point at another weapon.
WeaponsModule::WeaponsModule(TypesRun& run, const DefinitionType& type)
    : EntryModule(run, type,
                  RegistryPolicy{"UNNAMED_WEAPON", ClearMode::kHide, Redefinition::kKeepPlace, KeyKind::kName}) {}

// The order matters: the finish and clear functions take the same parameters, so swapping them
// would still compile.
const EntryCallbacks kWeaponsCallbacks{WeaponStartEntry, WeaponParseField, WeaponFinishEntry, WeaponClearAll};

int DDF_WeaponLookup(TypesRun& run, const char* name) {
  const WeaponDef* found = run.weapons->registry.Find(name);
  // Weapons never move, so an entry's place in the list is its index.
  return found ? found->order_slot : -1;
}

int DDF_WeaponCount(TypesRun& run) { return run.weapons->registry.Count(); }

int DDF_WeaponFirstLive(TypesRun& run) { return run.weapons->first_live; }

// An index below first_live gives a hidden weapon, not nullptr, so callers wanting live ones must
// start there.
const WeaponDef* DDF_WeaponByIndex(TypesRun& run, int index) {
  const Registry<WeaponDef>& r = run.weapons->registry;
  if (index < 0 || index >= r.Count()) return nullptr;
  return &r.storage()[index];
}

// An unknown name costs a warning and reading goes on.
void DDF_ParseAmmoType(TypesRun& run, const char* value, int32_t& destination) {
  if (!SingleKeyword(run, value, kAmmoTypes, destination)) DDF_ReportWarning(run, "Unknown Ammo type '%s'\n", value);
}

// The name is looked up at once, so a weapon first defined further on is not found. A miss stores
// -1, the same as no upgrade.
void DDF_ParseUpgrade(TypesRun& run, const char* value, int32_t& destination) {
  int32_t index = DDF_WeaponLookup(run, value);
  destination = index;
  if (index < 0) DDF_ReportWarning(run, "Unknown weapon to upgrade: %s\n", value);
}

// Used both by the SPECIAL row and by WeaponParseField for flags, so its signature has to suit
// both.
void DDF_ParseWeaponSpecial(TypesRun& run, const char* value, uint32_t& destination) {
  if (!FlagKeyword(run, value, kWeaponSpecials, destination, false))
    DDF_ReportWarning(run, "DDF_WGetSpecialFlags: Unknown Special: %s", value);
}

void DDF_ParseWeaponStates(TypesRun& run, std::string_view label, const char* item, int index, bool last,
                           WeaponBody& weapon) {
  // A label of the weapon's own ends in READY.
  LoadStatesItem(run, label, item, index, last, kWeaponStarters, "READY", kWeaponActions, weapon);
}
