#include "ddf/types/line_sector_tables.h"

#include <strings.h>

#include "ddf/types/sounds.h"
#include "support/kiln.h"

const CommandEntry kPlaneMoverCommands[] = {
    {"TYPE", DDF_SectGetMType, DDF_FIELD(PlaneMover, type), nullptr},
    {"SPEED UP", DDF_ParseFloat, DDF_FIELD(PlaneMover, speed_up), nullptr},
    {"SPEED DOWN", DDF_ParseFloat, DDF_FIELD(PlaneMover, speed_down), nullptr},
    {"DEST REF", DDF_SectGetDestRef, DDF_FIELD(PlaneMover, dest_ref), nullptr},
    {"DEST OFFSET", DDF_ParseFloat, DDF_FIELD(PlaneMover, dest_offset), nullptr},
    {"OTHER REF", DDF_SectGetDestRef, DDF_FIELD(PlaneMover, other_ref), nullptr},
    {"OTHER OFFSET", DDF_ParseFloat, DDF_FIELD(PlaneMover, other_offset), nullptr},
    {"TEXTURE", DDF_ParseLumpName, DDF_FIELD(PlaneMover, texture), nullptr},
    {"PAUSE TIME", DDF_ParseTime, DDF_FIELD(PlaneMover, pause_time), nullptr},
    {"WAIT TIME", DDF_ParseTime, DDF_FIELD(PlaneMover, wait_time), nullptr},
    {"SFX START", DDF_ParseSoundRef, DDF_FIELD(PlaneMover, sfx_start), nullptr},
    {"SFX UP", DDF_ParseSoundRef, DDF_FIELD(PlaneMover, sfx_up), nullptr},
    {"SFX DOWN", DDF_ParseSoundRef, DDF_FIELD(PlaneMover, sfx_down), nullptr},
    {"SFX STOP", DDF_ParseSoundRef, DDF_FIELD(PlaneMover, sfx_stop), nullptr},
    {"SCROLL ANGLE", DDF_ParseAngle, DDF_FIELD(PlaneMover, scroll_angle), nullptr},
    {"SCROLL SPEED", DDF_ParseFloat, DDF_FIELD(PlaneMover, scroll_speed), nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

const CommandEntry kElevatorCommands[] = {
    {"TYPE", DDF_SectGetMType, DDF_FIELD(ElevatorMover, type), nullptr},
    {"SPEED UP", DDF_ParseFloat, DDF_FIELD(ElevatorMover, speed_up), nullptr},
    {"SPEED DOWN", DDF_ParseFloat, DDF_FIELD(ElevatorMover, speed_down), nullptr},
    {"PAUSE TIME", DDF_ParseTime, DDF_FIELD(ElevatorMover, pause_time), nullptr},
    {"WAIT TIME", DDF_ParseTime, DDF_FIELD(ElevatorMover, wait_time), nullptr},
    {"SFX START", DDF_ParseSoundRef, DDF_FIELD(ElevatorMover, sfx_start), nullptr},
    {"SFX UP", DDF_ParseSoundRef, DDF_FIELD(ElevatorMover, sfx_up), nullptr},
    {"SFX DOWN", DDF_ParseSoundRef, DDF_FIELD(ElevatorMover, sfx_down), nullptr},
    {"SFX STOP", DDF_ParseSoundRef, DDF_FIELD(ElevatorMover, sfx_stop), nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

const FlagEntry kMovementTypes[] = {
    {"MOVE", 1, 0},        {"MOVEWAITRETURN", 2, 0}, {"CONTINUOUS", 3, 0}, {"PLAT", 4, 0},
    {"BUILDSTAIRS", 5, 0}, {"STOP", 6, 0},           {nullptr, 0, 0},
};

const FlagEntry kReferencePoints[] = {
    {"ABSOLUTE", 0, 0},
    {"FLOOR", 0x001, 0},
    {"CEILING", 0x101, 0},
    {"LOSURROUNDINGCEILING", 0x102, 0},
    {"HISURROUNDINGCEILING", 0x302, 0},
    {"LOSURROUNDINGFLOOR", 0x802, 0},
    {"HISURROUNDINGFLOOR", 0x202, 0},
    {"NEXTLOWESTFLOOR", 0x602, 0},
    {"NEXTHIGHESTFLOOR", 0x402, 0},
    {"NEXTLOWESTCEILING", 0x702, 0},
    {"NEXTHIGHESTCEILING", 0x502, 0},
    {"LOWESTBOTTOMTEXTURE", 3, 0},
    {nullptr, 0, 0},
};

const FlagEntry kLightTypes[] = {
    {"NONE", 0, 0},  {"SET", 1, 0},  {"FADE", 2, 0},    {"STROBE", 6, 0},
    {"FLASH", 5, 0}, {"GLOW", 4, 0}, {"FLICKER", 3, 0}, {nullptr, 0, 0},
};

const FlagEntry kExitTypes[] = {
    {"NONE", 0, 0}, {"NORMAL", 1, 0}, {"SECRET", 2, 0}, {"!EXIT", 1, 0}, {nullptr, 0, 0},
};

const FlagEntry* DDF_PlainKeyword(const char* value, const FlagEntry* table) {
  for (const FlagEntry* row = table; row->keyword; ++row)
    if (strcasecmp(value, row->keyword) == 0) return row;
  return nullptr;
}

void DDF_SectGetMType(Kiln& run, const char* value, void* destination) {
  DDF_SingleKeyword(run, value, kMovementTypes, static_cast<int32_t*>(destination), "Unknown Movement type: %s\n");
}

void DDF_SectGetDestRef(Kiln& run, const char* value, void* destination) {
  int32_t* ref = static_cast<int32_t*>(destination);
  // INCLUDE and EXCLUDE qualify the reference point given before them
  // (DEST REF = HISURROUNDINGFLOOR, INCLUDE;).
  if (DDF_NameCompare(value, "INCLUDE") == 0) {
    *ref |= kRefInclude;
    return;
  }
  if (DDF_NameCompare(value, "EXCLUDE") == 0) {
    *ref &= ~kRefInclude;
    return;
  }
  DDF_SingleKeyword(run, value, kReferencePoints, ref, "Unknown Reference Point: %s\n");
}

void DDF_SectGetLighttype(Kiln& run, const char* value, void* destination) {
  DDF_SingleKeyword(run, value, kLightTypes, static_cast<int32_t*>(destination), "Unknown light type: %s\n");
}

void DDF_SectGetExit(Kiln& run, const char* value, void* destination) {
  DDF_SingleKeyword(run, value, kExitTypes, static_cast<int32_t*>(destination), "Unknown Exit type: %s\n");
}
