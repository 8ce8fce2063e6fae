// lines.ddf: numbered line types (what a map line does when triggered).
// They are read and checked; nothing of them is written.
#pragma once

#include <cstdint>

#include "ddf/reader/registry.h"
#include "ddf/types/entry_module.h"
#include "ddf/types/line_sector_tables.h"
#include "ddf/types/rare_text.h"

struct EntryCallbacks;
struct TypesRun;
struct SfxRef;
struct Colourmap;
struct ThingDef;

struct SliderInfo {
  int32_t type = 0;  // SliderTypes
  float speed = 4.0f;
  int32_t pause_time = 150;  // tics
  int32_t see_through = 0;
  float distance = 0.9f;  // fraction
  const SfxRef* sfx_start = nullptr;
  const SfxRef* sfx_open = nullptr;
  const SfxRef* sfx_close = nullptr;
  const SfxRef* sfx_stop = nullptr;
};

struct TileSkyInfo {
  int32_t type = 0;  // SkyTypes
  int32_t layer = 1;
  int32_t number = 10;
  float squish = 1.2f;
  float offset = -0.9f;
};

struct LadderInfo {
  float height = 0.0f;
};

// The single-precision value nearest to pi: GRAVITY, FRICTION, VISCOSITY and
// DRAG hold it while the entry did not give them.
constexpr float kLineUnsetMarker = 3.1415927f;

// Bits of KEYS.
constexpr uint32_t kKeysRequireAll = 0x10000;

// Bits of the extra floor type that the entry-end checks look at.
constexpr uint32_t kExtraFloorPresent = 0x1;
constexpr uint32_t kExtraFloorFlooder = 0x40;
constexpr uint32_t kExtraFloorNoShade = 0x80;

// Everything of a line type but its header and the sub-records of LineParts.
struct LineCore {
  int32_t newtrigger = 0;
  int32_t type = 0;         // TriggerKinds; 0 = none
  uint32_t activators = 0;  // ActivatorKinds
  uint32_t keys = 0;        // KeyNames; kKeysRequireAll = every listed key
  int32_t count = -1;
  int32_t secspecial = -1;
  int32_t crush = 0;
  int32_t donut = 0;
  const SfxRef* donut_in_sfx = nullptr;
  const SfxRef* donut_in_sfxstop = nullptr;
  const SfxRef* donut_out_sfx = nullptr;
  const SfxRef* donut_out_sfxstop = nullptr;
  LadderInfo ladder;
  int32_t teleport = 0;
  ThingDef* telein_effect = nullptr;  // resolved by the clean-up from telein_effectobj
  RareText telein_effectobj;
  ThingDef* teleout_effect = nullptr;  // resolved by the clean-up from teleout_effectobj
  RareText teleout_effectobj;
  int32_t teleport_delay = 0;        // tics
  uint32_t teleport_special = 0;     // TeleportSpecials
  int32_t exit = 0;  // ExitTypes
  float scroll_xspeed = 0.0f;
  float scroll_yspeed = 0.0f;
  uint32_t scroll_parts = 0;  // ScrollParts
  RareText failed_message;
  const Colourmap* use_colourmap = nullptr;
  float gravity = kLineUnsetMarker;
  float friction = kLineUnsetMarker;
  float viscosity = kLineUnsetMarker;
  float drag = kLineUnsetMarker;
  const SfxRef* ambient_sound = nullptr;
  const SfxRef* activate_sound = nullptr;
  int32_t music = 0;
  int32_t autoline = 0;
  int32_t singlesided = 0;
  uint32_t extrafloor_type = 0;     // ExtraFloorTypes
  int32_t extrafloor_control = 0;   // ExtraFloorControls
  float translucency = 1.0f;
  uint32_t when_appear = 0xFFFF;
  uint32_t special = 0;      // LineSpecials
  int32_t radius_trigger = 0;  // 1 enable tagged, -1 disable tagged
  uint32_t line_effect = 0;  // LineEffects
  uint32_t line_parts = 0;   // ScrollParts
  uint32_t sector_effect = 0;  // SectorEffects
};

// What the commands fill: the whole record. Its sub-records are the ones
// that most line types leave as the template gave them.
struct LineBody : LineCore, MovingParts {
  SliderInfo slider;
  TileSkyInfo tilesky;
};

// The template every line type starts from.
const LineBody& LineTemplate();

// A stored line type: its sub-records are the template's or copies in the
// module's stores (PartStore), found through the pointers.
struct LineType : DefHeader, LineCore, MovingPartRefs {
  LineType() : MovingPartRefs(LineTemplate()) {}
  const SliderInfo* slider = &LineTemplate().slider;
  const TileSkyInfo* tilesky = &LineTemplate().tilesky;
};

// What the reader works with while an entry is read: the record the commands
// fill, and the SCROLL and SCROLLING SPEED values that entry end turns into
// the scroll speeds.
struct LineWorking : LineBody {
  int32_t scroll_dir = 0;  // bits: 1 vertical, 2 upwards, 4 horizontal, 8 leftwards
  float scroll_speed = 1.0f;
};

// Direction bits set by SCROLL.
constexpr int32_t kScrollVertical = 1;
constexpr int32_t kScrollUp = 2;
constexpr int32_t kScrollHorizontal = 4;
constexpr int32_t kScrollLeft = 8;

// Keyed by number; #CLEARALL empties the list. Entry end keeps the
// sub-records that differ from the template in the stores.
struct LinesModule : EntryModule<LineType, LineWorking> {
  LinesModule(TypesRun& run, const DefinitionType& type);

  MovingPartStores parts;
  PartStore<SliderInfo> sliders;
  PartStore<TileSkyInfo> tileskies;
};

// How the reader hands over the entries of lines.ddf.
extern const EntryCallbacks kLinesCallbacks;
// Resolves the teleport effect things of every line type.
void DDF_LinesCleanUp(TypesRun& run);

// The line type with that number, or nullptr.
const LineType* DDF_LineLookup(TypesRun& run, int32_t number);

// Value parsers with names of their own.
void DDF_ParseTeleportSpecial(TypesRun& run, const char* value, uint32_t& destination);
void DDF_ParseScrollPart(TypesRun& run, const char* value, uint32_t& destination);
void DDF_ParseRadiusTrigger(TypesRun& run, const char* value, int32_t& destination);
void DDF_ParseSliderType(TypesRun& run, const char* value, int32_t& destination);
void DDF_ParseSkyType(TypesRun& run, const char* value, int32_t& destination);
void DDF_ParseLineSpecial(TypesRun& run, const char* value, uint32_t& destination);
