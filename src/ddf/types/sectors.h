// sectors.ddf: numbered sector types (how a map sector of that number
// behaves). They are read and checked; nothing of them is written.
#pragma once

#include <cstdint>

#include "ddf/reader/registry.h"
#include "ddf/types/entry_module.h"
#include "ddf/types/attacks.h"
#include "ddf/types/line_sector_tables.h"

struct EntryCallbacks;
struct TypesRun;
struct SfxRef;
struct Colourmap;

// Everything of a sector type but its header and the sub-records of
// SectorParts.
struct SectorCore {
  int32_t secret = 0;
  float gravity = 8.0f;
  float friction = 0.9063f;
  float viscosity = 0.0f;
  float drag = 0.99f;
  int32_t crush = 0;  // unlike a line type's, never copied into the movers
  DamageInfo damage;
  uint32_t special = 0;  // SectorSpecials
  int32_t exit = 0;      // ExitTypes
  const Colourmap* use_colourmap = nullptr;
  const SfxRef* ambient_sound = nullptr;
  uint32_t when_appear = 0xFFFF;
  int32_t crush_time = 4;  // tics
  float crush_damage = 10.0f;
  float push_speed = 0.0f;
  float push_zspeed = 0.0f;
  uint32_t push_angle = 0;
};

// What the commands fill: the whole record.
struct SectorBody : SectorCore, MovingParts {};

// The template every sector type starts from.
const SectorBody& SectorTemplate();

// A stored sector type: its sub-records are the template's or copies in the
// module's stores (PartStore), found through the pointers.
struct SectorType : DefHeader, SectorCore, MovingPartRefs {
  SectorType() : MovingPartRefs(SectorTemplate()) {}
};

// Keyed by number; #CLEARALL empties the list. Entry end keeps the
// sub-records that differ from the template in the stores.
struct SectorsModule : EntryModule<SectorType, SectorBody> {
  SectorsModule(TypesRun& run, const DefinitionType& type);

  MovingPartStores parts;
};

// How the reader hands over the entries of sectors.ddf.
extern const EntryCallbacks kSectorsCallbacks;

// The sector type with that number, or nullptr.
const SectorType* DDF_SectorLookup(TypesRun& run, int32_t number);

// Value parser of SPECIAL (uint32_t).
void DDF_ParseSectorSpecial(TypesRun& run, const char* value, uint32_t& destination);
