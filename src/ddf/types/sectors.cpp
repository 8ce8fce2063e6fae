#include "ddf/types/sectors.h"

#include <memory>

#include "ddf/reader/scanner.h"
#include "support/kiln.h"

void DDF_SectorsInit(Kiln& run) { run.sectors = std::make_unique<SectorsModule>(); }

void DDF_SectorsRead(Kiln& run) { DDF_MainReadFile(run, DDF_IgnoringReadInfo("DDF_InitSectors", "sectors.ddf", "SECTORS", 1)); }
