#include "ddf/types/sounds.h"

#include <memory>

#include "ddf/reader/scanner.h"
#include "support/kiln.h"

void DDF_SoundsInit(Kiln& run) { run.sounds = std::make_unique<SoundsModule>(); }

void DDF_SoundsRead(Kiln& run) { DDF_MainReadFile(run, DDF_IgnoringReadInfo("DDF_InitSounds", "sounds.ddf", "SOUNDS", 8)); }

void DDF_SoundsCleanUp(Kiln&) {}

const SfxRef* DDF_SfxResolve(Kiln&, const char*) { return nullptr; }
void DDF_ParseSoundRef(Kiln& run, const char* value, void* destination) {
  *static_cast<const SfxRef**>(destination) = DDF_SfxResolve(run, value);
}
