// Kiln: everything one conversion owns: console sink, message context, memory
// bookkeeping, settings, the state table and every definition registry.
// There is no other mutable state, so one process can run many conversions.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/console.h"
#include "support/memory.h"
#include "support/report.h"

class DefinitionSource;
class GrowArrayBase;
struct StateTable;
struct OutputSet;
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

// The console with its message context and the checked allocator are the
// run's bases, so that the support functions take only the part they need.
struct Kiln : Reporter, Heap {
  explicit Kiln(ConsoleSink& sink);
  ~Kiln();
  Kiln(const Kiln&) = delete;
  Kiln& operator=(const Kiln&) = delete;

  // Command line: element 0 is the program name.
  std::vector<std::string> arguments;
  // Where each argument came from, in step with `arguments`: an index into
  // argument_sources, whose texts say it as the notices do ("on the command
  // line", "in kiln.cmd", "in response file 'opts.txt'").
  std::vector<std::uint32_t> argument_origins;
  std::vector<std::string> argument_sources;

  std::string game_dir;
  std::string progs_dir;
  std::string scripts_dir;
  std::string ddf_dir;        // the directory, WAD file or package of the pass being read
  std::unique_ptr<DefinitionSource> ddf_source;  // opened for ddf_dir when first read
  std::string language_name = "ENGLISH";

  // Scanner state that outlives a file: a backslash inside a string escapes
  // the next character, even across files.
  bool escape_pending = false;

  std::unique_ptr<StateTable> states;
  std::unique_ptr<OutputSet> output;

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
