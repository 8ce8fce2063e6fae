/*
 * Supplies the commands, keywords and value parsers with which line and sector types describe
 * moving planes, elevators, lights and exits. A command table names a parser together with the
 * field it fills; the parser looks the word up in its keyword table and writes the row's number
 * there, or warns when no row matches. Reference points differ in that a value can be built from
 * two words, a point and then a qualifier.
 */
#include "ddf/types/line_sector_tables.h"


#include "ddf/types/sounds.h"
#include "ddf/types/types_run.h"
#include "support/ascii.h"

// The parent table decides which PlaneMover these rows fill, so a row added here becomes a command
// of both the FLOOR and the CEILING of a line type.
const CommandTable<PlaneMover> kPlaneMoverCommands = {
    Field<DDF_ParseMoverType, &PlaneMover::type>("TYPE"),
    Field<DDF_ParseFloat, &PlaneMover::speed_up>("SPEED UP"),
    Field<DDF_ParseFloat, &PlaneMover::speed_down>("SPEED DOWN"),
    Field<DDF_ParseReferencePoint, &PlaneMover::dest_ref>("DEST REF"),
    Field<DDF_ParseFloat, &PlaneMover::dest_offset>("DEST OFFSET"),
    Field<DDF_ParseReferencePoint, &PlaneMover::other_ref>("OTHER REF"),
    Field<DDF_ParseFloat, &PlaneMover::other_offset>("OTHER OFFSET"),
    Field<DDF_ParseLumpName, &PlaneMover::texture>("TEXTURE"),
    Field<DDF_ParseTime, &PlaneMover::pause_time>("PAUSE TIME"),
    Field<DDF_ParseTime, &PlaneMover::wait_time>("WAIT TIME"),
    Field<DDF_ParseSoundRef, &PlaneMover::sfx_start>("SFX START"),
    Field<DDF_ParseSoundRef, &PlaneMover::sfx_up>("SFX UP"),
    Field<DDF_ParseSoundRef, &PlaneMover::sfx_down>("SFX DOWN"),
    Field<DDF_ParseSoundRef, &PlaneMover::sfx_stop>("SFX STOP"),
    Field<DDF_ParseAngle, &PlaneMover::scroll_angle>("SCROLL ANGLE"),
    Field<DDF_ParseFloat, &PlaneMover::scroll_speed>("SCROLL SPEED"),
};

const CommandTable<ElevatorMover> kElevatorCommands = {
    Field<DDF_ParseMoverType, &ElevatorMover::type>("TYPE"),
    Field<DDF_ParseFloat, &ElevatorMover::speed_up>("SPEED UP"),
    Field<DDF_ParseFloat, &ElevatorMover::speed_down>("SPEED DOWN"),
    Field<DDF_ParseTime, &ElevatorMover::pause_time>("PAUSE TIME"),
    Field<DDF_ParseTime, &ElevatorMover::wait_time>("WAIT TIME"),
    Field<DDF_ParseSoundRef, &ElevatorMover::sfx_start>("SFX START"),
    Field<DDF_ParseSoundRef, &ElevatorMover::sfx_up>("SFX UP"),
    Field<DDF_ParseSoundRef, &ElevatorMover::sfx_down>("SFX DOWN"),
    Field<DDF_ParseSoundRef, &ElevatorMover::sfx_stop>("SFX STOP"),
};

// The values start at 1 because 0 means no movement, for which there is no keyword.
const FlagTable kMovementTypes = {
    {"MOVE", 1, 0},        {"MOVEWAITRETURN", 2, 0}, {"CONTINUOUS", 3, 0}, {"PLAT", 4, 0},
    {"BUILDSTAIRS", 5, 0}, {"STOP", 6, 0},
};

// Bit 0x100 is in each CEILING row and in no FLOOR row. LOSURROUNDINGFLOOR is the one row that
// already holds kRefInclude: 0x802 stays the same under INCLUDE and becomes 0x002 under EXCLUDE.
const FlagTable kReferencePoints = {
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
};

const FlagTable kLightTypes = {
    {"NONE", 0, 0},  {"SET", 1, 0},  {"FADE", 2, 0},    {"STROBE", 6, 0},
    {"FLASH", 5, 0}, {"GLOW", 4, 0}, {"FLICKER", 3, 0},
};

// !EXIT gives the same value as NORMAL.
const FlagTable kExitTypes = {
    {"NONE", 0, 0}, {"NORMAL", 1, 0}, {"SECRET", 2, 0}, {"!EXIT", 1, 0},
};

// Returns a pointer into the caller's table, so the table must outlive its use. Where two rows
// have the same keyword, the first one wins.
const FlagEntry* PlainKeyword(const char* value, const FlagTable& table) {
  for (const FlagEntry& row : table)
    if (EqualIgnoringCase(value, row.keyword)) return &row;
  return nullptr;
}

void DDF_ParseMoverType(TypesRun& run, const char* value, int32_t& destination) {
  if (!SingleKeyword(run, value, kMovementTypes, destination))
    DDF_ReportWarning(run, "Unknown Movement type: %s\n", value);
}

void DDF_ParseReferencePoint(TypesRun& run, const char* value, int32_t& destination) {
  // INCLUDE and EXCLUDE qualify the reference point given before them
  // (DEST REF = HISURROUNDINGFLOOR, INCLUDE;).
  if (DDF_NameCompare(value, "INCLUDE") == 0) {
    // Adds to the value already there: HISURROUNDINGFLOOR, INCLUDE gives 0x202 and then 0xA02. The
    // point has to come first, because a point's name is stored as a whole new value and would
    // wipe out the qualifier.
    destination |= kRefInclude;
    return;
  }
  if (DDF_NameCompare(value, "EXCLUDE") == 0) {
    // Clears only the qualifier bit, so 0xA02 goes back to 0x202 and a value without the bit is
    // unchanged.
    destination &= ~kRefInclude;
    return;
  }
  // Reached only by words that are not qualifiers; INCLUDE and EXCLUDE have no row in the table
  // and would bring the warning.
  if (!SingleKeyword(run, value, kReferencePoints, destination))
    DDF_ReportWarning(run, "Unknown Reference Point: %s\n", value);
}

void DDF_ParseLightType(TypesRun& run, const char* value, int32_t& destination) {
  if (!SingleKeyword(run, value, kLightTypes, destination)) DDF_ReportWarning(run, "Unknown light type: %s\n", value);
}

void DDF_ParseExitType(TypesRun& run, const char* value, int32_t& destination) {
  if (!SingleKeyword(run, value, kExitTypes, destination)) DDF_ReportWarning(run, "Unknown Exit type: %s\n", value);
}
