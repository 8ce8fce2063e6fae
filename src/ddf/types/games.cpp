#include "ddf/types/games.h"

#include <memory>
#include <string>
#include <vector>

#include "ddf/reader/commands.h"
#include "ddf/reader/read_file.h"
#include "ddf/reader/scanner.h"
#include "ddf/states/states.h"
#include "ddf/types/sounds.h"
#include "support/kiln.h"

namespace {

// The tokens of a list item between ':' separators; runs of ':' count as
// one separator and no token is empty.
std::vector<std::string> SplitAtColons(const char* value) {
  std::vector<std::string> tokens;
  for (const char* p = value; *p;) {
    if (*p == ':') {
      ++p;
      continue;
    }
    const char* start = p;
    while (*p && *p != ':') ++p;
    tokens.emplace_back(start, p);
  }
  return tokens;
}

std::string CutName(const std::string& token) { return token.substr(0, kGameNameLength); }

// TITLE GRAPHIC: one more title picture.
void ParseTitlePicture(Kiln&, const char* value, void* destination) {
  static_cast<std::vector<std::string>*>(destination)->emplace_back(value);
}

// MAP = name:first:second
void ParseMapPosition(Kiln& run, const char* value, void* destination) {
  std::vector<std::string> tokens = SplitAtColons(value);
  if (tokens.size() < 3) DDF_ReportError(run, "Bad Map command '%s'\n", value);
  MapPosition position;
  position.name = CutName(tokens[0]);
  position.first = DDF_StateLeadingDecimal(tokens[1].c_str());
  position.second = DDF_StateLeadingDecimal(tokens[2].c_str());
  static_cast<std::vector<MapPosition>*>(destination)->push_back(std::move(position));
}

// ANIM = [#level:]picture:first:second:third, or #END to finish the animation.
void ParseAnimFrame(Kiln& run, const char* value, void* destination) {
  IntermissionAnim& anim = run.games->building;
  std::vector<std::string> tokens = SplitAtColons(value);
  std::size_t next = 0;
  if (!tokens.empty() && tokens[0][0] == '#') {
    if (anim.frames.empty()) {
      anim.level = CutName(tokens[0].substr(1));
      next = 1;
    } else if (tokens[0].compare(0, 4, "#END") == 0) {
      anim.kind = anim.level.empty() ? 0 : 1;
      static_cast<std::vector<IntermissionAnim>*>(destination)->push_back(std::move(anim));
      anim = IntermissionAnim{};
      return;
    } else {
      DDF_ReportError(run, "Invalid # command '%s'\n", tokens[0].c_str());
    }
  }
  if (tokens.size() < next + 4) DDF_ReportError(run, "Bad Frame command '%s'\n", value);
  IntermissionFrame frame;
  frame.picture = CutName(tokens[next]);
  frame.first = DDF_StateLeadingDecimal(tokens[next + 1].c_str());
  frame.second = DDF_StateLeadingDecimal(tokens[next + 2].c_str());
  frame.third = DDF_StateLeadingDecimal(tokens[next + 3].c_str());
  anim.frames.push_back(std::move(frame));
}

const CommandEntry kGameCommands[] = {
    {"INTERMISSION GRAPHIC", DDF_ParseLumpName, DDF_FIELD(GameBody, background), nullptr},
    {"INTERMISSION CAMERA", DDF_ParseLongName, DDF_FIELD(GameBody, camera), nullptr},
    {"INTERMISSION MUSIC", DDF_ParseInteger, DDF_FIELD(GameBody, music), nullptr},
    {"SPLAT GRAPHIC", DDF_ParseLumpName, DDF_FIELD(GameBody, splat), nullptr},
    {"YAH1 GRAPHIC", DDF_ParseLumpName, DDF_FIELD(GameBody, yah1), nullptr},
    {"YAH2 GRAPHIC", DDF_ParseLumpName, DDF_FIELD(GameBody, yah2), nullptr},
    {"PERCENT SOUND", DDF_ParseSoundRef, DDF_FIELD(GameBody, percent), nullptr},
    {"DONE SOUND", DDF_ParseSoundRef, DDF_FIELD(GameBody, done), nullptr},
    {"ENDMAP SOUND", DDF_ParseSoundRef, DDF_FIELD(GameBody, endmap), nullptr},
    {"NEXTMAP SOUND", DDF_ParseSoundRef, DDF_FIELD(GameBody, nextmap), nullptr},
    {"ACCEL SOUND", DDF_ParseSoundRef, DDF_FIELD(GameBody, accel), nullptr},
    {"FRAG SOUND", DDF_ParseSoundRef, DDF_FIELD(GameBody, frag), nullptr},
    {"FIRSTMAP", DDF_ParseLumpName, DDF_FIELD(GameBody, firstmap), nullptr},
    {"NAME GRAPHIC", DDF_ParseLumpName, DDF_FIELD(GameBody, name_graphic), nullptr},
    {"TITLE MUSIC", DDF_ParseInteger, DDF_FIELD(GameBody, title_music), nullptr},
    {"TITLE TIME", DDF_ParseTime, DDF_FIELD(GameBody, title_time), nullptr},
    {"TITLE GRAPHIC", ParseTitlePicture, DDF_FIELD(GameBody, titlepics), nullptr},
    {"MAP", ParseMapPosition, DDF_FIELD(GameBody, map_positions), nullptr},
    {"ANIM", ParseAnimFrame, DDF_FIELD(GameBody, anims), nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

void GameStartEntry(Kiln& run, const char* name) {
  GamesModule& m = *run.games;
  m.StartEntry(name);
  m.building = IntermissionAnim{};
}

void GameParseField(Kiln& run, const char* command, const char* value, int, bool) {
  DDF_ParseEntryCommand(run, kGameCommands, command, value, &run.games->working, "games.ddf");
}

void GameFinishEntry(Kiln& run) { run.games->StoreEntry(); }

void GameClearAll(Kiln& run) { run.games->registry.ClearAll(); }

}  // namespace

GamesModule::GamesModule(Kiln& run)
    : EntryModule(run, RegistryPolicy{"UNNAMED_WI_MAP", ClearMode::Drop, Redefinition::MoveToEnd, KeyKind::Name}) {}

void DDF_GamesInit(Kiln& run) { run.games = std::make_unique<GamesModule>(run); }

const EntryCallbacks kGamesCallbacks{GameStartEntry, GameParseField, GameFinishEntry, GameClearAll};

void DDF_GamesCleanUp(Kiln& run) {
  if (run.games->registry.LiveCount() == 0) LogFatal(run, "There are no games defined in DDF !\n");
}
