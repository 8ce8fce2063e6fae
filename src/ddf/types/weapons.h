// weapons.ddf: player weapons with their ammunition, attacks, sounds and
// state sequences. A weapon's number in the generated script is its index
// in the weapons registry: weapons never move (a redefinition keeps its
// place), so the index is the entry's position from the start of the list.
#pragma once

#include <cstdint>

#include "ddf/reader/commands.h"
#include "ddf/reader/registry.h"
#include "ddf/states/states.h"
#include "ddf/types/entry_module.h"

struct EntryCallbacks;
struct TypesRun;
struct AttackDef;
struct SfxRef;

// Everything an entry's commands set; the header (name, number) stays with
// the registry entry when the working record is stored.
struct WeaponBody {
  AttackDef* attack = nullptr;
  int32_t ammo_type = -1;  // kAmmoTypes value, -1 = NOAMMO
  int32_t ammo_per_shot = 0;
  int32_t clip_size = 1;
  int32_t automatic = 0;
  float kick = 0.0f;

  AttackDef* second_attack = nullptr;
  int32_t second_ammo_type = -1;
  int32_t second_ammo_per_shot = 0;
  int32_t second_clip_size = 1;
  int32_t second_automatic = 0;

  int32_t first_state = 0;
  int32_t last_state = 0;

  int32_t up_state = 0;
  int32_t down_state = 0;
  int32_t ready_state = 0;
  int32_t attack_state = 0;
  int32_t reload_state = 0;
  int32_t flash_state = 0;
  int32_t second_attack_state = 0;
  int32_t second_reload_state = 0;
  int32_t second_flash_state = 0;
  int32_t crosshair_state = 0;
  int32_t zoom_state = 0;

  int32_t free = 0;
  int32_t feedback = 0;
  int32_t upgraded_weapon = -1;  // weapons registry index, -1 = none
  int32_t priority = 0;
  int32_t dangerous = 0;

  AttackDef* eject_attack = nullptr;
  const SfxRef* idle_sound = nullptr;
  const SfxRef* engaged_sound = nullptr;
  const SfxRef* hit_sound = nullptr;
  const SfxRef* start_sound = nullptr;
  const SfxRef* sound1 = nullptr;  // obsolete commands, still stored
  const SfxRef* sound2 = nullptr;
  const SfxRef* sound3 = nullptr;

  int32_t no_thrust = 0;
  int32_t bind_key = -1;
  uint32_t specials = 0;  // kWeaponSpecials bits
  uint32_t zoom_fov = 0;  // binary angle
  int32_t refire_inaccurate = 0;
  int32_t show_clip = 0;
  float bobbing = 1.0f;
  float swaying = 1.0f;
};

struct WeaponDef : DefHeader, WeaponBody {};

// Weapon special bits.
constexpr uint32_t kWeaponSilentToMonsters = 0x1;

// Ammunition types: NOAMMO -1, BULLETS 0 .. GAS 7 (also used by benefits).
// The bits hold the value as a two's-complement 32-bit pattern.
extern const FlagTable kAmmoTypes;
extern const FlagTable kWeaponSpecials;
extern const StarterTable<WeaponBody> kWeaponStarters;
extern const ActionTable kWeaponActions;
extern const CommandTable<WeaponBody> kWeaponCommands;

struct WeaponsModule : EntryModule<WeaponDef, WeaponBody> {
  WeaponsModule(TypesRun& run, const DefinitionType& type);

  int32_t first_live = 0;  // index of the first entry not hidden by #CLEARALL
};

// How the reader hands over the entries of weapons.ddf.
extern const EntryCallbacks kWeaponsCallbacks;

// The registry index of the first live weapon of that name, or -1.
int DDF_WeaponLookup(TypesRun& run, const char* name);

// Walking the weapons for the writers: indexes run from 0 to
// DDF_WeaponCount - 1 (hidden entries included); the live ones are those from
// DDF_WeaponFirstLive on.
int DDF_WeaponCount(TypesRun& run);
int DDF_WeaponFirstLive(TypesRun& run);
// The weapon at that registry index, or nullptr outside 0 .. count - 1.
const WeaponDef* DDF_WeaponByIndex(TypesRun& run, int index);

// Value parsers of AMMOTYPE / SEC AMMOTYPE (int32_t), UPGRADES (int32_t) and
// SPECIAL (uint32_t specials).
void DDF_ParseAmmoType(TypesRun& run, const char* value, int32_t& destination);
void DDF_ParseUpgrade(TypesRun& run, const char* value, int32_t& destination);
void DDF_ParseWeaponSpecial(TypesRun& run, const char* value, uint32_t& destination);

// One item of a STATES(label) command of a weapon.
void DDF_ParseWeaponStates(TypesRun& run, std::string_view label, const char* item, int index, bool last,
                           WeaponBody& weapon);
