// levels.ddf: not converted yet; the file is read for its syntax only.
#pragma once

struct Kiln;

struct LevelsModule {};

void DDF_LevelsInit(Kiln& run);
void DDF_LevelsRead(Kiln& run);
void DDF_LevelsCleanUp(Kiln& run);
