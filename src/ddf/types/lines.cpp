#include "ddf/types/lines.h"

#include <memory>
#include <utility>

#include "ddf/reader/read_file.h"
#include "ddf/reader/scanner.h"
#include "ddf/types/colmap.h"
#include "ddf/types/sounds.h"
#include "ddf/types/things.h"
#include "support/kiln.h"

namespace {

// Plain keyword tables (letter case ignored, nothing else).

const FlagEntry kTriggerKinds[] = {
    {"WALK", 2, 0}, {"PUSH", 3, 0}, {"SHOOT", 1, 0}, {"MANUAL", 4, 0}, {nullptr, 0, 0},
};

const FlagEntry kActivatorKinds[] = {
    {"PLAYER", 1, 0}, {"MONSTER", 2, 0}, {"OTHER", 4, 0}, {"MISSILE", 0, 0}, {nullptr, 0, 0},
};

const FlagEntry kKeyNames[] = {
    {"NONE", 0, 0},
    {"BLUE CARD", 0x1, 0},
    {"YELLOW CARD", 0x2, 0},
    {"RED CARD", 0x4, 0},
    {"BLUE SKULL", 0x10, 0},
    {"YELLOW SKULL", 0x20, 0},
    {"RED SKULL", 0x40, 0},
    {"GREEN CARD", 0x8, 0},
    {"GREEN SKULL", 0x80, 0},
    {"GOLD KEY", 0x100, 0},
    {"SILVER KEY", 0x200, 0},
    {"BRASS KEY", 0x400, 0},
    {"COPPER KEY", 0x800, 0},
    {"STEEL KEY", 0x1000, 0},
    {"WOODEN KEY", 0x2000, 0},
    {"FIRE KEY", 0x4000, 0},
    {"WATER KEY", 0x8000, 0},
    {"REQUIRES ALL", 0x10077, 0},
    {nullptr, 0, 0},
};

// Upper 16 bits: the direction bits to keep (sign-extended); lower 16 bits:
// the bits to set.
const FlagEntry kScrollDirections[] = {
    {"NONE", 0x00000000, 0}, {"UP", 0xFFFF0003, 0},   {"DOWN", 0xFFFD0001, 0},
    {"LEFT", 0xFFFF000C, 0}, {"RIGHT", 0xFFF70004, 0}, {nullptr, 0, 0},
};

// Flag keyword tables.

const FlagEntry kExtraFloorTypes[] = {
    {"THIN", 1, 0},
    {"THICK", 3, 0},
    {"LIQUID", 5, 0},
    {"SEE THROUGH", 16, 0},
    {"WATER", 32, 0},
    {"SHADE", 128, 1},  // the bit means no shade
    {"FLOODER", 64, 0},
    {"SIDE UPPER", 256, 0},
    {"SIDE LOWER", 512, 0},
    {"BOOMTEX", 1024, 0},
    {"FALL THROUGH", 4, 0},
    {"SHOOT THROUGH", 0, 0},
    {nullptr, 0, 0},
};

const FlagEntry kTeleportSpecials[] = {
    {"SAME DIR", 1, 0},    {"SAME HEIGHT", 2, 0}, {"SAME SPEED", 4, 0}, {"SAME OFFSET", 8, 0},
    {"PRESERVE", 7, 0},    {"ROTATE", 16, 0},     {nullptr, 0, 0},
};

const FlagEntry kScrollParts[] = {
    {"RIGHT UPPER", 1, 0},      {"RIGHT MIDDLE", 2, 0},    {"RIGHT LOWER", 4, 0},
    {"RIGHT", 7, 0},            {"LEFT UPPER", 16, 0},     {"LEFT MIDDLE", 32, 0},
    {"LEFT LOWER", 64, 0},      {"LEFT", 112, 0},          {"LEFT REVERSE X", 256, 0},
    {"LEFT REVERSE Y", 512, 0}, {nullptr, 0, 0},
};

const FlagEntry kLineSpecials[] = {
    {"MUST REACH", 1, 0},
    {"SWITCH SEPARATE", 2, 0},
    {nullptr, 0, 0},
};

const FlagEntry kLineEffects[] = {
    {"TRANSLUCENT", 1, 0},   {"VECTOR SCROLL", 2, 0},   {"OFFSET SCROLL", 4, 0},
    {"SCALE TEX", 16, 0},    {"SKEW TEX", 32, 0},       {"LIGHT WALL", 64, 0},
    {"UNBLOCK THINGS", 256, 0}, {"BLOCK SHOTS", 512, 0}, {"BLOCK SIGHT", 1024, 0},
    {nullptr, 0, 0},
};

const FlagEntry kSectorEffects[] = {
    {"LIGHT FLOOR", 1, 0},     {"LIGHT CEILING", 2, 0},  {"SCROLL FLOOR", 4, 0},
    {"SCROLL CEILING", 8, 0},  {"PUSH THINGS", 16, 0},   {"RESET FLOOR", 64, 0},
    {"RESET CEILING", 128, 0}, {"ALIGN FLOOR", 1024, 0}, {"ALIGN CEILING", 2048, 0},
    {"SCALE FLOOR", 256, 0},   {"SCALE CEILING", 512, 0}, {nullptr, 0, 0},
};

// Single keyword tables.

const FlagEntry kExtraFloorControls[] = {
    {"NONE", 0, 0},
    {"REMOVE", 1, 0},
    {nullptr, 0, 0},
};

const FlagEntry kSliderTypes[] = {
    {"NONE", 0, 0}, {"LEFT", 1, 0}, {"RIGHT", 2, 0}, {"CENTER", 3, 0}, {"CENTRE", 3, 0}, {nullptr, 0, 0},
};

const FlagEntry kSkyTypes[] = {
    {"NONE", 0, 0},
    {"FLAT", 1, 0},
    {"TEXTURE", 2, 0},
    {nullptr, 0, 0},
};

void DDF_LineGetTrigType(Kiln& run, const char* value, void* destination) {
  const FlagEntry* row = DDF_PlainKeyword(value, kTriggerKinds);
  if (!row) {
    DDF_ReportWarning(run, "Unknown Trigger type %s\n", value);
    return;
  }
  *static_cast<int32_t*>(destination) = static_cast<int32_t>(row->bits);
}

void DDF_LineGetActivators(Kiln& run, const char* value, void* destination) {
  const FlagEntry* row = DDF_PlainKeyword(value, kActivatorKinds);
  if (!row) {
    DDF_ReportWarning(run, "Unknown Activator type %s\n", value);
    return;
  }
  *static_cast<uint32_t*>(destination) |= row->bits;
}

// A key word with a leading "+" (kept by the scanner only inside quotes)
// also requires every listed key; once that is asked for, key words without
// "+" are ignored.
void DDF_LineGetSecurity(Kiln& run, const char* value, void* destination) {
  uint32_t* keys = static_cast<uint32_t*>(destination);
  bool require_all = value[0] == '+';
  if (require_all)
    ++value;
  else if (*keys & kKeysRequireAll)
    return;
  const FlagEntry* row = DDF_PlainKeyword(value, kKeyNames);
  if (!row) {
    DDF_ReportWarning(run, "Unknown key type %s\n", value);
    return;
  }
  *keys |= row->bits;
  if (require_all) *keys |= kKeysRequireAll;
}

void DDF_LineGetScroller(Kiln& run, const char* value, void* destination) {
  const FlagEntry* row = DDF_PlainKeyword(value, kScrollDirections);
  if (!row) {
    DDF_ReportWarning(run, "Unknown scroll direction %s\n", value);
    return;
  }
  int32_t* dir = static_cast<int32_t*>(destination);
  int32_t keep = static_cast<int32_t>(row->bits) >> 16;
  *dir = (*dir & keep) | static_cast<int32_t>(row->bits & 0xFFFF);
}

void DDF_LineGetExtraFloor(Kiln& run, const char* value, void* destination) {
  DDF_FlagKeyword(run, value, kExtraFloorTypes, static_cast<uint32_t*>(destination), "Unknown Extrafloor Type: %s",
                  true);
}

void DDF_LineGetEFControl(Kiln& run, const char* value, void* destination) {
  DDF_SingleKeyword(run, value, kExtraFloorControls, static_cast<int32_t*>(destination),
                    "Unknown CONTROL_EXTRAFLOOR tag: %s");
}

void DDF_LineGetLineEffect(Kiln& run, const char* value, void* destination) {
  DDF_FlagKeyword(run, value, kLineEffects, static_cast<uint32_t*>(destination), "Unknown line effect type: %s",
                  true);
}

void DDF_LineGetSectorEffect(Kiln& run, const char* value, void* destination) {
  DDF_FlagKeyword(run, value, kSectorEffects, static_cast<uint32_t*>(destination),
                  "Unknown sector effect type: %s", true);
}

const CommandEntry kSliderCommands[] = {
    {"TYPE", DDF_LineGetSlideType, DDF_FIELD(SliderInfo, type), nullptr},
    {"SPEED", DDF_ParseFloat, DDF_FIELD(SliderInfo, speed), nullptr},
    {"PAUSE TIME", DDF_ParseTime, DDF_FIELD(SliderInfo, pause_time), nullptr},
    {"SEE THROUGH", DDF_ParseBoolean, DDF_FIELD(SliderInfo, see_through), nullptr},
    {"DISTANCE", DDF_ParsePercent, DDF_FIELD(SliderInfo, distance), nullptr},
    {"SFX START", DDF_ParseSoundRef, DDF_FIELD(SliderInfo, sfx_start), nullptr},
    {"SFX OPEN", DDF_ParseSoundRef, DDF_FIELD(SliderInfo, sfx_open), nullptr},
    {"SFX CLOSE", DDF_ParseSoundRef, DDF_FIELD(SliderInfo, sfx_close), nullptr},
    {"SFX STOP", DDF_ParseSoundRef, DDF_FIELD(SliderInfo, sfx_stop), nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

const CommandEntry kTileSkyCommands[] = {
    {"TYPE", DDF_LineGetSkyType, DDF_FIELD(TileSkyInfo, type), nullptr},
    {"LAYER", DDF_ParseInteger, DDF_FIELD(TileSkyInfo, layer), nullptr},
    {"NUMBER", DDF_ParseInteger, DDF_FIELD(TileSkyInfo, number), nullptr},
    {"SQUISH", DDF_ParseFloat, DDF_FIELD(TileSkyInfo, squish), nullptr},
    {"OFFSET", DDF_ParseFloat, DDF_FIELD(TileSkyInfo, offset), nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

const CommandEntry kLadderCommands[] = {
    {"HEIGHT", DDF_ParseFloat, DDF_FIELD(LadderInfo, height), nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

#define LINE_FIELD(member) DDF_FIELD(LineWorking, member)

const CommandEntry kLineCommands[] = {
    {"*FLOOR", nullptr, LINE_FIELD(floor), kPlaneMoverCommands},
    {"*CEILING", nullptr, LINE_FIELD(ceiling), kPlaneMoverCommands},
    {"*ELEVATOR", nullptr, LINE_FIELD(elevator), kElevatorCommands},
    {"*SLIDER", nullptr, LINE_FIELD(slider), kSliderCommands},
    {"*TILESKY", nullptr, LINE_FIELD(tilesky), kTileSkyCommands},
    {"*LADDER", nullptr, LINE_FIELD(ladder), kLadderCommands},
    {"NEWTRIGGER", DDF_ParseInteger, LINE_FIELD(newtrigger), nullptr},
    {"ACTIVATORS", DDF_LineGetActivators, LINE_FIELD(activators), nullptr},
    {"TYPE", DDF_LineGetTrigType, LINE_FIELD(type), nullptr},
    {"KEYS", DDF_LineGetSecurity, LINE_FIELD(keys), nullptr},
    {"FAILED MESSAGE", DDF_ParseRareText, LINE_FIELD(failed_message), nullptr},
    {"COUNT", DDF_ParseInteger, LINE_FIELD(count), nullptr},
    {"SECSPECIAL", DDF_ParseInteger, LINE_FIELD(secspecial), nullptr},
    {"CRUSH", DDF_ParseBoolean, LINE_FIELD(crush), nullptr},
    {"DONUT", DDF_ParseBoolean, LINE_FIELD(donut), nullptr},
    {"DONUT IN SFX", DDF_ParseSoundRef, LINE_FIELD(donut_in_sfx), nullptr},
    {"DONUT IN SFXSTOP", DDF_ParseSoundRef, LINE_FIELD(donut_in_sfxstop), nullptr},
    {"DONUT OUT SFX", DDF_ParseSoundRef, LINE_FIELD(donut_out_sfx), nullptr},
    {"DONUT OUT SFXSTOP", DDF_ParseSoundRef, LINE_FIELD(donut_out_sfxstop), nullptr},
    {"TELEPORT", DDF_ParseBoolean, LINE_FIELD(teleport), nullptr},
    {"TELEPORT DELAY", DDF_ParseTime, LINE_FIELD(teleport_delay), nullptr},
    {"TELEIN EFFECTOBJ", DDF_ParseRareText, LINE_FIELD(telein_effectobj), nullptr},
    {"TELEOUT EFFECTOBJ", DDF_ParseRareText, LINE_FIELD(teleout_effectobj), nullptr},
    {"TELEPORT SPECIAL", DDF_LineGetTeleportSpecial, LINE_FIELD(teleport_special), nullptr},
    {"LIGHT TYPE", DDF_SectGetLighttype, LINE_FIELD(light.type), nullptr},
    {"LIGHT LEVEL", DDF_ParseInteger, LINE_FIELD(light.level), nullptr},
    {"LIGHT DARK TIME", DDF_ParseTime, LINE_FIELD(light.dark_time), nullptr},
    {"LIGHT BRIGHT TIME", DDF_ParseTime, LINE_FIELD(light.bright_time), nullptr},
    {"LIGHT CHANCE", DDF_ParsePercent, LINE_FIELD(light.chance), nullptr},
    {"LIGHT SYNC", DDF_ParseTime, LINE_FIELD(light.sync), nullptr},
    {"LIGHT STEP", DDF_ParseInteger, LINE_FIELD(light.step), nullptr},
    {"EXIT", DDF_SectGetExit, LINE_FIELD(exit), nullptr},
    {"SCROLL", DDF_LineGetScroller, LINE_FIELD(scroll_dir), nullptr},
    {"SCROLLING SPEED", DDF_ParseFloat, LINE_FIELD(scroll_speed), nullptr},
    {"SCROLL XSPEED", DDF_ParseFloat, LINE_FIELD(scroll_xspeed), nullptr},
    {"SCROLL YSPEED", DDF_ParseFloat, LINE_FIELD(scroll_yspeed), nullptr},
    {"SCROLL PARTS", DDF_LineGetScrollPart, LINE_FIELD(scroll_parts), nullptr},
    {"USE COLOURMAP", DDF_ParseColourmapRef, LINE_FIELD(use_colourmap), nullptr},
    {"GRAVITY", DDF_ParseFloat, LINE_FIELD(gravity), nullptr},
    {"FRICTION", DDF_ParseFloat, LINE_FIELD(friction), nullptr},
    {"VISCOSITY", DDF_ParseFloat, LINE_FIELD(viscosity), nullptr},
    {"DRAG", DDF_ParseFloat, LINE_FIELD(drag), nullptr},
    {"AMBIENT SOUND", DDF_ParseSoundRef, LINE_FIELD(ambient_sound), nullptr},
    {"ACTIVATE SOUND", DDF_ParseSoundRef, LINE_FIELD(activate_sound), nullptr},
    {"MUSIC", DDF_ParseInteger, LINE_FIELD(music), nullptr},
    {"AUTO", DDF_ParseBoolean, LINE_FIELD(autoline), nullptr},
    {"SINGLESIDED", DDF_ParseBoolean, LINE_FIELD(singlesided), nullptr},
    {"EXTRAFLOOR TYPE", DDF_LineGetExtraFloor, LINE_FIELD(extrafloor_type), nullptr},
    {"EXTRAFLOOR CONTROL", DDF_LineGetEFControl, LINE_FIELD(extrafloor_control), nullptr},
    {"TRANSLUCENCY", DDF_ParsePercent, LINE_FIELD(translucency), nullptr},
    {"WHEN APPEAR", DDF_ParseWhenAppear, LINE_FIELD(when_appear), nullptr},
    {"SPECIAL", DDF_LineGetSpecialFlags, LINE_FIELD(special), nullptr},
    {"RADIUS TRIGGER", DDF_LineGetRadTrig, LINE_FIELD(radius_trigger), nullptr},
    {"LINE EFFECT", DDF_LineGetLineEffect, LINE_FIELD(line_effect), nullptr},
    {"LINE PARTS", DDF_LineGetScrollPart, LINE_FIELD(line_parts), nullptr},
    {"SECTOR EFFECT", DDF_LineGetSectorEffect, LINE_FIELD(sector_effect), nullptr},
    {"!EXTRAFLOOR TRANSLUCENCY", DDF_ParsePercent, LINE_FIELD(translucency), nullptr},
    {"!SOUND", DDF_IgnoreObsolete, DDF_NO_FIELD, nullptr},
    {"!LIGHT PROBABILITY", DDF_IgnoreObsolete, DDF_NO_FIELD, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

#undef LINE_FIELD

LineBody MakeLineTemplate() {
  LineBody t;
  t.floor.speed_up = -1.0f;
  t.floor.speed_down = -1.0f;
  t.floor.other_ref = kRefHiSurroundingFloor | kRefInclude;
  t.ceiling = t.floor;
  t.ceiling.is_ceiling = 1;
  t.ceiling.other_ref = kRefCeiling;
  return t;
}

void LineStartEntry(Kiln& run, const char* name) {
  LinesModule& m = *run.lines;
  m.current = DDF_StartNumberedEntry(run, m.registry, name, "Bad linedef number in lines.ddf: %s\n");
  static_cast<LineBody&>(m.working) = DDF_LineTemplate();
  m.working.scroll_dir = 0;
  m.working.scroll_speed = 1.0f;
}

void LineParseField(Kiln& run, const char* command, const char* value, int index, bool) {
  LineWorking& w = run.lines->working;
  DDF_ParseEntryCommandOrFlag(run, kLineCommands, command, value, index, &w, DDF_LineGetSpecialFlags, &w.special,
                              "lines.ddf");
}

// SCROLL and SCROLLING SPEED become the scroll speeds on the axes whose
// direction bit is set.
void ApplyScrollDirection(LineWorking& w) {
  if (w.scroll_dir & kScrollVertical) w.scroll_yspeed = (w.scroll_dir & kScrollUp) ? w.scroll_speed : -w.scroll_speed;
  if (w.scroll_dir & kScrollHorizontal)
    w.scroll_xspeed = (w.scroll_dir & kScrollLeft) ? w.scroll_speed : -w.scroll_speed;
}

void CheckExtraFloor(Kiln& run, LineWorking& w) {
  if (w.extrafloor_type == 0) return;
  if ((w.extrafloor_type & kExtraFloorFlooder) && (w.extrafloor_type & kExtraFloorNoShade)) {
    DDF_ReportWarning(run, "FLOODER and NOSHADE tags cannot be used together.\n");
    w.extrafloor_type &= ~kExtraFloorFlooder;
  }
  if (!(w.extrafloor_type & kExtraFloorPresent)) {
    DDF_ReportWarning(run, "Extrafloor type missing THIN, THICK or LIQUID.\n");
    w.extrafloor_type = 0;
  }
}

void LineFinishEntry(Kiln& run) {
  LinesModule& m = *run.lines;
  LineWorking& w = m.working;
  w.floor.crush = w.crush;
  w.ceiling.crush = w.crush;
  ApplyScrollDirection(w);
  if (w.count == 0) w.count = -1;
  CheckExtraFloor(run, w);
  if (w.friction != kLineUnsetMarker && w.friction < 0.01f) {
    DDF_ReportWarning(run, "Friction value too low (%1.2f), it would prevent all movement.\n",
                      static_cast<double>(w.friction));
    w.friction = 0.1f;
  }
  if (w.viscosity != kLineUnsetMarker && w.viscosity > 0.99f) {
    DDF_ReportWarning(run, "Viscosity value too high (%1.2f), it would prevent all movement.\n",
                      static_cast<double>(w.viscosity));
    w.viscosity = 0.9f;
  }
  // Moved: the next entry starts the working record from the template.
  static_cast<LineBody&>(*m.current) = std::move(static_cast<LineBody&>(w));
}

void LineClearAll(Kiln& run) { run.lines->registry.ClearAll(); }

// A named effect thing, or none when no name was given.
ThingDef* ResolveEffectThing(Kiln& run, const RareText& name) {
  return name.empty() ? nullptr : DDF_ThingByName(run, name.c_str());
}

}  // namespace

LinesModule::LinesModule(Kiln& run)
    : registry(run, RegistryPolicy{nullptr, ClearMode::Drop, Redefinition::MoveToEnd, KeyKind::Number}) {}

const LineBody& DDF_LineTemplate() {
  static const LineBody kTemplate = MakeLineTemplate();
  return kTemplate;
}

void DDF_LinesInit(Kiln& run) { run.lines = std::make_unique<LinesModule>(run); }

const EntryCallbacks kLinesCallbacks{LineStartEntry, LineParseField, LineFinishEntry, LineClearAll};

void DDF_LinesCleanUp(Kiln& run) {
  run.lines->registry.ForEachLive([&](LineType* line) {
    DDF_SetCleanUpContext(run, line->number, "lines.ddf");
    line->telein_effect = ResolveEffectThing(run, line->telein_effectobj);
    line->teleout_effect = ResolveEffectThing(run, line->teleout_effectobj);
  });
  DDF_ClearEntryContext(run);
}

const LineType* DDF_LineLookup(Kiln& run, int32_t number) { return run.lines->registry.FindNumber(number); }

void DDF_LineGetTeleportSpecial(Kiln& run, const char* value, void* destination) {
  DDF_FlagKeyword(run, value, kTeleportSpecials, static_cast<uint32_t*>(destination),
                  "DDF_LineGetTeleportSpecial: Unknown Special: %s", false);
}

void DDF_LineGetScrollPart(Kiln& run, const char* value, void* destination) {
  DDF_FlagKeyword(run, value, kScrollParts, static_cast<uint32_t*>(destination),
                  "DDF_LineGetScrollPart: Unknown Part: %s", true);
}

void DDF_LineGetRadTrig(Kiln& run, const char* value, void* destination) {
  int32_t* trigger = static_cast<int32_t*>(destination);
  if (DDF_NameCompare(value, "ENABLE_TAGGED") == 0)
    *trigger = 1;
  else if (DDF_NameCompare(value, "DISABLE_TAGGED") == 0)
    *trigger = -1;
  else
    DDF_ReportWarning(run, "DDF_LineGetRadTrig: Unknown effect: %s\n", value);
}

void DDF_LineGetSlideType(Kiln& run, const char* value, void* destination) {
  DDF_SingleKeyword(run, value, kSliderTypes, static_cast<int32_t*>(destination),
                    "DDF_LineGetSlideType: Unknown slider: %s\n");
}

void DDF_LineGetSkyType(Kiln& run, const char* value, void* destination) {
  DDF_SingleKeyword(run, value, kSkyTypes, static_cast<int32_t*>(destination),
                    "DDF_LineGetSkyType: Unknown type: %s\n");
}

void DDF_LineGetSpecialFlags(Kiln& run, const char* value, void* destination) {
  DDF_FlagKeyword(run, value, kLineSpecials, static_cast<uint32_t*>(destination), "Unknown line special: %s", false);
}
