// games.ddf: not converted yet; the file is read for its syntax only.
#pragma once

struct Kiln;

struct GamesModule {};

void DDF_GamesInit(Kiln& run);
void DDF_GamesRead(Kiln& run);
void DDF_GamesCleanUp(Kiln& run);
