#include "ddf/types/things.h"

#include <memory>

#include "ddf/reader/scanner.h"
#include "support/kiln.h"

void DDF_ThingsInit(Kiln& run) { run.things = std::make_unique<ThingsModule>(); }

void DDF_ThingsRead(Kiln& run) { DDF_MainReadFile(run, DDF_IgnoringReadInfo("DDF_InitThings", "things.ddf", "THINGS", 6)); }

void DDF_ThingsCleanUp(Kiln&) {}

ThingDef* DDF_ThingByName(Kiln&, const char*) { return nullptr; }
