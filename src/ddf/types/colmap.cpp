#include "ddf/types/colmap.h"

#include <memory>

#include "ddf/reader/scanner.h"
#include "support/kiln.h"

void DDF_ColmapInit(Kiln& run) { run.colmaps = std::make_unique<ColmapModule>(); }

void DDF_ColmapRead(Kiln& run) { DDF_MainReadFile(run, DDF_IgnoringReadInfo("DDF_InitColourMaps", "colmap.ddf", "COLOURMAPS", 2)); }

const Colourmap* DDF_ColmapLookup(Kiln&, const char*) { return nullptr; }
void DDF_ParseColourmapRef(Kiln& run, const char* value, void* destination) {
  *static_cast<const Colourmap**>(destination) = DDF_ColmapLookup(run, value);
}
