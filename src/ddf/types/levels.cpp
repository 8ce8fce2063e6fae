/*
 * Reads the entries of levels.ddf into LevelDef records. The reader drives it through the
 * callbacks: an entry start prepares the module's working record, each command is looked up in
 * kLevelCommands and parsed into that record, and the entry end asks for an EPISODE before the
 * record is stored. The finales before and after a map share one sub-table. Clean-up runs after
 * reading and is fatal when no level is left.
 */
#include "ddf/types/levels.h"

#include <cstring>

#include "ddf/reader/commands.h"
#include "ddf/reader/read_file.h"
#include "ddf/reader/scanner.h"
#include "ddf/types/types_run.h"

namespace {

// The last column marks a word that states the opposite of its bit. TELEPORT RESPAWN shares 0x40
// with RESURRECT RESPAWN, so naming the one switches off what the other switches on. MLOOK and
// FREELOOK are two words for the same bit.
const FlagTable kLevelSpecials = {
    {"JUMPING", kLevelJumping, 0},
    {"MLOOK", kLevelMlook, 0},
    {"FREELOOK", kLevelMlook, 0},
    {"TRANSLUCENCY", kLevelTranslucency, 0},
    {"CHEATS", kLevelCheats, 0},
    {"ITEM RESPAWN", kLevelItemRespawn, 0},
    {"FAST MONSTERS", kLevelFastMonsters, 0},
    {"RESURRECT RESPAWN", kLevelResurrectRespawn, 0},
    {"TELEPORT RESPAWN", kLevelResurrectRespawn, 1},
    {"STRETCH SKY", kLevelStretchSky, 0},
    {"NORMAL SKY", kLevelStretchSky, 1},
    {"TRUE3D", kLevelTrue3d, 0},
    {"ENEMY STOMP", kLevelStomp, 0},
    {"MORE BLOOD", kLevelMoreBlood, 0},
    {"NORMAL BLOOD", kLevelMoreBlood, 1},
    {"RESPAWN", kLevelRespawn, 0},
    {"AUTOAIM", kLevelAutoAim, 0},
    {"AA MLOOK", kLevelAutoAimMlook, 0},
    {"EXTRAS", kLevelExtras, 0},
    {"RESET PLAYER", kLevelResetPlayer, 0},
    {"LIMIT ZOOM", kLevelLimitZoom, 0},
    {"SHADOWS", kLevelShadows, 0},
    {"HALOS", kLevelHalos, 0},
    {"CROUCHING", kLevelCrouching, 0},
    {"WEAPON KICK", kLevelKicking, 0},
    {"BOOM COMPAT", kLevelBoomCompat, 0},
};

// These values are alternatives, not bits to combine. DOOM is 0, which is also what a level
// without a LIGHTING command has.
const FlagTable kLightingModels = {
    {"DOOM", kLightingDoom, 0},
    {"DOOMISH", kLightingDoomish, 0},
    {"FLAT", kLightingFlat, 0},
    {"VERTEX", kLightingVertex, 0},
};

const FlagTable kStatsStyles = {
    {"DOOM", kStatsDoom, 0},
    {"NONE", kStatsNone, 0},
};

// EPISODE: a string that remembers that it was given.
void ParseEpisode(TypesRun&, const char* value, std::optional<std::string>& destination) {
  // Even an empty value engages the optional, so LevelFinishEntry can tell an EPISODE that was
  // given from one that is missing.
  destination = std::string(value);
}

// GRAPHIC: appends the first 8 characters of the value to the pictures.
void ParseFinalePicture(TypesRun&, const char* value, std::vector<std::string>& destination) {
  // strnlen stops at the terminator or at 8: a name of 5 characters is copied whole, one of 10
  // loses its last 2.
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

// The table is made for LevelBody, so no command can reach a DefHeader field. Finale fields need
// their prefix: MUSIC under END sets f_end.music, while MUSIC ENTRY sets the level's own music.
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
    Field<DDF_ParseLighting, &LevelBody::lighting>("LIGHTING"),
    Field<DDF_ParseStatsStyle, &LevelBody::stats>("STATS"),
    Field<DDF_ParseLevelSpecial, &LevelBody::specials>("SPECIAL"),
};

void LevelStartEntry(TypesRun& run, const char* name) { run.levels->StartEntry(name); }

void LevelParseField(TypesRun& run, const char* command, const char* value, int index, bool last) {
  run.levels->ParseCommand(run, kLevelCommands, command, value, index, last);
}

void LevelFinishEntry(TypesRun& run) {
  LevelsModule& m = *run.levels;
  // Commands may come in any order, so only here is it known that EPISODE was not given.
  if (!m.working.episode) DDF_ReportError(run, "Level entry must have an EPISODE name !\n");
  m.StoreEntry();
}

// Levels have no side list or index of their own, so emptying the registry is enough.
void LevelClearAll(TypesRun& run) { run.levels->registry.ClearAll(); }

}  // namespace

LevelsModule::LevelsModule(TypesRun& run, const DefinitionType& type)
    : EntryModule(run, type,
                  RegistryPolicy{"UNNAMED_LEVEL_MAP", ClearMode::kDrop, Redefinition::kMoveToEnd, KeyKind::kName}) {}

// The order is start, field, finish, clear. Finish and clear have the same signature, so swapping
// them would still compile but would empty the list at the end of an entry.
const EntryCallbacks kLevelsCallbacks{LevelStartEntry, LevelParseField, LevelFinishEntry, LevelClearAll};

void DDF_LevelsCleanUp(TypesRun& run) {
  // A #CLEARALL with no level after it ends here too, as it empties the list.
  if (run.levels->registry.LiveCount() == 0) LogFatal(run, "There are no levels defined in DDF !\n");
}

// Keeps each bit in at most one of the two sets, by removing it from one whenever it is added to
// the other. With JUMPING (0x1) enabled, a later clear result leaves enabled without 0x1 and
// disabled with it.
void DDF_ParseLevelSpecial(TypesRun& run, const char* value, LevelSpecialSets& destination) {
  LevelSpecialSets& sets = destination;
  uint32_t bits = 0;
  switch (DDF_ParseFlagKeyword(run, value, kLevelSpecials, &bits, true, true)) {
    case kFlagSet:
      sets.enabled |= bits;
      sets.disabled &= ~bits;
      break;
    case kFlagClear:
      sets.enabled &= ~bits;
      sets.disabled |= bits;
      break;
    // Taking the bits out of both sets undoes an earlier SPECIAL of the same entry.
    case kFlagUser:
      sets.enabled &= ~bits;
      sets.disabled &= ~bits;
      break;
    case kFlagUnknown:
      DDF_ReportWarning(run, "DDF_LevelGetSpecials: Unknown level special: %s", value);
      break;
  }
}

// A level has one model, so the matching row's value is stored as it is: FLAT gives 2. A word
// outside the table brings a warning, not an error.
void DDF_ParseLighting(TypesRun& run, const char* value, int32_t& destination) {
  if (!SingleKeyword(run, value, kLightingModels, destination))
    DDF_ReportWarning(run, "DDF_LevelGetLighting: Unknown model: %s", value);
}

void DDF_ParseStatsStyle(TypesRun& run, const char* value, int32_t& destination) {
  if (!SingleKeyword(run, value, kStatsStyles, destination))
    DDF_ReportWarning(run, "DDF_LevelGetWistyle: Unknown stats: %s", value);
}
