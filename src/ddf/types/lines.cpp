#include "ddf/types/lines.h"

#include <memory>

#include "ddf/reader/scanner.h"
#include "support/kiln.h"

void DDF_LinesInit(Kiln& run) { run.lines = std::make_unique<LinesModule>(); }

void DDF_LinesRead(Kiln& run) { DDF_MainReadFile(run, DDF_IgnoringReadInfo("DDF_InitLinedefs", "lines.ddf", "LINES", 6)); }

void DDF_LinesCleanUp(Kiln&) {}
