#include "ddf/types/levels.h"

#include <memory>

#include "ddf/reader/scanner.h"
#include "support/kiln.h"

void DDF_LevelsInit(Kiln& run) { run.levels = std::make_unique<LevelsModule>(); }

void DDF_LevelsRead(Kiln& run) { DDF_MainReadFile(run, DDF_IgnoringReadInfo("DDF_InitLevels", "levels.ddf", "LEVELS", 2)); }

void DDF_LevelsCleanUp(Kiln&) {}
