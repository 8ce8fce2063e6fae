#include "ddf/types/definition_types.h"

#include <array>
#include <iterator>
#include <memory>
#include <type_traits>

#include "ddf/reader/read_file.h"
#include "ddf/types/anims.h"
#include "ddf/types/attacks.h"
#include "ddf/types/colmap.h"
#include "ddf/types/games.h"
#include "ddf/types/language.h"
#include "ddf/types/levels.h"
#include "ddf/types/lines.h"
#include "ddf/types/playlist.h"
#include "ddf/types/sectors.h"
#include "ddf/types/sounds.h"
#include "ddf/types/switches.h"
#include "ddf/types/things.h"
#include "ddf/types/types_run.h"
#include "ddf/types/weapons.h"

namespace {

// Makes the module that the run holds in `Member` for the type of `type`.
template <auto Member>
void MakeModule(TypesRun& run, const DefinitionType& type) {
  using Module = typename std::remove_reference_t<decltype(run.*Member)>::element_type;
  run.*Member = std::make_unique<Module>(run, type);
}

// One row per type, beginning on one line with the file name and the lump
// name (fuzz/make_seeds.sh reads the file names from there).
// Reading order matters: references to sounds, colourmaps and attacks are
// resolved while the referring entry is read, so those types come first.
// Clean-up resolves the thing names held as text, after both passes.
constexpr DefinitionType kTypes[] = {
    {"language.ldf", "DDFLANG", "LANGUAGES", "DDF_InitLanguage", 1, MakeModule<&TypesRun::language>,
     &kLanguageCallbacks, DDF_LanguageCleanUp, 1},
    {"sounds.ddf", "DDFSFX", "SOUNDS", "DDF_InitSounds", 8, MakeModule<&TypesRun::sounds>, &kSoundsCallbacks,
     DDF_SoundsCleanUp, 5},
    {"colmap.ddf", "DDFCOLM", "COLOURMAPS", "DDF_InitColourMaps", 2, MakeModule<&TypesRun::colmaps>,
     &kColmapCallbacks, nullptr, 0},
    {"attacks.ddf", "DDFATK", "ATTACKS", "DDF_InitAttacks", 2, MakeModule<&TypesRun::attacks>, &kAttacksCallbacks,
     DDF_AttackCleanUp, 3},
    {"weapons.ddf", "DDFWEAP", "WEAPONS", "DDF_InitWeapons", 1, MakeModule<&TypesRun::weapons>, &kWeaponsCallbacks,
     nullptr, 0},
    {"things.ddf", "DDFTHING", "THINGS", "DDF_InitThings", 6, MakeModule<&TypesRun::things>, &kThingsCallbacks,
     DDF_ThingCleanUp, 2},
    {"lines.ddf", "DDFLINE", "LINES", "DDF_InitLinedefs", 6, MakeModule<&TypesRun::lines>, &kLinesCallbacks,
     DDF_LinesCleanUp, 4},
    {"sectors.ddf", "DDFSECT", "SECTORS", "DDF_InitSectors", 1, MakeModule<&TypesRun::sectors>, &kSectorsCallbacks,
     nullptr, 0},
    {"switch.ddf", "DDFSWTH", "SWITCHES", "DDF_InitSwitches", 2, MakeModule<&TypesRun::switches>,
     &kSwitchesCallbacks, nullptr, 0},
    {"anims.ddf", "DDFANIM", "ANIMATIONS", "DDF_InitAnimations", 2, MakeModule<&TypesRun::anims>, &kAnimsCallbacks,
     nullptr, 0},
    {"games.ddf", "DDFGAME", "GAMES", "DDF_InitGames", 1, MakeModule<&TypesRun::games>, &kGamesCallbacks,
     DDF_GamesCleanUp, 6},
    {"levels.ddf", "DDFLEVL", "LEVELS", "DDF_InitLevels", 2, MakeModule<&TypesRun::levels>, &kLevelsCallbacks,
     DDF_LevelsCleanUp, 7},
    {"playlist.ddf", "DDFPLAY", "PLAYLISTS", "DDF_InitMusicPlaylist", 3, MakeModule<&TypesRun::playlists>,
     &kPlaylistCallbacks, nullptr, 0},
};

// The clean-up steps are numbered 1 to their count without gaps or repeats.
// (That exactly the rows with a clean-up have a step is a test: comparing
// function addresses is no constant expression in every build.)
constexpr bool CleanUpStepsAreComplete() {
  int steps = 0;
  for (const DefinitionType& type : kTypes) steps += type.clean_up_step > 0;
  for (int step = 1; step <= steps; ++step) {
    int rows = 0;
    for (const DefinitionType& type : kTypes) rows += type.clean_up_step == step;
    if (rows != 1) return false;
  }
  return true;
}
static_assert(CleanUpStepsAreComplete());

// The lump names of all rows: what a pass reads from a WAD.
constexpr auto kLumpNames = [] {
  std::array<const char*, std::size(kTypes)> names{};
  for (std::size_t i = 0; i < names.size(); ++i) names[i] = kTypes[i].lump_name;
  return names;
}();

}  // namespace

std::span<const DefinitionType> DDF_DefinitionTypes() { return kTypes; }

void DDF_ReadDefinitionType(TypesRun& run, const DefinitionType& type) {
  const EntryCallbacks& read = *type.read;
  ReadInfo info{type.banner,          type.file_name, type.start_tag,      type.entries_per_dot,
                read.on_entry_start, read.on_field,  read.on_entry_end, read.on_clear_all};
  DDF_ReadFile(run, info, type.lump_name, kLumpNames);
}

void DDF_CleanUpDefinitionTypes(TypesRun& run) {
  for (int step = 1;; ++step) {
    const DefinitionType* found = nullptr;
    for (const DefinitionType& type : kTypes)
      if (type.clean_up_step == step) found = &type;
    if (!found) return;
    found->clean_up(run);
  }
}
