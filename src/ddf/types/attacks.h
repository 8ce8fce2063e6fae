// attacks.ddf: the attacks that things and weapons name, the damage record
// they share, and the lookup of an attack by name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ddf/reader/commands.h"
#include "ddf/reader/registry.h"
#include "ddf/types/entry_module.h"
#include "ddf/types/rare_text.h"

struct EntryCallbacks;
struct TypesRun;
struct SfxRef;
struct ThingBody;
struct ThingDef;

// A reference to a state by label, e.g. DEATH:3 (label DEATH, offset 2).
// Stored as read; nothing resolves it later.
struct StateRef {
  RareText label;
  int32_t offset = 0;  // counted from 0
};

// Damage of an attack, and of a thing's explosion and choking.
struct DamageInfo {
  float value = 0.0f;
  float maximum = -1.0f;  // -1: not given
  float error = -1.0f;    // -1: not given
  int32_t delay = 0;      // tics
  StateRef pain_state;
  StateRef death_state;
  StateRef overkill_state;
  int32_t no_armour = 0;  // no command sets it; it keeps the template's value
};

// Attack types: the index in this order is the stored value.
enum AttackType : int32_t {
  kAttackProjectile = 0,
  kAttackSpawner,
  kAttackTripleSpawner,
  kAttackFixedSpreader,
  kAttackRandomSpreader,
  kAttackShot,
  kAttackTracker,
  kAttackCloseCombat,
  kAttackShootToSpot,
  kAttackSkullFly,
  kAttackSmartProjectile,
  kAttackSpray,
  kAttackTypeCount
};

// Attack special bits.
enum AttackSpecial : uint32_t {
  kAttackTraceSmoke = 0x1,
  kAttackKillFailedSpawn = 0x2,
  kAttackPrestepSpawn = 0x4,
  kAttackSpawnTelefrags = 0x8,
  kAttackNeedSight = 0x10,
  kAttackFaceTarget = 0x20,
  kAttackPlayer = 0x40,
  kAttackForceAim = 0x80,
  kAttackAngledSpawn = 0x100,
  kAttackNoTriggerLines = 0x200,
};

// The body of an attack: everything but the registry header.
struct AttackBody {
  int32_t attack_type = kAttackProjectile;
  uint32_t specials = 0;
  const SfxRef* attempt_sound = nullptr;
  const SfxRef* engaged_sound = nullptr;
  float accuracy_slope = 0.0f;
  uint32_t accuracy_angle = 0;
  float x_offset = 0.0f;
  float y_offset = 0.0f;
  uint32_t angle_offset = 0;
  float slope_offset = 0.0f;
  float assault_speed = 0.0f;
  float attack_height = 0.0f;
  float range = 0.0f;
  int32_t shot_count = 0;
  int32_t too_close_range = 0;
  DamageInfo damage;
  uint32_t attack_class = 0;      // bit n = letter A+n; a default is given at entry end
  int32_t spawn_object_state = 0;  // set by the attacks clean-up
  RareText spawn_object_state_text;     // empty: none
  float no_trace_chance = 0.0f;
  float keep_firing_chance = 0.0f;
  ThingDef* inline_object = nullptr;  // set at entry end
  ThingDef* spawned_object = nullptr;  // set by the attacks clean-up
  RareText spawned_object_name;       // empty: none
  ThingDef* puff = nullptr;            // set by the attacks clean-up
  RareText puff_name;                 // empty: none
};

struct AttackDef : DefHeader, AttackBody {};

struct AttacksModule : EntryModule<AttackDef, AttackBody> {
  AttacksModule(TypesRun& run, const DefinitionType& type);
  ~AttacksModule();

  // The two obsolete damage commands; -1 at the start of every entry.
  float damage_range = -1.0f;
  float damage_multi = -1.0f;
  // The inline object of the entry being read: things commands in an attack
  // entry build a thing of its own (attack_inline.h).
  std::unique_ptr<ThingBody> inline_object;
  bool inline_has_object = false;
};

// The damage sub-table (VAL, MAX, ERROR, DELAY and the three state
// references); things use it for their explosion and choke damage.
extern const CommandTable<DamageInfo> kDamageCommands;
// The commands of an attack entry; the destinations are fields of the
// AttacksModule.
extern const CommandTable<AttacksModule> kAttackCommands;

// How the reader hands over the entries of attacks.ddf.
extern const EntryCallbacks kAttacksCallbacks;
// Resolves puffs, spawned objects and spawn object states (attack_inline.cpp).
void DDF_AttackCleanUp(TypesRun& run);

// The live attack of that name, or nullptr after a warning; empty names are fatal.
AttackDef* DDF_AttackLookup(TypesRun& run, const char* name);
// Value parser: the attack of that name (nullptr after the warning).
void DDF_ParseAttackRef(TypesRun& run, const char* value, AttackDef*& destination);

// Value parsers of the ATTACKTYPE and ATTACK SPECIAL commands and of the
// damage state references.
void DDF_ParseAttackType(TypesRun& run, const char* value, int32_t& destination);
void DDF_ParseAttackSpecial(TypesRun& run, const char* value, uint32_t& destination);
void DDF_ParseStateRef(TypesRun& run, const char* value, StateRef& destination);
