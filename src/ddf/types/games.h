// games.ddf: intermission pictures, camera, music, sounds and animations, map
// positions, the first map and the title sequence of each game; read and
// checked only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ddf/reader/registry.h"
#include "ddf/types/entry_module.h"

struct EntryCallbacks;
struct TypesRun;
struct SfxRef;

// Level and picture names of the list commands are cut to this many characters.
constexpr std::size_t kGameNameLength = 8;

// One frame of an intermission animation: a picture and three integers in
// the order they are written.
struct IntermissionFrame {
  int32_t first = 0;
  int32_t second = 0;
  int32_t third = 0;
  std::string picture;
};

struct IntermissionAnim {
  int32_t kind = 0;    // 1 when a level name was given, else 0
  std::string level;   // #NAME of the animation
  std::vector<IntermissionFrame> frames;
};

struct MapPosition {
  int32_t first = 0;
  int32_t second = 0;
  std::string name;
};

struct GameBody {
  std::vector<IntermissionAnim> anims;     // ANIM
  std::vector<MapPosition> map_positions;  // MAP
  char background[10] = {};       // INTERMISSION GRAPHIC
  char splat[10] = {};            // SPLAT GRAPHIC
  char yah1[10] = {};             // YAH1 GRAPHIC
  char yah2[10] = {};             // YAH2 GRAPHIC
  char camera[32] = {};           // INTERMISSION CAMERA
  int32_t music = 0;              // INTERMISSION MUSIC
  const SfxRef* percent = nullptr;  // PERCENT SOUND
  const SfxRef* done = nullptr;     // DONE SOUND
  const SfxRef* endmap = nullptr;   // ENDMAP SOUND
  const SfxRef* nextmap = nullptr;  // NEXTMAP SOUND
  const SfxRef* accel = nullptr;    // ACCEL SOUND
  const SfxRef* frag = nullptr;     // FRAG SOUND
  char firstmap[10] = {};         // FIRSTMAP
  char name_graphic[10] = {};     // NAME GRAPHIC
  std::vector<std::string> titlepics;  // TITLE GRAPHIC
  int32_t title_music = 0;        // TITLE MUSIC
  int32_t title_time = 140;       // TITLE TIME, tics
};

struct GameDef : DefHeader, GameBody {};

// #CLEARALL empties the list.
struct GamesModule : EntryModule<GameDef, GameBody> {
  GamesModule(TypesRun& run, const DefinitionType& type);

  // The animation that ANIM items are building; finished by #END, dropped
  // at the next entry start when it is not.
  IntermissionAnim building;
};

// How the reader hands over the entries of games.ddf.
extern const EntryCallbacks kGamesCallbacks;
// Fatal when no game is defined.
void DDF_GamesCleanUp(TypesRun& run);
