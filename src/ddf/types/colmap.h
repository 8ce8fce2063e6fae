// colmap.ddf: not converted yet; the file is read for its syntax only.
#pragma once

struct Kiln;

struct ColmapModule {};

void DDF_ColmapInit(Kiln& run);
void DDF_ColmapRead(Kiln& run);

struct Colourmap;

// The live colourmap of that name; fatal when there is none.
const Colourmap* DDF_ColmapLookup(Kiln& run, const char* name);
// Value parser: stores a const Colourmap* at the destination.
void DDF_ParseColourmapRef(Kiln& run, const char* value, void* destination);
