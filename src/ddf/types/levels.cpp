#include "ddf/types/levels.h"

#include <cstring>
#include <memory>

#include "ddf/reader/commands.h"
#include "ddf/reader/read_file.h"
#include "ddf/reader/scanner.h"
#include "support/kiln.h"

namespace {

const FlagEntry kLevelSpecials[] = {
    {"JUMPING", MPF_JUMPING, 0},
    {"MLOOK", MPF_MLOOK, 0},
    {"FREELOOK", MPF_MLOOK, 0},
    {"TRANSLUCENCY", MPF_TRANSLUCENCY, 0},
    {"CHEATS", MPF_CHEATS, 0},
    {"ITEM RESPAWN", MPF_ITEMRESPAWN, 0},
    {"FAST MONSTERS", MPF_FASTMON, 0},
    {"RESURRECT RESPAWN", MPF_RESRESPAWN, 0},
    {"TELEPORT RESPAWN", MPF_RESRESPAWN, 1},
    {"STRETCH SKY", MPF_STRETCHSKY, 0},
    {"NORMAL SKY", MPF_STRETCHSKY, 1},
    {"TRUE3D", MPF_TRUE3D, 0},
    {"ENEMY STOMP", MPF_STOMP, 0},
    {"MORE BLOOD", MPF_MOREBLOOD, 0},
    {"NORMAL BLOOD", MPF_MOREBLOOD, 1},
    {"RESPAWN", MPF_RESPAWN, 0},
    {"AUTOAIM", MPF_AUTOAIM, 0},
    {"AA MLOOK", MPF_AUTOAIMMLOOK, 0},
    {"EXTRAS", MPF_EXTRAS, 0},
    {"RESET PLAYER", MPF_RESETPLAYER, 0},
    {"LIMIT ZOOM", MPF_LIMITZOOM, 0},
    {"SHADOWS", MPF_SHADOWS, 0},
    {"HALOS", MPF_HALOS, 0},
    {"CROUCHING", MPF_CROUCHING, 0},
    {"WEAPON KICK", MPF_KICKING, 0},
    {"BOOM COMPAT", MPF_BOOMCOMPAT, 0},
    {nullptr, 0, 0},
};

const FlagEntry kLightingModels[] = {
    {"DOOM", LMODEL_DOOM, 0},
    {"DOOMISH", LMODEL_DOOMISH, 0},
    {"FLAT", LMODEL_FLAT, 0},
    {"VERTEX", LMODEL_VERTEX, 0},
    {nullptr, 0, 0},
};

const FlagEntry kStatsStyles[] = {
    {"DOOM", WISTYLE_DOOM, 0},
    {"NONE", WISTYLE_NONE, 0},
    {nullptr, 0, 0},
};

// EPISODE: a string that remembers that it was given.
void ParseEpisode(Kiln&, const char* value, void* destination) {
  *static_cast<std::optional<std::string>*>(destination) = std::string(value);
}

// GRAPHIC: appends the first 8 characters of the value to the pictures.
void ParseFinalePicture(Kiln&, const char* value, void* destination) {
  static_cast<std::vector<std::string>*>(destination)->emplace_back(value, strnlen(value, kFinalePictureLength));
}

const CommandEntry kFinaleCommands[] = {
    {"TEXT", DDF_ParseString, DDF_FIELD(FinaleDef, text), nullptr},
    {"TEXT GRAPHIC", DDF_ParseLumpName, DDF_FIELD(FinaleDef, text_graphic), nullptr},
    {"TEXT FLAT", DDF_ParseLumpName, DDF_FIELD(FinaleDef, text_flat), nullptr},
    {"TEXT SPEED", DDF_ParseFloat, DDF_FIELD(FinaleDef, text_speed), nullptr},
    {"TEXT WAIT", DDF_ParseInteger, DDF_FIELD(FinaleDef, text_wait), nullptr},
    {"GRAPHIC", ParseFinalePicture, DDF_FIELD(FinaleDef, pictures), nullptr},
    {"GRAPHIC WAIT", DDF_ParseTime, DDF_FIELD(FinaleDef, picture_wait), nullptr},
    {"CAST", DDF_ParseBoolean, DDF_FIELD(FinaleDef, cast), nullptr},
    {"BUNNY", DDF_ParseBoolean, DDF_FIELD(FinaleDef, bunny), nullptr},
    {"MUSIC", DDF_ParseInteger, DDF_FIELD(FinaleDef, music), nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

const CommandEntry kLevelCommands[] = {
    {"*END", nullptr, DDF_FIELD(LevelBody, f_end), kFinaleCommands},
    {"*PRE", nullptr, DDF_FIELD(LevelBody, f_pre), kFinaleCommands},
    {"LUMPNAME", DDF_ParseLumpName, DDF_FIELD(LevelBody, lump), nullptr},
    {"DESCRIPTION", DDF_ParseString, DDF_FIELD(LevelBody, description), nullptr},
    {"NAME GRAPHIC", DDF_ParseLumpName, DDF_FIELD(LevelBody, name_graphic), nullptr},
    {"SKY TEXTURE", DDF_ParseLumpName, DDF_FIELD(LevelBody, sky), nullptr},
    {"MUSIC ENTRY", DDF_ParseInteger, DDF_FIELD(LevelBody, music), nullptr},
    {"SURROUND FLAT", DDF_ParseLumpName, DDF_FIELD(LevelBody, surround), nullptr},
    {"NEXT MAP", DDF_ParseLumpName, DDF_FIELD(LevelBody, next_map), nullptr},
    {"SECRET MAP", DDF_ParseLumpName, DDF_FIELD(LevelBody, secret_map), nullptr},
    {"AUTOTAG", DDF_ParseInteger, DDF_FIELD(LevelBody, autotag), nullptr},
    {"PARTIME", DDF_ParseTime, DDF_FIELD(LevelBody, partime), nullptr},
    {"EPISODE", ParseEpisode, DDF_FIELD(LevelBody, episode), nullptr},
    {"LIGHTING", DDF_LevelGetLighting, DDF_FIELD(LevelBody, lighting), nullptr},
    {"STATS", DDF_LevelGetWistyle, DDF_FIELD(LevelBody, stats), nullptr},
    {"SPECIAL", DDF_LevelGetSpecials, DDF_FIELD(LevelBody, specials), nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

void LevelStartEntry(Kiln& run, const char* name) { run.levels->StartEntry(name); }

void LevelParseField(Kiln& run, const char* command, const char* value, int, bool) {
  DDF_ParseEntryCommand(run, kLevelCommands, command, value, &run.levels->working, "levels.ddf");
}

void LevelFinishEntry(Kiln& run) {
  LevelsModule& m = *run.levels;
  if (!m.working.episode) DDF_ReportError(run, "Level entry must have an EPISODE name !\n");
  m.StoreEntry();
}

void LevelClearAll(Kiln& run) { run.levels->registry.ClearAll(); }

}  // namespace

LevelsModule::LevelsModule(Kiln& run)
    : EntryModule(run, RegistryPolicy{"UNNAMED_LEVEL_MAP", ClearMode::Drop, Redefinition::MoveToEnd, KeyKind::Name}) {}

void DDF_LevelsInit(Kiln& run) { run.levels = std::make_unique<LevelsModule>(run); }

const EntryCallbacks kLevelsCallbacks{LevelStartEntry, LevelParseField, LevelFinishEntry, LevelClearAll};

void DDF_LevelsCleanUp(Kiln& run) {
  if (run.levels->registry.LiveCount() == 0) LogFatal(run, "There are no levels defined in DDF !\n");
}

void DDF_LevelGetSpecials(Kiln& run, const char* value, void* destination) {
  LevelSpecialSets* sets = static_cast<LevelSpecialSets*>(destination);
  uint32_t bits = 0;
  switch (DDF_ParseFlagKeyword(run, value, kLevelSpecials, &bits, true, true)) {
    case FLAG_SET:
      sets->enabled |= bits;
      sets->disabled &= ~bits;
      break;
    case FLAG_CLEAR:
      sets->enabled &= ~bits;
      sets->disabled |= bits;
      break;
    case FLAG_USER:
      sets->enabled &= ~bits;
      sets->disabled &= ~bits;
      break;
    case FLAG_UNKNOWN:
      DDF_ReportWarning(run, "DDF_LevelGetSpecials: Unknown level special: %s", value);
      break;
  }
}

void DDF_LevelGetLighting(Kiln& run, const char* value, void* destination) {
  DDF_SingleKeyword(run, value, kLightingModels, static_cast<int32_t*>(destination),
                    "DDF_LevelGetLighting: Unknown model: %s");
}

void DDF_LevelGetWistyle(Kiln& run, const char* value, void* destination) {
  DDF_SingleKeyword(run, value, kStatsStyles, static_cast<int32_t*>(destination),
                    "DDF_LevelGetWistyle: Unknown stats: %s");
}
