#include "ddf/types/levels.h"

#include <cstring>

#include "ddf/reader/commands.h"
#include "ddf/reader/read_file.h"
#include "ddf/reader/scanner.h"
#include "ddf/types/types_run.h"

namespace {

const FlagTable kLevelSpecials = {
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
};

const FlagTable kLightingModels = {
    {"DOOM", LMODEL_DOOM, 0},
    {"DOOMISH", LMODEL_DOOMISH, 0},
    {"FLAT", LMODEL_FLAT, 0},
    {"VERTEX", LMODEL_VERTEX, 0},
};

const FlagTable kStatsStyles = {
    {"DOOM", WISTYLE_DOOM, 0},
    {"NONE", WISTYLE_NONE, 0},
};

// EPISODE: a string that remembers that it was given.
void ParseEpisode(TypesRun&, const char* value, std::optional<std::string>& destination) {
  destination = std::string(value);
}

// GRAPHIC: appends the first 8 characters of the value to the pictures.
void ParseFinalePicture(TypesRun&, const char* value, std::vector<std::string>& destination) {
  destination.emplace_back(value, strnlen(value, kFinalePictureLength));
}

const CommandTable<FinaleDef> kFinaleCommands = {
    Field<DDF_ParseString, &FinaleDef::text>("TEXT"),
    Field<DDF_ParseLumpName, &FinaleDef::text_graphic>("TEXT GRAPHIC"),
    Field<DDF_ParseLumpName, &FinaleDef::text_flat>("TEXT FLAT"),
    Field<DDF_ParseFloat, &FinaleDef::text_speed>("TEXT SPEED"),
    Field<DDF_ParseInteger, &FinaleDef::text_wait>("TEXT WAIT"),
    Field<ParseFinalePicture, &FinaleDef::pictures>("GRAPHIC"),
    Field<DDF_ParseTime, &FinaleDef::picture_wait>("GRAPHIC WAIT"),
    Field<DDF_ParseBoolean, &FinaleDef::cast>("CAST"),
    Field<DDF_ParseBoolean, &FinaleDef::bunny>("BUNNY"),
    Field<DDF_ParseInteger, &FinaleDef::music>("MUSIC"),
};

const CommandTable<LevelBody> kLevelCommands = {
    SubTable<kFinaleCommands, &LevelBody::f_end>("END"),
    SubTable<kFinaleCommands, &LevelBody::f_pre>("PRE"),
    Field<DDF_ParseLumpName, &LevelBody::lump>("LUMPNAME"),
    Field<DDF_ParseString, &LevelBody::description>("DESCRIPTION"),
    Field<DDF_ParseLumpName, &LevelBody::name_graphic>("NAME GRAPHIC"),
    Field<DDF_ParseLumpName, &LevelBody::sky>("SKY TEXTURE"),
    Field<DDF_ParseInteger, &LevelBody::music>("MUSIC ENTRY"),
    Field<DDF_ParseLumpName, &LevelBody::surround>("SURROUND FLAT"),
    Field<DDF_ParseLumpName, &LevelBody::next_map>("NEXT MAP"),
    Field<DDF_ParseLumpName, &LevelBody::secret_map>("SECRET MAP"),
    Field<DDF_ParseInteger, &LevelBody::autotag>("AUTOTAG"),
    Field<DDF_ParseTime, &LevelBody::partime>("PARTIME"),
    Field<ParseEpisode, &LevelBody::episode>("EPISODE"),
    Field<DDF_LevelGetLighting, &LevelBody::lighting>("LIGHTING"),
    Field<DDF_LevelGetWistyle, &LevelBody::stats>("STATS"),
    Field<DDF_LevelGetSpecials, &LevelBody::specials>("SPECIAL"),
};

void LevelStartEntry(TypesRun& run, const char* name) { run.levels->StartEntry(name); }

void LevelParseField(TypesRun& run, const char* command, const char* value, int index, bool last) {
  run.levels->ParseCommand(run, kLevelCommands, command, value, index, last);
}

void LevelFinishEntry(TypesRun& run) {
  LevelsModule& m = *run.levels;
  if (!m.working.episode) DDF_ReportError(run, "Level entry must have an EPISODE name !\n");
  m.StoreEntry();
}

void LevelClearAll(TypesRun& run) { run.levels->registry.ClearAll(); }

}  // namespace

LevelsModule::LevelsModule(TypesRun& run, const DefinitionType& type)
    : EntryModule(run, type,
                  RegistryPolicy{"UNNAMED_LEVEL_MAP", ClearMode::Drop, Redefinition::MoveToEnd, KeyKind::Name}) {}

const EntryCallbacks kLevelsCallbacks{LevelStartEntry, LevelParseField, LevelFinishEntry, LevelClearAll};

void DDF_LevelsCleanUp(TypesRun& run) {
  if (run.levels->registry.LiveCount() == 0) LogFatal(run, "There are no levels defined in DDF !\n");
}

void DDF_LevelGetSpecials(TypesRun& run, const char* value, LevelSpecialSets& destination) {
  LevelSpecialSets& sets = destination;
  uint32_t bits = 0;
  switch (DDF_ParseFlagKeyword(run, value, kLevelSpecials, &bits, true, true)) {
    case FLAG_SET:
      sets.enabled |= bits;
      sets.disabled &= ~bits;
      break;
    case FLAG_CLEAR:
      sets.enabled &= ~bits;
      sets.disabled |= bits;
      break;
    case FLAG_USER:
      sets.enabled &= ~bits;
      sets.disabled &= ~bits;
      break;
    case FLAG_UNKNOWN:
      DDF_ReportWarning(run, "DDF_LevelGetSpecials: Unknown level special: %s", value);
      break;
  }
}

void DDF_LevelGetLighting(TypesRun& run, const char* value, int32_t& destination) {
  if (!SingleKeyword(run, value, kLightingModels, destination))
    DDF_ReportWarning(run, "DDF_LevelGetLighting: Unknown model: %s", value);
}

void DDF_LevelGetWistyle(TypesRun& run, const char* value, int32_t& destination) {
  if (!SingleKeyword(run, value, kStatsStyles, destination))
    DDF_ReportWarning(run, "DDF_LevelGetWistyle: Unknown stats: %s", value);
}
