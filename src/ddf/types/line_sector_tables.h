// What lines.ddf and sectors.ddf share: the moving-plane and elevator
// sub-records with their sub-tables, the movement, reference point, light and
// exit keyword tables, the three kinds of keyword lookup, and the numbered
// entry life cycle of both types.
#pragma once

#include <cstdint>

#include "ddf/reader/commands.h"
#include "ddf/reader/registry.h"
#include "support/report.h"

struct Kiln;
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

// Reference point values that the templates use.
constexpr int32_t kRefCeiling = 0x101;
constexpr int32_t kRefHiSurroundingFloor = 0x202;
constexpr int32_t kRefInclude = 0x800;

extern const CommandEntry kPlaneMoverCommands[];
extern const CommandEntry kElevatorCommands[];

extern const FlagEntry kMovementTypes[];
extern const FlagEntry kReferencePoints[];
extern const FlagEntry kLightTypes[];
extern const FlagEntry kExitTypes[];

// The three kinds of keyword lookup in these tables.
//
// Plain: the row whose keyword equals `value` ignoring letter case only, or
// nullptr.
const FlagEntry* DDF_PlainKeyword(const char* value, const FlagEntry* table);
// Single: a flag keyword without prefixes; the row's value replaces the field.
// Unknown: `warning` (one %s, the value) and the field is kept.
void DDF_SingleKeyword(Kiln& run, const char* value, const FlagEntry* table, int32_t* field, const char* warning);
// Flag: a flag keyword with the ENABLE_/NO_/NOT_/DISABLE_ prefixes; set ORs
// the row's bits in, clear removes them. With `none_clears` the value NONE
// empties the field first and nothing is looked up.
void DDF_FlagKeyword(Kiln& run, const char* value, const FlagEntry* table, uint32_t* field, const char* warning,
                     bool none_clears);

// Value parsers of the shared tables (int32_t destinations).
void DDF_SectGetMType(Kiln& run, const char* value, void* destination);
void DDF_SectGetDestRef(Kiln& run, const char* value, void* destination);
void DDF_SectGetLighttype(Kiln& run, const char* value, void* destination);
void DDF_SectGetExit(Kiln& run, const char* value, void* destination);

// The number of a numbered entry: the leading decimal integer of the name
// (white space and a sign allowed before it), 0 when there are no digits.
int32_t DDF_ReadEntryNumber(const char* name);

// Starts a numbered entry: fatal `bad_number` (one %s, the name) unless the
// number is above 0; finds the entry of that number and moves it to the end,
// or appends a new one.
template <class Def>
Def* DDF_StartNumberedEntry(Kiln& run, Registry<Def>& registry, const char* name, const char* bad_number) {
  int32_t number = DDF_ReadEntryNumber(name);
  if (number <= 0) DDF_ReportError(run, bad_number, name);
  Def* entry = registry.StartEntry(nullptr, number);
  entry->name.clear();
  entry->number = number;
  return entry;
}

// One command of a line or sector entry. A command that no row knows, given
// the value TRUE as its first item, names a special flag (MUST_REACH = TRUE;)
// and goes to `special_parser` with `special_field`; any other unknown
// command gives `unknown_command` (one %s, the command).
void DDF_LineSectorField(Kiln& run, const CommandEntry* table, void* record, const char* command, const char* value,
                         int index, ValueParser special_parser, void* special_field, const char* unknown_command);
