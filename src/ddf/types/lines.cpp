/*
 * Reads the numbered line types of lines.ddf and links them to the things they name as teleport
 * effects. Commands fill one working record that starts as a copy of a shared template. The entry
 * end settles the fields that depend on each other, moves the core into the stored LineType, and
 * keeps the movers, light, slider and sky as pointers that share the template's part where nothing
 * differs. Thing names stay text until DDF_LinesCleanUp looks them up, so the things must be
 * defined by then.
 */
#include "ddf/types/lines.h"

#include <utility>

#include "ddf/reader/read_file.h"
#include "ddf/reader/scanner.h"
#include "ddf/types/colmap.h"
#include "ddf/types/keys.h"
#include "ddf/types/sounds.h"
#include "ddf/types/things.h"
#include "ddf/types/types_run.h"

namespace {

// Plain keyword tables (letter case ignored, nothing else).

const FlagTable kTriggerKinds = {
    {"WALK", 2, 0}, {"PUSH", 3, 0}, {"SHOOT", 1, 0}, {"MANUAL", 4, 0},
};

// MISSILE is a known word without a bit: it passes without a warning and adds nothing to the set.
const FlagTable kActivatorKinds = {
    {"PLAYER", 1, 0}, {"MONSTER", 2, 0}, {"OTHER", 4, 0}, {"MISSILE", 0, 0},
};

// Upper 16 bits: the direction bits to keep (sign-extended); lower 16 bits:
// the bits to set.
const FlagTable kScrollDirections = {
    {"NONE", 0x00000000, 0}, {"UP", 0xFFFF0003, 0},   {"DOWN", 0xFFFD0001, 0},
    {"LEFT", 0xFFFF000C, 0}, {"RIGHT", 0xFFF70004, 0},
};

// Flag keyword tables.

const FlagTable kExtraFloorTypes = {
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
};

// PRESERVE is SAME DIR, SAME HEIGHT and SAME SPEED together (1 + 2 + 4 = 7); it does not include
// SAME OFFSET.
const FlagTable kTeleportSpecials = {
    {"SAME DIR", 1, 0},    {"SAME HEIGHT", 2, 0}, {"SAME SPEED", 4, 0}, {"SAME OFFSET", 8, 0},
    {"PRESERVE", 7, 0},    {"ROTATE", 16, 0},
};

// RIGHT and LEFT stand for their three parts: 1 + 2 + 4 = 7 and 16 + 32 + 64 = 112. The two
// REVERSE bits are not part of LEFT and must be named themselves.
const FlagTable kScrollParts = {
    {"RIGHT UPPER", 1, 0},      {"RIGHT MIDDLE", 2, 0},    {"RIGHT LOWER", 4, 0},
    {"RIGHT", 7, 0},            {"LEFT UPPER", 16, 0},     {"LEFT MIDDLE", 32, 0},
    {"LEFT LOWER", 64, 0},      {"LEFT", 112, 0},          {"LEFT REVERSE X", 256, 0},
    {"LEFT REVERSE Y", 512, 0},
};

const FlagTable kLineSpecials = {
    {"MUST REACH", 1, 0},
    {"SWITCH SEPARATE", 2, 0},
};

const FlagTable kLineEffects = {
    {"TRANSLUCENT", 1, 0},   {"VECTOR SCROLL", 2, 0},   {"OFFSET SCROLL", 4, 0},
    {"SCALE TEX", 16, 0},    {"SKEW TEX", 32, 0},       {"LIGHT WALL", 64, 0},
    {"UNBLOCK THINGS", 256, 0}, {"BLOCK SHOTS", 512, 0}, {"BLOCK SIGHT", 1024, 0},
};

// In each floor and ceiling pair the ceiling's bit is twice the floor's, such as 4 and 8 for
// scrolling.
const FlagTable kSectorEffects = {
    {"LIGHT FLOOR", 1, 0},     {"LIGHT CEILING", 2, 0},  {"SCROLL FLOOR", 4, 0},
    {"SCROLL CEILING", 8, 0},  {"PUSH THINGS", 16, 0},   {"RESET FLOOR", 64, 0},
    {"RESET CEILING", 128, 0}, {"ALIGN FLOOR", 1024, 0}, {"ALIGN CEILING", 2048, 0},
    {"SCALE FLOOR", 256, 0},   {"SCALE CEILING", 512, 0},
};

// Single keyword tables.

const FlagTable kExtraFloorControls = {
    {"NONE", 0, 0},
    {"REMOVE", 1, 0},
};

// CENTER and CENTRE are two spellings of the same value.
const FlagTable kSliderTypes = {
    {"NONE", 0, 0}, {"LEFT", 1, 0}, {"RIGHT", 2, 0}, {"CENTER", 3, 0}, {"CENTRE", 3, 0},
};

const FlagTable kSkyTypes = {
    {"NONE", 0, 0},
    {"FLAT", 1, 0},
    {"TEXTURE", 2, 0},
};

void ParseTriggerType(TypesRun& run, const char* value, int32_t& destination) {
  const FlagEntry* row = PlainKeyword(value, kTriggerKinds);
  if (!row) {
    DDF_ReportWarning(run, "Unknown Trigger type %s\n", value);
    return;
  }
  // Assigned, not combined: a line has one trigger kind, so PUSH after WALK leaves 3. An unknown
  // word has already returned and leaves the earlier kind in place.
  destination = static_cast<int32_t>(row->bits);
}

void ParseActivators(TypesRun& run, const char* value, uint32_t& destination) {
  const FlagEntry* row = PlainKeyword(value, kActivatorKinds);
  if (!row) {
    DDF_ReportWarning(run, "Unknown Activator type %s\n", value);
    return;
  }
  // Activators add up over the values of the command: PLAYER and MONSTER give 1 | 2 = 3. No word
  // takes a bit away again.
  destination |= row->bits;
}

// A key word with a leading "+" (kept by the scanner only inside quotes)
// also requires every listed key; once that is asked for, key words without
// "+" are ignored.
void ParseKeys(TypesRun& run, const char* value, uint32_t& destination) {
  uint32_t& keys = destination;
  // An empty value is harmless here, as its first character is the terminator. The "+" is skipped
  // before the lookup, because the table holds the bare words.
  bool require_all = value[0] == '+';
  if (require_all)
    ++value;
  else if (keys & kKeysRequireAll)
    return;
  // Words ignored under require-all have returned before this lookup, so even a misspelt one among
  // them brings no warning.
  const FlagEntry* row = PlainKeyword(value, kLineKeyWords);
  if (!row) {
    DDF_ReportWarning(run, "Unknown key type %s\n", value);
    return;
  }
  keys |= row->bits;
  // Set only once the word is known, so "+" before an unknown word does not switch the line to
  // requiring all keys. Keys listed earlier without "+" stay in the set and become required as
  // well.
  if (require_all) keys |= kKeysRequireAll;
}

void ParseScrollDirection(TypesRun& run, const char* value, int32_t& destination) {
  const FlagEntry* row = PlainKeyword(value, kScrollDirections);
  if (!row) {
    DDF_ReportWarning(run, "Unknown scroll direction %s\n", value);
    return;
  }
  int32_t& dir = destination;
  // The cast comes before the shift so that the sign bit fills the upper half. For DOWN,
  // 0xFFFD0001 gives a mask of all bits except 2.
  int32_t keep = static_cast<int32_t>(row->bits) >> 16;
  // Clears what contradicts the new direction and keeps the other axis. UP gives 3, and DOWN after
  // it gives (3 & ~2) | 1 = 1; UP followed by LEFT gives 3 | 12 = 15. NONE has an empty mask and
  // resets both axes.
  dir = (dir & keep) | static_cast<int32_t>(row->bits & 0xFFFF);
}

// SHADE is the inverted word of its table: naming it clears bit 128, and negating it sets the bit.
void ParseExtraFloorType(TypesRun& run, const char* value, uint32_t& destination) {
  if (!FlagKeyword(run, value, kExtraFloorTypes, destination, true))
    DDF_ReportWarning(run, "Unknown Extrafloor Type: %s", value);
}

void ParseExtraFloorControl(TypesRun& run, const char* value, int32_t& destination) {
  if (!SingleKeyword(run, value, kExtraFloorControls, destination))
    DDF_ReportWarning(run, "Unknown CONTROL_EXTRAFLOOR tag: %s", value);
}

void ParseLineEffect(TypesRun& run, const char* value, uint32_t& destination) {
  if (!FlagKeyword(run, value, kLineEffects, destination, true))
    DDF_ReportWarning(run, "Unknown line effect type: %s", value);
}

void ParseSectorEffect(TypesRun& run, const char* value, uint32_t& destination) {
  if (!FlagKeyword(run, value, kSectorEffects, destination, true))
    DDF_ReportWarning(run, "Unknown sector effect type: %s", value);
}

const CommandTable<SliderInfo> kSliderCommands = {
    Field<DDF_ParseSliderType, &SliderInfo::type>("TYPE"),
    Field<DDF_ParseFloat, &SliderInfo::speed>("SPEED"),
    Field<DDF_ParseTime, &SliderInfo::pause_time>("PAUSE TIME"),
    Field<DDF_ParseBoolean, &SliderInfo::see_through>("SEE THROUGH"),
    Field<DDF_ParsePercent, &SliderInfo::distance>("DISTANCE"),
    Field<DDF_ParseSoundRef, &SliderInfo::sfx_start>("SFX START"),
    Field<DDF_ParseSoundRef, &SliderInfo::sfx_open>("SFX OPEN"),
    Field<DDF_ParseSoundRef, &SliderInfo::sfx_close>("SFX CLOSE"),
    Field<DDF_ParseSoundRef, &SliderInfo::sfx_stop>("SFX STOP"),
};

const CommandTable<TileSkyInfo> kTileSkyCommands = {
    Field<DDF_ParseSkyType, &TileSkyInfo::type>("TYPE"),
    Field<DDF_ParseInteger, &TileSkyInfo::layer>("LAYER"),
    Field<DDF_ParseInteger, &TileSkyInfo::number>("NUMBER"),
    Field<DDF_ParseFloat, &TileSkyInfo::squish>("SQUISH"),
    Field<DDF_ParseFloat, &TileSkyInfo::offset>("OFFSET"),
};

const CommandTable<LadderInfo> kLadderCommands = {
    Field<DDF_ParseFloat, &LadderInfo::height>("HEIGHT"),
};


// The LIGHT commands are plain names that reach into the light sub-record through a second member
// pointer, not a sub-table with a prefix. SCROLL and SCROLLING SPEED only collect values, which
// become axis speeds at the entry end. !EXTRAFLOOR TRANSLUCENCY fills the same field as
// TRANSLUCENCY, and the rows with DDF_ParseObsolete name no field at all.
const CommandTable<LineWorking> kLineCommands = {
    SubTable<kPlaneMoverCommands, &LineWorking::floor>("FLOOR"),
    SubTable<kPlaneMoverCommands, &LineWorking::ceiling>("CEILING"),
    SubTable<kElevatorCommands, &LineWorking::elevator>("ELEVATOR"),
    SubTable<kSliderCommands, &LineWorking::slider>("SLIDER"),
    SubTable<kTileSkyCommands, &LineWorking::tilesky>("TILESKY"),
    SubTable<kLadderCommands, &LineWorking::ladder>("LADDER"),
    Field<DDF_ParseInteger, &LineWorking::newtrigger>("NEWTRIGGER"),
    Field<ParseActivators, &LineWorking::activators>("ACTIVATORS"),
    Field<ParseTriggerType, &LineWorking::type>("TYPE"),
    Field<ParseKeys, &LineWorking::keys>("KEYS"),
    Field<DDF_ParseRareText, &LineWorking::failed_message>("FAILED MESSAGE"),
    Field<DDF_ParseInteger, &LineWorking::count>("COUNT"),
    Field<DDF_ParseInteger, &LineWorking::secspecial>("SECSPECIAL"),
    Field<DDF_ParseBoolean, &LineWorking::crush>("CRUSH"),
    Field<DDF_ParseBoolean, &LineWorking::donut>("DONUT"),
    Field<DDF_ParseSoundRef, &LineWorking::donut_in_sfx>("DONUT IN SFX"),
    Field<DDF_ParseSoundRef, &LineWorking::donut_in_sfxstop>("DONUT IN SFXSTOP"),
    Field<DDF_ParseSoundRef, &LineWorking::donut_out_sfx>("DONUT OUT SFX"),
    Field<DDF_ParseSoundRef, &LineWorking::donut_out_sfxstop>("DONUT OUT SFXSTOP"),
    Field<DDF_ParseBoolean, &LineWorking::teleport>("TELEPORT"),
    Field<DDF_ParseTime, &LineWorking::teleport_delay>("TELEPORT DELAY"),
    Field<DDF_ParseRareText, &LineWorking::telein_effectobj>("TELEIN EFFECTOBJ"),
    Field<DDF_ParseRareText, &LineWorking::teleout_effectobj>("TELEOUT EFFECTOBJ"),
    Field<DDF_ParseTeleportSpecial, &LineWorking::teleport_special>("TELEPORT SPECIAL"),
    Field<DDF_ParseLightType, &LineWorking::light, &LightInfo::type>("LIGHT TYPE"),
    Field<DDF_ParseInteger, &LineWorking::light, &LightInfo::level>("LIGHT LEVEL"),
    Field<DDF_ParseTime, &LineWorking::light, &LightInfo::dark_time>("LIGHT DARK TIME"),
    Field<DDF_ParseTime, &LineWorking::light, &LightInfo::bright_time>("LIGHT BRIGHT TIME"),
    Field<DDF_ParsePercent, &LineWorking::light, &LightInfo::chance>("LIGHT CHANCE"),
    Field<DDF_ParseTime, &LineWorking::light, &LightInfo::sync>("LIGHT SYNC"),
    Field<DDF_ParseInteger, &LineWorking::light, &LightInfo::step>("LIGHT STEP"),
    Field<DDF_ParseExitType, &LineWorking::exit>("EXIT"),
    Field<ParseScrollDirection, &LineWorking::scroll_dir>("SCROLL"),
    Field<DDF_ParseFloat, &LineWorking::scroll_speed>("SCROLLING SPEED"),
    Field<DDF_ParseFloat, &LineWorking::scroll_xspeed>("SCROLL XSPEED"),
    Field<DDF_ParseFloat, &LineWorking::scroll_yspeed>("SCROLL YSPEED"),
    Field<DDF_ParseScrollPart, &LineWorking::scroll_parts>("SCROLL PARTS"),
    Field<DDF_ParseColourmapRef, &LineWorking::use_colourmap>("USE COLOURMAP"),
    Field<DDF_ParseFloat, &LineWorking::gravity>("GRAVITY"),
    Field<DDF_ParseFloat, &LineWorking::friction>("FRICTION"),
    Field<DDF_ParseFloat, &LineWorking::viscosity>("VISCOSITY"),
    Field<DDF_ParseFloat, &LineWorking::drag>("DRAG"),
    Field<DDF_ParseSoundRef, &LineWorking::ambient_sound>("AMBIENT SOUND"),
    Field<DDF_ParseSoundRef, &LineWorking::activate_sound>("ACTIVATE SOUND"),
    Field<DDF_ParseInteger, &LineWorking::music>("MUSIC"),
    Field<DDF_ParseBoolean, &LineWorking::autoline>("AUTO"),
    Field<DDF_ParseBoolean, &LineWorking::singlesided>("SINGLESIDED"),
    Field<ParseExtraFloorType, &LineWorking::extrafloor_type>("EXTRAFLOOR TYPE"),
    Field<ParseExtraFloorControl, &LineWorking::extrafloor_control>("EXTRAFLOOR CONTROL"),
    Field<DDF_ParsePercent, &LineWorking::translucency>("TRANSLUCENCY"),
    Field<DDF_ParseWhenAppear, &LineWorking::when_appear>("WHEN APPEAR"),
    Field<DDF_ParseLineSpecial, &LineWorking::special>("SPECIAL"),
    Field<DDF_ParseRadiusTrigger, &LineWorking::radius_trigger>("RADIUS TRIGGER"),
    Field<ParseLineEffect, &LineWorking::line_effect>("LINE EFFECT"),
    Field<DDF_ParseScrollPart, &LineWorking::line_parts>("LINE PARTS"),
    Field<ParseSectorEffect, &LineWorking::sector_effect>("SECTOR EFFECT"),
    Field<DDF_ParsePercent, &LineWorking::translucency>("!EXTRAFLOOR TRANSLUCENCY"),
    Field<DDF_ParseObsolete<LineWorking>>("!SOUND"),
    Field<DDF_ParseObsolete<LineWorking>>("!LIGHT PROBABILITY"),
};


// Sets only what differs from the member defaults. PlaneMover speeds default to 0, so they are
// changed to -1 here; ElevatorMover already starts at -1.
LineBody MakeLineTemplate() {
  LineBody t;
  t.floor.speed_up = -1.0f;
  t.floor.speed_down = -1.0f;
  t.floor.other_ref = kRefHiSurroundingFloor | kRefInclude;
  // Copied after the floor's speeds are set, so that the ceiling gets them too, and before the two
  // lines below, which the copy would overwrite.
  t.ceiling = t.floor;
  t.ceiling.is_ceiling = 1;
  t.ceiling.other_ref = kRefCeiling;
  return t;
}

// The template of the working record: the line template, without a scroll
// direction.
LineWorking LineWorkingTemplate() {
  LineWorking w;
  // Assigns just the LineBody part. Members that LineWorking adds, such as the scroll direction,
  // keep their own defaults.
  static_cast<LineBody&>(w) = LineTemplate();
  return w;
}

void LineStartEntry(TypesRun& run, const char* name) { run.lines->StartNumberedEntry(run, name, "linedef"); }

void LineParseField(TypesRun& run, const char* command, const char* value, int index, bool last) {
  // A special may be written as a command of its own: MUST_REACH = TRUE;
  LinesModule& m = *run.lines;
  m.ParseCommandOrFlag(run, kLineCommands, command, value, index, last, DDF_ParseLineSpecial, m.working.special);
}

// SCROLL and SCROLLING SPEED become the scroll speeds on the axes whose
// direction bit is set.
void ApplyScrollDirection(LineWorking& w) {
  // An axis named by SCROLL takes its speed from SCROLLING SPEED, replacing a SCROLL YSPEED or
  // SCROLL XSPEED given for it; an axis not named keeps its own. With a speed of 2, DOWN gives a y
  // speed of -2 and LEFT an x speed of 2. This waits for the entry end because the two commands
  // may come in either order.
  if (w.scroll_dir & kScrollVertical) w.scroll_yspeed = (w.scroll_dir & kScrollUp) ? w.scroll_speed : -w.scroll_speed;
  if (w.scroll_dir & kScrollHorizontal)
    w.scroll_xspeed = (w.scroll_dir & kScrollLeft) ? w.scroll_speed : -w.scroll_speed;
}

void CheckExtraFloor(TypesRun& run, LineWorking& w) {
  if (w.extrafloor_type == 0) return;
  if ((w.extrafloor_type & kExtraFloorFlooder) && (w.extrafloor_type & kExtraFloorNoShade)) {
    DDF_ReportWarning(run, "FLOODER and NOSHADE tags cannot be used together.\n");
    // Only FLOODER is dropped; the rest of the type stays and still has to pass the next check.
    w.extrafloor_type &= ~kExtraFloorFlooder;
  }
  // THIN, THICK and LIQUID (1, 3 and 5) share bit 1, which no other word of the table sets. A type
  // made of WATER alone (32) is therefore reset to 0, as if no extra floor had been asked for.
  if (!(w.extrafloor_type & kExtraFloorPresent)) {
    DDF_ReportWarning(run, "Extrafloor type missing THIN, THICK or LIQUID.\n");
    w.extrafloor_type = 0;
  }
}

void LineFinishEntry(TypesRun& run) {
  LinesModule& m = *run.lines;
  LineWorking& w = m.working;
  // Must come before the parts are compared with the template below, or the stored movers would
  // miss the flag. A line with CRUSH thus gets its own copy of both movers, even if it sets
  // nothing else on them.
  w.floor.crush = w.crush;
  w.ceiling.crush = w.crush;
  ApplyScrollDirection(w);
  // A COUNT of 0 is stored as -1, so no finished line type has a count of 0.
  if (w.count == 0) w.count = -1;
  CheckExtraFloor(run, w);
  // The marker for a friction that was not given is left alone, so it can still be told from a
  // real value. A given 0.005 is raised to 0.1, not to the limit of 0.01.
  if (w.friction != kLineUnsetMarker && w.friction < 0.01f) {
    DDF_ReportWarning(run, "Friction value too low (%1.2f), it would prevent all movement.\n",
                      static_cast<double>(w.friction));
    w.friction = 0.1f;
  }
  // The same for viscosity from the other side: 1.0 is lowered to 0.9, while 0.99 is still
  // accepted.
  if (w.viscosity != kLineUnsetMarker && w.viscosity > 0.99f) {
    DDF_ReportWarning(run, "Viscosity value too high (%1.2f), it would prevent all movement.\n",
                      static_cast<double>(w.viscosity));
    w.viscosity = 0.9f;
  }
  // Moved: the next entry starts the working record from the template.
  LineType& line = *m.current;
  // Only the LineCore part is moved out. The movers, light, slider and sky in the working record
  // are untouched and are still read below.
  static_cast<LineCore&>(line) = std::move(static_cast<LineCore&>(w));
  // The same template the working record started from, so a part that no command changed compares
  // equal and is shared instead of copied.
  const LineBody& t = LineTemplate();
  m.parts.Keep(w, t, line);
  line.slider = m.sliders.Keep(w.slider, t.slider);
  line.tilesky = m.tileskies.Keep(w.tilesky, t.tilesky);
}

void LineClearAll(TypesRun& run) { run.lines->registry.ClearAll(); }

// A named effect thing, or none when no name was given.
ThingDef* ResolveEffectThing(TypesRun& run, const RareText& name) {
  return name.empty() ? nullptr : DDF_ThingByName(run, name.c_str());
}

}  // namespace

// There is no name for unnamed entries, because line types are keyed by number. The last argument
// is the record from which each entry starts.
LinesModule::LinesModule(TypesRun& run, const DefinitionType& type)
    : EntryModule(run, type, RegistryPolicy{nullptr, ClearMode::kDrop, Redefinition::kMoveToEnd, KeyKind::kNumber},
                  LineWorkingTemplate()) {}

const LineBody& LineTemplate() {
  // Built on the first call, so it does not depend on the order in which globals of different
  // source files are initialised. Stored line types may point into it, so it has to stay constant
  // and live as long as they do.
  static const LineBody kTemplate = MakeLineTemplate();
  return kTemplate;
}

const EntryCallbacks kLinesCallbacks{LineStartEntry, LineParseField, LineFinishEntry, LineClearAll};

void DDF_LinesCleanUp(TypesRun& run) {
  run.lines->registry.ForEachLive([&](LineType* line) {
    // Set before the two lookups, so that a message about an effect thing can be tied to this
    // line's number and file.
    DDF_SetCleanUpContext(run, line->number, run.lines->file_name);
    line->telein_effect = ResolveEffectThing(run, line->telein_effectobj);
    line->teleout_effect = ResolveEffectThing(run, line->teleout_effectobj);
  });
  // Without this, later messages could still be attributed to the last line type visited.
  DDF_ClearEntryContext(run);
}

const LineType* DDF_LineLookup(TypesRun& run, int32_t number) { return run.lines->registry.FindNumber(number); }

void DDF_ParseTeleportSpecial(TypesRun& run, const char* value, uint32_t& destination) {
  if (!FlagKeyword(run, value, kTeleportSpecials, destination, false))
    DDF_ReportWarning(run, "DDF_LineGetTeleportSpecial: Unknown Special: %s", value);
}

// Serves both SCROLL PARTS and LINE PARTS, so a change to its table affects both commands.
void DDF_ParseScrollPart(TypesRun& run, const char* value, uint32_t& destination) {
  if (!FlagKeyword(run, value, kScrollParts, destination, true))
    DDF_ReportWarning(run, "DDF_LineGetScrollPart: Unknown Part: %s", value);
}

// The field holds one choice: DISABLE_TAGGED after ENABLE_TAGGED leaves -1, and an unknown word
// leaves the earlier value.
void DDF_ParseRadiusTrigger(TypesRun& run, const char* value, int32_t& destination) {
  int32_t& trigger = destination;
  if (DDF_NameCompare(value, "ENABLE_TAGGED") == 0)
    trigger = 1;
  else if (DDF_NameCompare(value, "DISABLE_TAGGED") == 0)
    trigger = -1;
  else
    DDF_ReportWarning(run, "DDF_LineGetRadTrig: Unknown effect: %s\n", value);
}

void DDF_ParseSliderType(TypesRun& run, const char* value, int32_t& destination) {
  if (!SingleKeyword(run, value, kSliderTypes, destination))
    DDF_ReportWarning(run, "DDF_LineGetSlideType: Unknown slider: %s\n", value);
}

void DDF_ParseSkyType(TypesRun& run, const char* value, int32_t& destination) {
  if (!SingleKeyword(run, value, kSkyTypes, destination))
    DDF_ReportWarning(run, "DDF_LineGetSkyType: Unknown type: %s\n", value);
}

// Used in two ways: for the values of SPECIAL, and by LineParseField for a special written as a
// command. Both fill the same field, so a row added to kLineSpecials also adds a command.
void DDF_ParseLineSpecial(TypesRun& run, const char* value, uint32_t& destination) {
  if (!FlagKeyword(run, value, kLineSpecials, destination, false))
    DDF_ReportWarning(run, "Unknown line special: %s", value);
}
