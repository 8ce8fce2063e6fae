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
  MPF_JUMPING = 0x1,
  MPF_MLOOK = 0x2,
  MPF_TRANSLUCENCY = 0x4,
  MPF_CHEATS = 0x8,
  MPF_ITEMRESPAWN = 0x10,
  MPF_FASTMON = 0x20,
  MPF_RESRESPAWN = 0x40,  // resurrect (set) or teleport (clear) respawn
  MPF_STRETCHSKY = 0x80,
  MPF_TRUE3D = 0x100,
  MPF_STOMP = 0x200,
  MPF_MOREBLOOD = 0x400,
  MPF_RESPAWN = 0x800,
  MPF_AUTOAIM = 0x1000,
  MPF_AUTOAIMMLOOK = 0x2000,
  MPF_RESETPLAYER = 0x4000,
  MPF_EXTRAS = 0x8000,
  MPF_LIMITZOOM = 0x10000,
  MPF_SHADOWS = 0x20000,
  MPF_HALOS = 0x40000,
  MPF_CROUCHING = 0x80000,
  MPF_KICKING = 0x100000,
  MPF_BOOMCOMPAT = 0x200000,
};

// LightingModels.
enum LightingModel : int32_t { LMODEL_DOOM = 0, LMODEL_DOOMISH = 1, LMODEL_FLAT = 2, LMODEL_VERTEX = 3 };
// StatsStyles.
enum StatsStyle : int32_t { WISTYLE_DOOM = 0, WISTYLE_NONE = 1 };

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
  int32_t lighting = LMODEL_DOOM; // LIGHTING
  int32_t stats = WISTYLE_DOOM;   // STATS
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
void DDF_LevelGetSpecials(TypesRun& run, const char* value, LevelSpecialSets& destination);
void DDF_LevelGetLighting(TypesRun& run, const char* value, int32_t& destination);
void DDF_LevelGetWistyle(TypesRun& run, const char* value, int32_t& destination);
