#include "ddf/types/switches.h"

#include <memory>

#include "ddf/reader/scanner.h"
#include "support/kiln.h"

void DDF_SwitchesInit(Kiln& run) { run.switches = std::make_unique<SwitchesModule>(); }

void DDF_SwitchesRead(Kiln& run) { DDF_MainReadFile(run, DDF_IgnoringReadInfo("DDF_InitSwitches", "switch.ddf", "SWITCHES", 2)); }
