#include "ddf/types/anims.h"

#include <memory>

#include "ddf/reader/scanner.h"
#include "support/kiln.h"

void DDF_AnimsInit(Kiln& run) { run.anims = std::make_unique<AnimsModule>(); }

void DDF_AnimsRead(Kiln& run) { DDF_MainReadFile(run, DDF_IgnoringReadInfo("DDF_InitAnimations", "anims.ddf", "ANIMATIONS", 2)); }
