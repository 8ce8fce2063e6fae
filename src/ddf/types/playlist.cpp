#include "ddf/types/playlist.h"

#include <memory>

#include "ddf/reader/scanner.h"
#include "support/kiln.h"

void DDF_PlaylistInit(Kiln& run) { run.playlists = std::make_unique<PlaylistModule>(); }

void DDF_PlaylistRead(Kiln& run) { DDF_MainReadFile(run, DDF_IgnoringReadInfo("DDF_InitMusicPlaylist", "playlist.ddf", "PLAYLISTS", 3)); }
