// colmap.ddf: colourmaps, the only one of the small checked types that other
// readers refer to (PALETTE REMAP of things, USE COLOURMAP of lines and
// sectors resolve their names here while they are read).
#pragma once

#include <cstdint>

#include "ddf/reader/registry.h"
#include "ddf/types/entry_module.h"

struct EntryCallbacks;
struct TypesRun;

// ColourmapSpecials bits.
constexpr uint32_t kColourmapNoFlash = 0x1;  // the map does not flash with the light level

struct ColourmapBody {
  char lump[10] = {};     // LUMP
  int32_t start = 0;      // START
  int32_t length = 1;     // LENGTH
  uint32_t special = 0;   // SPECIAL (ColourmapSpecials)
};

struct Colourmap : DefHeader, ColourmapBody {};

// Named entries; #CLEARALL hides the earlier ones, a redefinition moves to
// the end of the list.
struct ColmapModule : EntryModule<Colourmap, ColourmapBody> {
  ColmapModule(TypesRun& run, const DefinitionType& type);
};

// How the reader hands over the entries of colmap.ddf.
extern const EntryCallbacks kColmapCallbacks;

// The live colourmap of that name (the first from first_live on); fatal
// "DDF_ColmapLookup: No such colourmap" when there is none.
const Colourmap* DDF_ColmapLookup(TypesRun& run, const char* name);
// Value parser: the colourmap of that name.
void DDF_ParseColourmapRef(TypesRun& run, const char* value, const Colourmap*& destination);
// Value parser for SPECIAL: a ColourmapSpecials keyword (prefixes allowed)
// applied to the bit set.
void DDF_ParseColourmapSpecial(TypesRun& run, const char* value, uint32_t& destination);
