#include "ddf/types/games.h"

#include <memory>

#include "ddf/reader/scanner.h"
#include "support/kiln.h"

void DDF_GamesInit(Kiln& run) { run.games = std::make_unique<GamesModule>(); }

void DDF_GamesRead(Kiln& run) { DDF_MainReadFile(run, DDF_IgnoringReadInfo("DDF_InitGames", "games.ddf", "GAMES", 1)); }

void DDF_GamesCleanUp(Kiln&) {}
