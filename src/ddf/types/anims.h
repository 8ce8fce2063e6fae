// anims.ddf: flat and texture animations, read and checked only.
#pragma once

#include <cstdint>

#include "ddf/reader/registry.h"
#include "ddf/types/entry_module.h"

struct EntryCallbacks;
struct TypesRun;

enum AnimType : int32_t { kAnimFlat = 0, kAnimTexture = 1 };

struct AnimBody {
  int32_t type = kAnimTexture;  // TYPE
  char last[10] = {};           // LAST
  char first[10] = {};          // FIRST
  int32_t speed = 8;            // SPEED, tics
};

struct AnimDef : DefHeader, AnimBody {};

// #CLEARALL empties the list.
struct AnimsModule : EntryModule<AnimDef, AnimBody> {
  AnimsModule(TypesRun& run, const DefinitionType& type);
};

// How the reader hands over the entries of anims.ddf.
extern const EntryCallbacks kAnimsCallbacks;

// Value parser for TYPE: FLAT or TEXTURE into an int32_t; anything else warns
// and gives FLAT.
void DDF_ParseAnimType(TypesRun& run, const char* value, int32_t& destination);
