// playlist.ddf: not converted yet; the file is read for its syntax only.
#pragma once

struct Kiln;

struct PlaylistModule {};

void DDF_PlaylistInit(Kiln& run);
void DDF_PlaylistRead(Kiln& run);
