// What lines.ddf and sectors.ddf share: the moving-plane and elevator
// sub-records with their sub-tables, the movement, reference point, light and
// exit keyword tables, and the plain keyword lookup.
#pragma once

#include <cstdint>

#include "ddf/reader/commands.h"
#include "ddf/types/entry_module.h"
#include "ddf/types/shared_parts.h"

struct TypesRun;
struct SfxRef;

// A moving floor or ceiling. The defaults of a line type and of a sector type
// differ; each type's template sets them.
struct PlaneMover {
  int32_t type = 0;        // MovementTypes; 0 = no movement
  int32_t is_ceiling = 0;  // set by no command
  int32_t crush = 0;       // a line type copies its CRUSH here at entry end
  float speed_up = 0.0f;
  float speed_down = 0.0f;
  int32_t dest_ref = 0;  // ReferencePoints
  float dest_offset = 0.0f;
  int32_t other_ref = 0;  // ReferencePoints
  float other_offset = 0.0f;
  char texture[10] = {};
  int32_t pause_time = 0;  // tics
  int32_t wait_time = 0;   // tics
  const SfxRef* sfx_start = nullptr;
  const SfxRef* sfx_up = nullptr;
  const SfxRef* sfx_down = nullptr;
  const SfxRef* sfx_stop = nullptr;
  uint32_t scroll_angle = 0;
  float scroll_speed = 0.0f;
};

struct ElevatorMover {
  int32_t type = 0;  // MovementTypes
  float speed_up = -1.0f;
  float speed_down = -1.0f;
  int32_t pause_time = 0;  // tics
  int32_t wait_time = 0;   // tics
  const SfxRef* sfx_start = nullptr;
  const SfxRef* sfx_up = nullptr;
  const SfxRef* sfx_down = nullptr;
  const SfxRef* sfx_stop = nullptr;
};

// A light effect that a line type starts in its tagged sectors, or that a
// sector type has.
struct LightInfo {
  int32_t type = 0;  // LightTypes
  int32_t level = 64;
  float chance = 0.5f;     // fraction
  int32_t dark_time = 0;   // tics
  int32_t bright_time = 0; // tics
  int32_t sync = 0;        // tics
  int32_t step = 8;
};

// The sub-records that line and sector types both have and that most of
// their entries leave as the template gave them.
struct MovingParts {
  PlaneMover floor;
  PlaneMover ceiling;
  ElevatorMover elevator;
  LightInfo light;
};

// The MovingParts of a stored line or sector type: the template's, or
// copies in MovingPartStores where the entry's differ.
struct MovingPartRefs {
  explicit MovingPartRefs(const MovingParts& shared)
      : floor(&shared.floor), ceiling(&shared.ceiling), elevator(&shared.elevator), light(&shared.light) {}
  const PlaneMover* floor;
  const PlaneMover* ceiling;
  const ElevatorMover* elevator;
  const LightInfo* light;
};

struct MovingPartStores {
  PartStore<PlaneMover> movers;
  PartStore<ElevatorMover> elevators;
  PartStore<LightInfo> lights;

  // Points `refs` at `value`'s sub-records, shared with `shared` where equal.
  void Keep(const MovingParts& value, const MovingParts& shared, MovingPartRefs& refs) {
    refs.floor = movers.Keep(value.floor, shared.floor);
    refs.ceiling = movers.Keep(value.ceiling, shared.ceiling);
    refs.elevator = elevators.Keep(value.elevator, shared.elevator);
    refs.light = lights.Keep(value.light, shared.light);
  }
};

// Reference point values that the templates use.
constexpr int32_t kRefCeiling = 0x101;
constexpr int32_t kRefHiSurroundingFloor = 0x202;
constexpr int32_t kRefInclude = 0x800;

extern const CommandTable<PlaneMover> kPlaneMoverCommands;
extern const CommandTable<ElevatorMover> kElevatorCommands;

extern const FlagTable kMovementTypes;
extern const FlagTable kReferencePoints;
extern const FlagTable kLightTypes;
extern const FlagTable kExitTypes;

// The plain keyword lookup of these tables (the single and flag lookups are
// those of entry_module.h): the row whose keyword equals `value` ignoring
// letter case only, or nullptr.
const FlagEntry* PlainKeyword(const char* value, const FlagTable& table);

// Value parsers of the shared tables.
void DDF_ParseMoverType(TypesRun& run, const char* value, int32_t& destination);
void DDF_ParseReferencePoint(TypesRun& run, const char* value, int32_t& destination);
void DDF_ParseLightType(TypesRun& run, const char* value, int32_t& destination);
void DDF_ParseExitType(TypesRun& run, const char* value, int32_t& destination);
