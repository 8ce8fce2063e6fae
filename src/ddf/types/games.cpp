/*
 * Reads games.ddf entries, including their colon-separated map positions and intermission
 * animations, and checks after reading that at least one game is live. Most commands write
 * straight into the working record, but an animation spans several ANIM items and gathers in the
 * module's building member until #END moves it into the record. Entry start must therefore reset
 * building along with the working record.
 */
#include "ddf/types/games.h"

#include <string>
#include <vector>

#include "ddf/reader/commands.h"
#include "ddf/reader/read_file.h"
#include "ddf/reader/scanner.h"
#include "ddf/states/states.h"
#include "ddf/types/sounds.h"
#include "ddf/types/types_run.h"

namespace {

// The tokens of a list item between ':' separators; runs of ':' count as
// one separator and no token is empty.
std::vector<std::string> SplitAtColons(const char* value) {
  std::vector<std::string> tokens;
  // "A::B:" gives the tokens A and B, and an empty value or one of colons alone gives none, so
  // callers check the count before indexing.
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
void ParseTitlePicture(TypesRun&, const char* value, std::vector<std::string>& destination) {
  destination.emplace_back(value);
}

// MAP = name:first:second
void ParseMapPosition(TypesRun& run, const char* value, std::vector<MapPosition>& destination) {
  std::vector<std::string> tokens = SplitAtColons(value);
  // Tokens after the third are ignored. A position without leading digits reads as 0, so only a
  // short item is an error.
  if (tokens.size() < 3) DDF_ReportError(run, "Bad Map command '%s'\n", value);
  MapPosition position;
  position.name = CutName(tokens[0]);
  position.first = LeadingDecimal(tokens[1].c_str());
  position.second = LeadingDecimal(tokens[2].c_str());
  destination.push_back(std::move(position));
}

// ANIM = [#level:]picture:first:second:third, or #END to finish the animation.
void ParseAnimFrame(TypesRun& run, const char* value, std::vector<IntermissionAnim>& destination) {
  // This outlives the call: each ANIM item adds one frame to the same animation.
  IntermissionAnim& anim = run.games->building;
  std::vector<std::string> tokens = SplitAtColons(value);
  std::size_t next = 0;
  if (!tokens.empty() && tokens[0][0] == '#') {
    // A leading # names the level only while no frame has been gathered; after that #END is the
    // only # item accepted. An #END before the first frame is thus taken as a level prefix and
    // ends in the Bad Frame error below.
    if (anim.frames.empty()) {
      anim.level = CutName(tokens[0].substr(1));
      next = 1;
    } else if (tokens[0].compare(0, 4, "#END") == 0) {
      // Kind 1 marks an animation tied to a level, kind 0 one without. Resetting building after
      // the move lets the next ANIM item start a new animation with its own level.
      anim.kind = anim.level.empty() ? 0 : 1;
      destination.push_back(std::move(anim));
      anim = IntermissionAnim{};
      return;
    } else {
      DDF_ReportError(run, "Invalid # command '%s'\n", tokens[0].c_str());
    }
  }
  // The level prefix shifts the frame by one token: "#MAP01:PIC:1:2:3" has next = 1 and needs five
  // tokens, while "PIC:1:2:3" needs four.
  if (tokens.size() < next + 4) DDF_ReportError(run, "Bad Frame command '%s'\n", value);
  IntermissionFrame frame;
  frame.picture = CutName(tokens[next]);
  frame.first = LeadingDecimal(tokens[next + 1].c_str());
  frame.second = LeadingDecimal(tokens[next + 2].c_str());
  frame.third = LeadingDecimal(tokens[next + 3].c_str());
  anim.frames.push_back(std::move(frame));
}

// TITLE GRAPHIC, MAP and ANIM append to vectors, so repeating them adds items. The vectors start
// again from the template at every entry.
const CommandTable<GameBody> kGameCommands = {
    Field<DDF_ParseLumpName, &GameBody::background>("INTERMISSION GRAPHIC"),
    Field<DDF_ParseLongName, &GameBody::camera>("INTERMISSION CAMERA"),
    Field<DDF_ParseInteger, &GameBody::music>("INTERMISSION MUSIC"),
    Field<DDF_ParseLumpName, &GameBody::splat>("SPLAT GRAPHIC"),
    Field<DDF_ParseLumpName, &GameBody::yah1>("YAH1 GRAPHIC"),
    Field<DDF_ParseLumpName, &GameBody::yah2>("YAH2 GRAPHIC"),
    Field<DDF_ParseSoundRef, &GameBody::percent>("PERCENT SOUND"),
    Field<DDF_ParseSoundRef, &GameBody::done>("DONE SOUND"),
    Field<DDF_ParseSoundRef, &GameBody::endmap>("ENDMAP SOUND"),
    Field<DDF_ParseSoundRef, &GameBody::nextmap>("NEXTMAP SOUND"),
    Field<DDF_ParseSoundRef, &GameBody::accel>("ACCEL SOUND"),
    Field<DDF_ParseSoundRef, &GameBody::frag>("FRAG SOUND"),
    Field<DDF_ParseLumpName, &GameBody::firstmap>("FIRSTMAP"),
    Field<DDF_ParseLumpName, &GameBody::name_graphic>("NAME GRAPHIC"),
    Field<DDF_ParseInteger, &GameBody::title_music>("TITLE MUSIC"),
    Field<DDF_ParseTime, &GameBody::title_time>("TITLE TIME"),
    Field<ParseTitlePicture, &GameBody::titlepics>("TITLE GRAPHIC"),
    Field<ParseMapPosition, &GameBody::map_positions>("MAP"),
    Field<ParseAnimFrame, &GameBody::anims>("ANIM"),
};

void GameStartEntry(TypesRun& run, const char* name) {
  GamesModule& m = *run.games;
  m.StartEntry(name);
  // Drops frames left by an earlier entry that did not reach #END, which would otherwise join this
  // entry's first animation.
  m.building = IntermissionAnim{};
}

void GameParseField(TypesRun& run, const char* command, const char* value, int index, bool last) {
  run.games->ParseCommand(run, kGameCommands, command, value, index, last);
}

// Stores the finished animations only; frames still in building are not part of the working
// record.
void GameFinishEntry(TypesRun& run) { run.games->StoreEntry(); }

void GameClearAll(TypesRun& run) { run.games->registry.ClearAll(); }

}  // namespace

GamesModule::GamesModule(TypesRun& run, const DefinitionType& type)
    : EntryModule(run, type,
                  RegistryPolicy{"UNNAMED_WI_MAP", ClearMode::kDrop, Redefinition::kMoveToEnd, KeyKind::kName}) {}

const EntryCallbacks kGamesCallbacks{GameStartEntry, GameParseField, GameFinishEntry, GameClearAll};

// Runs after both passes, so a game from either one is enough.
void DDF_GamesCleanUp(TypesRun& run) {
  if (run.games->registry.LiveCount() == 0) LogFatal(run, "There are no games defined in DDF !\n");
}
