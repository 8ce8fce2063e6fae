// switch.ddf: switch textures with their sounds and time, read and checked only.
#pragma once

#include <cstdint>

#include "ddf/reader/registry.h"
#include "ddf/types/entry_module.h"

struct EntryCallbacks;
struct TypesRun;
struct SfxRef;

struct SwitchBody {
  char on_texture[10] = {};         // ON TEXTURE
  char off_texture[10] = {};        // OFF TEXTURE
  const SfxRef* on_sound = nullptr;   // ON SOUND (also the obsolete SOUND)
  const SfxRef* off_sound = nullptr;  // OFF SOUND
  int32_t time = 35;                // TIME, tics
};

struct SwitchDef : DefHeader, SwitchBody {};

// #CLEARALL empties the list.
struct SwitchesModule : EntryModule<SwitchDef, SwitchBody> {
  SwitchesModule(TypesRun& run, const DefinitionType& type);
};

// How the reader hands over the entries of switch.ddf.
extern const EntryCallbacks kSwitchesCallbacks;
