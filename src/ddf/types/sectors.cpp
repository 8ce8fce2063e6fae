#include "ddf/types/sectors.h"

#include <memory>
#include <utility>

#include "ddf/reader/read_file.h"
#include "ddf/reader/scanner.h"
#include "ddf/types/colmap.h"
#include "ddf/types/sounds.h"
#include "support/kiln.h"

namespace {

const FlagEntry kSectorSpecials[] = {
    {"WHOLE REGION", 1, 0}, {"PROPORTIONAL", 2, 0}, {"PUSH ALL", 8, 0}, {"PUSH CONSTANT", 16, 0},
    {"AIRLESS", 32, 0},     {"SWIM", 64, 0},        {nullptr, 0, 0},
};

#define SECTOR_FIELD(member) DDF_FIELD(SectorBody, member)

const CommandEntry kSectorCommands[] = {
    {"*FLOOR", nullptr, SECTOR_FIELD(floor), kPlaneMoverCommands},
    {"*CEILING", nullptr, SECTOR_FIELD(ceiling), kPlaneMoverCommands},
    {"*ELEVATOR", nullptr, SECTOR_FIELD(elevator), kElevatorCommands},
    {"*DAMAGE", nullptr, SECTOR_FIELD(damage), DamageCommands},
    {"SECRET", DDF_ParseBoolean, SECTOR_FIELD(secret), nullptr},
    {"SPECIAL", DDF_SectGetSpecialFlags, SECTOR_FIELD(special), nullptr},
    {"CRUSH", DDF_ParseBoolean, SECTOR_FIELD(crush), nullptr},
    {"LIGHT TYPE", DDF_SectGetLighttype, SECTOR_FIELD(light.type), nullptr},
    {"LIGHT LEVEL", DDF_ParseInteger, SECTOR_FIELD(light.level), nullptr},
    {"LIGHT DARKTIME", DDF_ParseTime, SECTOR_FIELD(light.dark_time), nullptr},
    {"LIGHT BRIGHTTIME", DDF_ParseTime, SECTOR_FIELD(light.bright_time), nullptr},
    {"LIGHT CHANCE", DDF_ParsePercent, SECTOR_FIELD(light.chance), nullptr},
    {"LIGHT SYNC", DDF_ParseTime, SECTOR_FIELD(light.sync), nullptr},
    {"LIGHT STEP", DDF_ParseInteger, SECTOR_FIELD(light.step), nullptr},
    {"EXIT", DDF_SectGetExit, SECTOR_FIELD(exit), nullptr},
    {"USE COLOURMAP", DDF_ParseColourmapRef, SECTOR_FIELD(use_colourmap), nullptr},
    {"GRAVITY", DDF_ParseFloat, SECTOR_FIELD(gravity), nullptr},
    {"FRICTION", DDF_ParseFloat, SECTOR_FIELD(friction), nullptr},
    {"VISCOSITY", DDF_ParseFloat, SECTOR_FIELD(viscosity), nullptr},
    {"DRAG", DDF_ParseFloat, SECTOR_FIELD(drag), nullptr},
    {"AMBIENT SOUND", DDF_ParseSoundRef, SECTOR_FIELD(ambient_sound), nullptr},
    {"WHEN APPEAR", DDF_ParseWhenAppear, SECTOR_FIELD(when_appear), nullptr},
    {"PUSH ANGLE", DDF_ParseAngle, SECTOR_FIELD(push_angle), nullptr},
    {"PUSH SPEED", DDF_ParseFloat, SECTOR_FIELD(push_speed), nullptr},
    {"PUSH ZSPEED", DDF_ParseFloat, SECTOR_FIELD(push_zspeed), nullptr},
    {"!DAMAGE", DDF_ParseFloat, SECTOR_FIELD(damage.value), nullptr},
    {"!DAMAGETIME", DDF_ParseTime, SECTOR_FIELD(damage.delay), nullptr},
    {"!SOUND", DDF_IgnoreObsolete, DDF_NO_FIELD, nullptr},
    {"!LIGHT PROBABILITY", DDF_IgnoreObsolete, DDF_NO_FIELD, nullptr},
    {"CRUSH TIME", DDF_ParseTime, SECTOR_FIELD(crush_time), nullptr},
    {"CRUSH DAMAGE", DDF_ParseFloat, SECTOR_FIELD(crush_damage), nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

#undef SECTOR_FIELD

SectorBody MakeSectorTemplate() {
  SectorBody t;
  t.ceiling.is_ceiling = 1;
  t.damage.delay = 31;
  return t;
}

void SectorStartEntry(Kiln& run, const char* name) {
  SectorsModule& m = *run.sectors;
  m.current = DDF_StartNumberedEntry(run, m.registry, name, "Bad sector number in sectors.ddf: %s\n");
  m.working = DDF_SectorTemplate();
}

void SectorParseField(Kiln& run, const char* command, const char* value, int index, bool) {
  SectorBody& w = run.sectors->working;
  DDF_ParseEntryCommandOrFlag(run, kSectorCommands, command, value, index, &w, DDF_SectGetSpecialFlags, &w.special,
                              "sectors.ddf");
}

void SectorFinishEntry(Kiln& run) {
  SectorsModule& m = *run.sectors;
  // Moved: the next entry starts the working record from the template.
  static_cast<SectorBody&>(*m.current) = std::move(m.working);
}

void SectorClearAll(Kiln& run) { run.sectors->registry.ClearAll(); }

}  // namespace

SectorsModule::SectorsModule(Kiln& run)
    : registry(run, RegistryPolicy{nullptr, ClearMode::Drop, Redefinition::MoveToEnd, KeyKind::Number}) {}

const SectorBody& DDF_SectorTemplate() {
  static const SectorBody kTemplate = MakeSectorTemplate();
  return kTemplate;
}

void DDF_SectorsInit(Kiln& run) { run.sectors = std::make_unique<SectorsModule>(run); }

const EntryCallbacks kSectorsCallbacks{SectorStartEntry, SectorParseField, SectorFinishEntry, SectorClearAll};

const SectorType* DDF_SectorLookup(Kiln& run, int32_t number) { return run.sectors->registry.FindNumber(number); }

void DDF_SectGetSpecialFlags(Kiln& run, const char* value, void* destination) {
  DDF_FlagKeyword(run, value, kSectorSpecials, static_cast<uint32_t*>(destination), "Unknown sector special: %s",
                  false);
}
