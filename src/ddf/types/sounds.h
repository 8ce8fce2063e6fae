// sounds.ddf: not converted yet; the file is read for its syntax only.
#pragma once

struct Kiln;

struct SoundsModule {};

void DDF_SoundsInit(Kiln& run);
void DDF_SoundsRead(Kiln& run);
void DDF_SoundsCleanUp(Kiln& run);

struct SfxRef;

// The sounds a name designates (several with '?' wildcards); fatal when none.
const SfxRef* DDF_SfxResolve(Kiln& run, const char* name);
// Value parser: stores a const SfxRef* at the destination.
void DDF_ParseSoundRef(Kiln& run, const char* value, void* destination);
