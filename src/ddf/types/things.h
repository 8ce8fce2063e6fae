// things.ddf: every kind of map object (monsters, pickups, decorations,
// projectiles, player bodies) and the inline objects that attack entries
// build. The records are written as target classes by the things writer.
#pragma once

#include <cstdint>
#include <string>

#include "ddf/reader/commands.h"
#include "ddf/reader/name_index.h"
#include "ddf/reader/registry.h"
#include "ddf/states/states.h"
#include "ddf/types/attacks.h"
#include "ddf/types/benefits.h"
#include "ddf/types/entry_module.h"

struct EntryCallbacks;
struct TypesRun;
struct SfxRef;
struct Colourmap;
struct AttackDef;
struct ThingDef;

// Bits of ThingDef::flags (kThingFlags).
enum ThingFlag : uint32_t {
  kThingSpecial = 0x1,
  kThingSolid = 0x2,
  kThingShootable = 0x4,
  kThingNoSector = 0x8,
  kThingNoBlockmap = 0x10,
  kThingSpawnCeiling = 0x100,
  kThingNoGravity = 0x200,
  kThingDropOff = 0x400,
  kThingPickup = 0x800,
  kThingNoClip = 0x1000,
  kThingSlide = 0x2000,
  kThingFloat = 0x4000,
  kThingTeleport = 0x8000,
  kThingMissile = 0x10000,
  kThingDropped = 0x20000,
  kThingFuzzy = 0x40000,
  kThingDamageSmoke = 0x80000,
  kThingCorpse = 0x100000,
  kThingCountKill = 0x400000,
  kThingCountItem = 0x800000,
  kThingNoDeathmatch = 0x2000000,
  kThingStealth = 0x4000000,
  kThingTouchy = 0x10000000,
};

// Bits of ThingDef::extended_flags (kThingExtFlags, EXTRA).
enum ThingExtFlag : uint32_t {
  kThingExtBossMan = 0x1,
  kThingExtNoRespawn = 0x4,
  kThingExtNoGravKill = 0x8,
  kThingExtDisloyal = 0x10,
  kThingExtOwnAttackHurts = 0x20,
  kThingExtTriggerHappy = 0x100,
  kThingExtNeverTarget = 0x200,
  kThingExtNoGrudge = 0x400,
  kThingExtNoResurrect = 0x1000,
  kThingExtBounce = 0x2000,
  kThingExtEdgeWalker = 0x4000,
  kThingExtGravFall = 0x8000,
  kThingExtClimbable = 0x10000,
  kThingExtWaterWalker = 0x20000,
  kThingExtMonster = 0x40000,
  kThingExtCrossLines = 0x80000,
  kThingExtNoFriction = 0x100000,
  kThingExtExtra = 0x200000,
  kThingExtUsable = 0x800000,
  kThingExtBlockShots = 0x1000000,
  kThingExtTunnel = 0x4000000,
};

enum DLightType : int32_t { kDLightNone = 0, kDLightConstant = 1, kDLightLinear = 2, kDLightQuadratic = 3 };

// HALO.<field>
struct HaloInfo {
  float height = -1.0f;
  float size = 32.0f;
  float minsize = -1.0f;
  float maxsize = -1.0f;
  float translucency = 0.5f;
  int32_t colour = 0xFFFFFF;
  char graphic[10] = {};
};

// DLIGHT.<field>
struct DLightInfo {
  int32_t type = kDLightNone;
  int32_t intensity = 32;
  int32_t colour = 0xFFFFFF;
  float height = 0.5f;
};

// The choke damage a thing takes when out of air, before any command.
DamageInfo ChokeDamageTemplate();

// Everything of a thing but its registry header. The member initialisers
// make the template of every thing (ThingTemplate).
struct ThingBody {
  int32_t first_state = 0;
  int32_t last_state = 0;

  int32_t spawn_state = 0;
  int32_t idle_state = 0;
  int32_t chase_state = 0;
  int32_t pain_state = 0;
  int32_t missile_state = 0;
  int32_t melee_state = 0;
  int32_t death_state = 0;
  int32_t overkill_state = 0;
  int32_t respawn_state = 0;
  int32_t resurrect_state = 0;
  int32_t meander_state = 0;
  int32_t bounce_state = 0;
  int32_t touch_state = 0;
  int32_t jump_state = 0;
  int32_t gib_state = 0;

  int32_t reactiontime = 0;    // tics
  float painchance = 0.0f;     // fraction
  float spawnhealth = 1000.0f;
  float speed = 0.0f;
  float float_speed = 2.0f;
  float radius = 0.0f;
  float height = 0.0f;
  float step_size = 24.0f;
  float mass = 100.0f;

  uint32_t flags = 0;           // ThingFlag
  uint32_t extended_flags = 0;  // ThingExtFlag

  DamageInfo explode_damage;

  BenefitList lose_benefits;
  BenefitList pickup_benefits;
  RareText pickup_message;  // empty: none
  BenefitList initial_benefits;

  int32_t castorder = 0;
  int32_t respawntime = 1050;   // tics
  float translucency = 1.0f;    // fraction
  float minatkchance = 0.0f;    // fraction
  const Colourmap* palremap = nullptr;

  int32_t jump_delay = 35;      // tics
  float jumpheight = 0.0f;
  float crouchheight = 0.0f;
  float viewheight = 0.75f;     // fraction
  float shotheight = 0.64f;     // fraction
  float maxfall = 0.0f;
  float fast = 1.0f;
  float sprite_aspect = 1.0f;   // times sprite_scale after the clean-up
  float sprite_scale = 1.0f;
  float bounce_speed = 0.5f;
  float bounce_up = 0.5f;
  float sight_slope = 16.0f;    // tangent
  uint32_t sight_angle = 0x40000000;  // binary angle (90 degrees)
  float ride_friction = 0.7f;
  float shadow_trans = 0.5f;    // fraction

  const SfxRef* seesound = nullptr;
  const SfxRef* attacksound = nullptr;
  const SfxRef* painsound = nullptr;
  const SfxRef* deathsound = nullptr;
  const SfxRef* overkill_sound = nullptr;
  const SfxRef* activesound = nullptr;
  const SfxRef* walksound = nullptr;
  const SfxRef* jump_sound = nullptr;
  const SfxRef* noway_sound = nullptr;
  const SfxRef* oof_sound = nullptr;
  const SfxRef* gasp_sound = nullptr;

  int32_t fuse = 0;             // tics
  uint32_t side = 0;            // bit set
  int32_t playernum = 0;
  int32_t lung_capacity = 700;  // tics
  int32_t gasp_start = 70;      // tics

  DamageInfo choke_damage = ChokeDamageTemplate();

  float bobbing = 1.0f;         // fraction
  uint32_t immunity = 0;        // bit set

  AttackDef* closecombat = nullptr;
  AttackDef* rangeattack = nullptr;
  AttackDef* spareattack = nullptr;

  HaloInfo halo;
  DLightInfo dlight;

  // Things named by text, resolved by the clean-up (empty name: none given).
  const ThingDef* dropitem = nullptr;
  RareText dropitem_ref;
  const ThingDef* blood = nullptr;
  RareText blood_ref;
  const ThingDef* respawneffect = nullptr;
  RareText respawneffect_ref;
  const ThingDef* spitspot = nullptr;
  RareText spitspot_ref;
};

struct ThingDef : DefHeader, ThingBody {};

// The template every thing and every inline attack object starts from.
const ThingBody& ThingTemplate();

extern const FlagTable kThingFlags;
extern const FlagTable kThingExtFlags;
extern const FlagTable kDLightTypes;
extern const StarterTable<ThingBody> kThingStarters;
extern const ActionTable kThingActions;
extern const CommandTable<ThingBody> kThingCommands;
extern const CommandTable<HaloInfo> kHaloCommands;
extern const CommandTable<DLightInfo> kDLightCommands;

struct ThingsModule : EntryModule<ThingDef, ThingBody> {
  ThingsModule(TypesRun& run, const DefinitionType& type);

  // The name of the entry or inline object being made, in one string reused
  // for every entry (most names are too long for a string's own buffer).
  std::string name_buffer;
};

// How the reader hands over the entries of things.ddf.
extern const EntryCallbacks kThingsCallbacks;
void DDF_ThingCleanUp(TypesRun& run);

// The newest live thing of that name; names beginning with an underscore are
// also found among the hidden entries. Fatal when none.
ThingDef* DDF_ThingByName(TypesRun& run, const char* name);

// The commands of one thing entry, written into the working record.
void DDF_ThingParseField(TypesRun& run, const char* command, const char* value, int index, bool last);
// A thing command of an attack entry, written into that attack's inline
// object, without the unknown-command warning (attack entries warn
// themselves): true when the things commands knew the command.
bool ThingParseInlineField(TypesRun& run, ThingBody& object, const char* command, const char* value, int index,
                           bool last);
// One item of a STATES(label) command of a thing (or an attack's inline object).
void DDF_ParseThingStates(TypesRun& run, std::string_view label, const char* item, int index, bool last,
                          ThingBody& thing);
// Appends "__ATKMOBJ_<attack name>" and moves `object` into it.
ThingDef* DDF_ThingMakeInlineObject(TypesRun& run, const char* attack_name, ThingBody&& object);

// Value parsers of the things command table.
void DDF_ParseThingSpecial(TypesRun& run, const char* keyword, ThingBody& destination);
void DDF_ParseThingExtra(TypesRun& run, const char* value, uint32_t& destination);
void DDF_ParsePlayer(TypesRun& run, const char* value, int32_t& destination);
void DDF_ParseDLightType(TypesRun& run, const char* value, int32_t& destination);
// Action argument of DROPITEM: a thing defined earlier.
void DDF_ParseThingArgument(TypesRun& run, const char* argument, StateFrame& frame);
