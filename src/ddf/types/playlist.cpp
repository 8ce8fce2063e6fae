/*
 * Reads numbered music entries. The four callbacks forward each step of an entry to the module in
 * run.playlists, and the only command, MUSICINFO, leads to DDF_ParseMusicInfo, which cuts its
 * value at the first two colons and turns the two words before them into numbers.
 */
#include "ddf/types/playlist.h"

#include <cstdint>
#include <string>

#include "ddf/reader/commands.h"
#include "ddf/reader/read_file.h"
#include "ddf/reader/scanner.h"
#include "ddf/types/types_run.h"
#include "support/ascii.h"

namespace {

// The position of a word is its MusicType value, so the order must follow that enum; the closing
// nullptr ends the search.
const char* const kMusicTypes[] = {"UNKNOWN", "CD", "MIDI", "MUS", "MP3", nullptr};
const char* const kMusicInfoTypes[] = {"UNKNOWN", "TRACK", "LUMP", "FILE", nullptr};

// The longest type or info word is 254 characters.
constexpr std::size_t kMusicWordLimit = 255;

const CommandTable<MusicInfo> kPlaylistCommands = {
    Field<DDF_ParseMusicInfo>("MUSICINFO"),
};

// Takes the word up to the next ':' and moves `p` behind that colon.
std::string TakeMusicWord(TypesRun& run, const char*& p) {
  std::string word;
  for (;;) {
    // Tested before the character is used: this error must not return, or the loop would run past
    // the terminator.
    if (!*p) DDF_ReportError(run, "DDF_MusicParseInfo: Premature end of music info\n");
    if (*p == ':') break;
    word.push_back(*p++);
    if (word.size() >= kMusicWordLimit) DDF_ReportError(run, "DDF_MusicParseInfo: Music info too big\n");
  }
  ++p;
  return word;
}

// Returns the index of the word, or -1; an empty word matches nothing.
int32_t MatchMusicWord(const std::string& word, const char* const* words) {
  for (int32_t i = 0; words[i]; ++i)
    if (EqualIgnoringCase(word, words[i])) return i;
  return -1;
}

void PlaylistStartEntry(TypesRun& run, const char* name) { run.playlists->StartNumberedEntry(run, name, "music"); }

void PlaylistParseField(TypesRun& run, const char* command, const char* value, int index, bool last) {
  run.playlists->ParseCommand(run, kPlaylistCommands, command, value, index, last);
}

void PlaylistFinishEntry(TypesRun& run) { run.playlists->StoreEntry(); }

void PlaylistClearAll(TypesRun& run) { run.playlists->registry.ClearAll(); }

}  // namespace

PlaylistModule::PlaylistModule(TypesRun& run, const DefinitionType& type)
    : EntryModule(run, type, RegistryPolicy{nullptr, ClearMode::kDrop, Redefinition::kMoveToEnd, KeyKind::kNumber}) {}

const EntryCallbacks kPlaylistCallbacks{PlaylistStartEntry, PlaylistParseField, PlaylistFinishEntry, PlaylistClearAll};

// "MUS:LUMP:D_E1M1" gives type 3, info_type 2 and the name "D_E1M1".
void DDF_ParseMusicInfo(TypesRun& run, const char* value, MusicInfo& destination) {
  MusicInfo& music = destination;
  const char* p = value;

  std::string word = TakeMusicWord(run, p);
  int32_t type = MatchMusicWord(word, kMusicTypes);
  if (type < 0) DDF_ReportError(run, "DDF_MusicParseInfo: Unknown music type: '%s'\n", word.c_str());
  music.type = type;

  word = TakeMusicWord(run, p);
  int32_t info = MatchMusicWord(word, kMusicInfoTypes);
  if (info < 0) DDF_ReportError(run, "DDF_MusicParseInfo: Unknown music info: '%s'\n", word.c_str());
  music.info_type = info;

  // The rest is taken whole, so a name may contain colons or be empty.
  music.music_name = p;
}
