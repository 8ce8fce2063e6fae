// The definition types' part of a run: the language chosen with -lang and
// the module of every definition type, over the state table and the reader's
// part. It is the run the types' callbacks, value parsers and action
// argument parsers take, and what the writers read.
#pragma once

#include <memory>
#include <string>

#include "ddf/states/states.h"

struct LanguageModule;
struct SoundsModule;
struct ColmapModule;
struct AttacksModule;
struct WeaponsModule;
struct ThingsModule;
struct LinesModule;
struct SectorsModule;
struct SwitchesModule;
struct AnimsModule;
struct GamesModule;
struct LevelsModule;
struct PlaylistModule;

struct TypesRun : StatesRun {
  explicit TypesRun(ConsoleSink& console_sink);
  ~TypesRun();

  std::string language_name = "ENGLISH";

  // Made empty by the types' init functions (definition_types.h).
  std::unique_ptr<LanguageModule> language;
  std::unique_ptr<SoundsModule> sounds;
  std::unique_ptr<ColmapModule> colmaps;
  std::unique_ptr<AttacksModule> attacks;
  std::unique_ptr<WeaponsModule> weapons;
  std::unique_ptr<ThingsModule> things;
  std::unique_ptr<LinesModule> lines;
  std::unique_ptr<SectorsModule> sectors;
  std::unique_ptr<SwitchesModule> switches;
  std::unique_ptr<AnimsModule> anims;
  std::unique_ptr<GamesModule> games;
  std::unique_ptr<LevelsModule> levels;
  std::unique_ptr<PlaylistModule> playlists;
};
