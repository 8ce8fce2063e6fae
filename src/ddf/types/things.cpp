#include "ddf/types/things.h"

#include <memory>

#include "ddf/reader/scanner.h"
#include "support/kiln.h"

DamageInfo DDF_ChokeDamageDefaults() {
  DamageInfo choke;
  choke.value = 6.0f;
  choke.maximum = 14.0f;
  choke.error = -1.0f;
  choke.delay = 70;
  choke.no_armour = 1;
  return choke;
}

const ThingBody& ThingDefaults() {
  static const ThingBody defaults;
  return defaults;
}

ThingsModule::ThingsModule(Kiln& run)
    : registry(run, RegistryPolicy{"UNNAMED_THING", ClearMode::Hide, Redefinition::MoveToEnd, KeyKind::Name}) {}

void DDF_ThingsInit(Kiln& run) { run.things = std::make_unique<ThingsModule>(run); }

void DDF_ThingsRead(Kiln& run) { DDF_MainReadFile(run, DDF_IgnoringReadInfo("DDF_InitThings", "things.ddf", "THINGS", 6)); }

void DDF_ThingsCleanUp(Kiln&) {}

ThingDef* DDF_ThingByName(Kiln&, const char*) { return nullptr; }
