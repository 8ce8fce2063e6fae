// levels.ddf: the maps of the game with their options and the finales shown
// before and after them; read and checked only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ddf/reader/registry.h"
#include "ddf/types/entry_module.h"

struct EntryCallbacks;
struct TypesRun;

// LevelSpecials bits.
enum : uint32_t {
  kLevelJumping = 0x1,
  kLevelMlook = 0x2,
  kLevelTranslucency = 0x4,
  kLevelCheats = 0x8,
  kLevelItemRespawn = 0x10,
  kLevelFastMonsters = 0x20,
  kLevelResurrectRespawn = 0x40,  // resurrect (set) or teleport (clear) respawn
  kLevelStretchSky = 0x80,
  kLevelTrue3d = 0x100,
  kLevelStomp = 0x200,
  kLevelMoreBlood = 0x400,
  kLevelRespawn = 0x800,
  kLevelAutoAim = 0x1000,
  kLevelAutoAimMlook = 0x2000,
  kLevelResetPlayer = 0x4000,
  kLevelExtras = 0x8000,
  kLevelLimitZoom = 0x10000,
  kLevelShadows = 0x20000,
  kLevelHalos = 0x40000,
  kLevelCrouching = 0x80000,
  kLevelKicking = 0x100000,
  kLevelBoomCompat = 0x200000,
};

// LightingModels.
enum LightingModel : int32_t { kLightingDoom = 0, kLightingDoomish = 1, kLightingFlat = 2, kLightingVertex = 3 };
// StatsStyles.
enum StatsStyle : int32_t { kStatsDoom = 0, kStatsNone = 1 };

// Pictures of a finale are cut to this many characters.
constexpr std::size_t kFinalePictureLength = 8;

// A text or picture sequence shown before or after a map.
struct FinaleDef {
  std::string text;             // TEXT
  char text_graphic[10] = {};   // TEXT GRAPHIC
  char text_flat[10] = {};      // TEXT FLAT
  float text_speed = 3.0f;      // TEXT SPEED
  int32_t text_wait = 150;      // TEXT WAIT
  int32_t picture_wait = 0;     // GRAPHIC WAIT, tics
  std::vector<std::string> pictures;  // GRAPHIC, in the order given; the count is its size
  int32_t cast = 0;             // CAST
  int32_t bunny = 0;            // BUNNY
  int32_t music = 0;            // MUSIC
};

// The level options a level switches on and off; bits in neither set are
// left to the user.
struct LevelSpecialSets {
  uint32_t enabled = 0;
  uint32_t disabled = 0;
};

struct LevelBody {
  std::string description;        // DESCRIPTION
  char name_graphic[10] = {};     // NAME GRAPHIC
  char lump[10] = {};             // LUMPNAME
  char sky[10] = {};              // SKY TEXTURE
  char surround[10] = {};         // SURROUND FLAT
  int32_t music = 0;              // MUSIC ENTRY
  int32_t partime = 0;            // PARTIME, tics
  std::optional<std::string> episode;  // EPISODE, required
  LevelSpecialSets specials;      // SPECIAL
  char next_map[10] = {};         // NEXT MAP
  char secret_map[10] = {};       // SECRET MAP
  int32_t autotag = 0;            // AUTOTAG
  int32_t lighting = kLightingDoom; // LIGHTING
  int32_t stats = kStatsDoom;   // STATS
  FinaleDef f_end;                // END.*, shown after the map
  FinaleDef f_pre;                // PRE.*, shown before the map
};

struct LevelDef : DefHeader, LevelBody {};

// #CLEARALL empties the list.
struct LevelsModule : EntryModule<LevelDef, LevelBody> {
  LevelsModule(TypesRun& run, const DefinitionType& type);
};

// How the reader hands over the entries of levels.ddf.
extern const EntryCallbacks kLevelsCallbacks;
// Fatal when no level is defined.
void DDF_LevelsCleanUp(TypesRun& run);

// Value parsers of the level commands.
void DDF_ParseLevelSpecial(TypesRun& run, const char* value, LevelSpecialSets& destination);
void DDF_ParseLighting(TypesRun& run, const char* value, int32_t& destination);
void DDF_ParseStatsStyle(TypesRun& run, const char* value, int32_t& destination);
