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

// Bits of ThingDef::flags (ThingFlagTable).
enum ThingFlag : uint32_t {
  MF_SPECIAL = 0x1,
  MF_SOLID = 0x2,
  MF_SHOOTABLE = 0x4,
  MF_NOSECTOR = 0x8,
  MF_NOBLOCKMAP = 0x10,
  MF_SPAWNCEILING = 0x100,
  MF_NOGRAVITY = 0x200,
  MF_DROPOFF = 0x400,
  MF_PICKUP = 0x800,
  MF_NOCLIP = 0x1000,
  MF_SLIDE = 0x2000,
  MF_FLOAT = 0x4000,
  MF_TELEPORT = 0x8000,
  MF_MISSILE = 0x10000,
  MF_DROPPED = 0x20000,
  MF_FUZZY = 0x40000,
  MF_DAMAGESMOKE = 0x80000,
  MF_CORPSE = 0x100000,
  MF_COUNTKILL = 0x400000,
  MF_COUNTITEM = 0x800000,
  MF_NODEATHMATCH = 0x2000000,
  MF_STEALTH = 0x4000000,
  MF_TOUCHY = 0x10000000,
};

// Bits of ThingDef::extended_flags (ThingExtFlagTable, EXTRA).
enum ThingExtFlag : uint32_t {
  EF_BOSSMAN = 0x1,
  EF_NORESPAWN = 0x4,
  EF_NOGRAVKILL = 0x8,
  EF_DISLOYAL = 0x10,
  EF_OWNATTACKHURTS = 0x20,
  EF_TRIGGERHAPPY = 0x100,
  EF_NEVERTARGET = 0x200,
  EF_NOGRUDGE = 0x400,
  EF_NORESURRECT = 0x1000,
  EF_BOUNCE = 0x2000,
  EF_EDGEWALKER = 0x4000,
  EF_GRAVFALL = 0x8000,
  EF_CLIMBABLE = 0x10000,
  EF_WATERWALKER = 0x20000,
  EF_MONSTER = 0x40000,
  EF_CROSSLINES = 0x80000,
  EF_NOFRICTION = 0x100000,
  EF_EXTRA = 0x200000,
  EF_USABLE = 0x800000,
  EF_BLOCKSHOTS = 0x1000000,
  EF_TUNNEL = 0x4000000,
};

enum DLightType : int32_t { DLITE_NONE = 0, DLITE_CONSTANT = 1, DLITE_LINEAR = 2, DLITE_QUADRATIC = 3 };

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
  int32_t type = DLITE_NONE;
  int32_t intensity = 32;
  int32_t colour = 0xFFFFFF;
  float height = 0.5f;
};

// The choke damage a thing takes when out of air, before any command.
DamageInfo ChokeDamageTemplate();

// Everything of a thing but its registry header. The member initialisers
// make the template of every thing (ThingDefaults).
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
const ThingBody& ThingDefaults();

extern const FlagTable ThingFlagTable;
extern const FlagTable ThingExtFlagTable;
extern const FlagTable DLightTypeTable;
extern const StarterTable<ThingBody> ThingStarterTable;
extern const ActionTable ThingActionTable;
extern const CommandTable<ThingBody> ThingCommandTable;
extern const CommandTable<HaloInfo> HaloCommandTable;
extern const CommandTable<DLightInfo> DLightCommandTable;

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
void DDF_ThingParseStates(TypesRun& run, std::string_view label, const char* item, int index, bool last, ThingBody& thing);
// Appends "__ATKMOBJ_<attack name>" and moves `object` into it.
ThingDef* DDF_ThingMakeInlineObject(TypesRun& run, const char* attack_name, ThingBody&& object);

// Value parsers of the things command table.
void DDF_MobjGetSpecial(TypesRun& run, const char* keyword, ThingBody& destination);
void DDF_ThingParseExtra(TypesRun& run, const char* value, uint32_t& destination);
void DDF_ThingParsePlayer(TypesRun& run, const char* value, int32_t& destination);
void DDF_ThingParseDLightType(TypesRun& run, const char* value, int32_t& destination);
// Action argument of DROPITEM: a thing defined earlier.
void DDF_StateParamThing(TypesRun& run, const char* argument, StateFrame& frame);
