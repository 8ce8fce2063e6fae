/*
 * Reads numbered sector types. Commands and bare special words fill the module's working
 * SectorBody, which starts from SectorTemplate; entry end then splits it, moving the SectorCore
 * part into the stored SectorType and handing the moving parts to the part stores. The template
 * serves both as the starting values and as the yardstick for which sub-records need a copy.
 */
#include "ddf/types/sectors.h"

#include <utility>

#include "ddf/reader/read_file.h"
#include "ddf/reader/scanner.h"
#include "ddf/types/colmap.h"
#include "ddf/types/sounds.h"
#include "ddf/types/types_run.h"

namespace {

// Each special has a bit of its own, so several can be combined: SWIM and AIRLESS together are 64
// + 32 = 96. No word here sets bit 4.
const FlagTable kSectorSpecials = {
    {"WHOLE REGION", 1, 0}, {"PROPORTIONAL", 2, 0}, {"PUSH ALL", 8, 0}, {"PUSH CONSTANT", 16, 0},
    {"AIRLESS", 32, 0},     {"SWIM", 64, 0},
};


// A SubTable passes the rest of a command to the table of a nested record, while a Field with two
// member pointers reaches one value inside such a record. "!DAMAGE" and "!DAMAGETIME" write into
// the same DamageInfo that the DAMAGE sub-table fills.
const CommandTable<SectorBody> kSectorCommands = {
    SubTable<kPlaneMoverCommands, &SectorBody::floor>("FLOOR"),
    SubTable<kPlaneMoverCommands, &SectorBody::ceiling>("CEILING"),
    SubTable<kElevatorCommands, &SectorBody::elevator>("ELEVATOR"),
    SubTable<kDamageCommands, &SectorBody::damage>("DAMAGE"),
    Field<DDF_ParseBoolean, &SectorBody::secret>("SECRET"),
    Field<DDF_ParseSectorSpecial, &SectorBody::special>("SPECIAL"),
    Field<DDF_ParseBoolean, &SectorBody::crush>("CRUSH"),
    Field<DDF_ParseLightType, &SectorBody::light, &LightInfo::type>("LIGHT TYPE"),
    Field<DDF_ParseInteger, &SectorBody::light, &LightInfo::level>("LIGHT LEVEL"),
    Field<DDF_ParseTime, &SectorBody::light, &LightInfo::dark_time>("LIGHT DARKTIME"),
    Field<DDF_ParseTime, &SectorBody::light, &LightInfo::bright_time>("LIGHT BRIGHTTIME"),
    Field<DDF_ParsePercent, &SectorBody::light, &LightInfo::chance>("LIGHT CHANCE"),
    Field<DDF_ParseTime, &SectorBody::light, &LightInfo::sync>("LIGHT SYNC"),
    Field<DDF_ParseInteger, &SectorBody::light, &LightInfo::step>("LIGHT STEP"),
    Field<DDF_ParseExitType, &SectorBody::exit>("EXIT"),
    Field<DDF_ParseColourmapRef, &SectorBody::use_colourmap>("USE COLOURMAP"),
    Field<DDF_ParseFloat, &SectorBody::gravity>("GRAVITY"),
    Field<DDF_ParseFloat, &SectorBody::friction>("FRICTION"),
    Field<DDF_ParseFloat, &SectorBody::viscosity>("VISCOSITY"),
    Field<DDF_ParseFloat, &SectorBody::drag>("DRAG"),
    Field<DDF_ParseSoundRef, &SectorBody::ambient_sound>("AMBIENT SOUND"),
    Field<DDF_ParseWhenAppear, &SectorBody::when_appear>("WHEN APPEAR"),
    Field<DDF_ParseAngle, &SectorBody::push_angle>("PUSH ANGLE"),
    Field<DDF_ParseFloat, &SectorBody::push_speed>("PUSH SPEED"),
    Field<DDF_ParseFloat, &SectorBody::push_zspeed>("PUSH ZSPEED"),
    Field<DDF_ParseFloat, &SectorBody::damage, &DamageInfo::value>("!DAMAGE"),
    Field<DDF_ParseTime, &SectorBody::damage, &DamageInfo::delay>("!DAMAGETIME"),
    Field<DDF_ParseObsolete<SectorBody>>("!SOUND"),
    Field<DDF_ParseObsolete<SectorBody>>("!LIGHT PROBABILITY"),
    Field<DDF_ParseTime, &SectorBody::crush_time>("CRUSH TIME"),
    Field<DDF_ParseFloat, &SectorBody::crush_damage>("CRUSH DAMAGE"),
};


// Holds the defaults that the member initialisers can't give: floor and ceiling share one type, so
// only here is the ceiling marked as such, and sector damage gets its own delay.
SectorBody MakeSectorTemplate() {
  SectorBody t;
  t.ceiling.is_ceiling = 1;
  t.damage.delay = 31;
  return t;
}

void SectorStartEntry(TypesRun& run, const char* name) { run.sectors->StartNumberedEntry(run, name, "sector"); }

void SectorParseField(TypesRun& run, const char* command, const char* value, int index, bool last) {
  // A special may be written as a command of its own: SWIM = TRUE;
  SectorsModule& m = *run.sectors;
  m.ParseCommandOrFlag(run, kSectorCommands, command, value, index, last, DDF_ParseSectorSpecial, m.working.special);
}

void SectorFinishEntry(TypesRun& run) {
  SectorsModule& m = *run.sectors;
  // Moved: the next entry starts the working record from the template.
  SectorType& sector = *m.current;
  SectorBody& w = m.working;
  // The cast limits the move to the SectorCore part. The moving parts in w stay untouched, which
  // Keep below relies on.
  static_cast<SectorCore&>(sector) = std::move(static_cast<SectorCore&>(w));
  const SectorBody& t = SectorTemplate();
  // Must come after the working record is complete, since the comparison with the template decides
  // whether the sector points to a stored copy or to the template's own sub-record.
  m.parts.Keep(w, t, sector);
}

void SectorClearAll(TypesRun& run) { run.sectors->registry.ClearAll(); }

}  // namespace

SectorsModule::SectorsModule(TypesRun& run, const DefinitionType& type)
    : EntryModule(run, type, RegistryPolicy{nullptr, ClearMode::kDrop, Redefinition::kMoveToEnd, KeyKind::kNumber},
                  SectorTemplate()) {}

// Built on first use and kept until the program ends. Every SectorType starts with pointers into
// this one object, so it must stay a single, unchanging instance; returning a copy would leave
// those pointers dangling.
const SectorBody& SectorTemplate() {
  static const SectorBody kTemplate = MakeSectorTemplate();
  return kTemplate;
}

const EntryCallbacks kSectorsCallbacks{SectorStartEntry, SectorParseField, SectorFinishEntry, SectorClearAll};

const SectorType* DDF_SectorLookup(TypesRun& run, int32_t number) { return run.sectors->registry.FindNumber(number); }

// An unknown word only brings a warning, unlike the fatal errors for music words.
void DDF_ParseSectorSpecial(TypesRun& run, const char* value, uint32_t& destination) {
  if (!FlagKeyword(run, value, kSectorSpecials, destination, false))
    DDF_ReportWarning(run, "Unknown sector special: %s", value);
}
