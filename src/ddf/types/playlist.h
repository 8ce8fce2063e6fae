// playlist.ddf: the music playlist, entries keyed by their number, read and
// checked only.
#pragma once

#include <cstdint>
#include <string>

#include "ddf/reader/registry.h"
#include "ddf/types/entry_module.h"

struct EntryCallbacks;
struct TypesRun;

// MusicTypes, index = value.
enum MusicType : int32_t { kMusicUnknown = 0, kMusicCd = 1, kMusicMidi = 2, kMusicMus = 3, kMusicMp3 = 4 };
// MusicInfoTypes, index = value.
enum MusicInfoType : int32_t { kMusicInfoUnknown = 0, kMusicInfoTrack = 1, kMusicInfoLump = 2, kMusicInfoFile = 3 };

struct MusicInfo {
  int32_t type = kMusicUnknown;
  int32_t info_type = kMusicInfoUnknown;
  std::string music_name;
};

// The header's number is the entry's key (> 0).
struct PlaylistEntry : DefHeader, MusicInfo {};

// Keyed by number; #CLEARALL empties the list.
struct PlaylistModule : EntryModule<PlaylistEntry, MusicInfo> {
  PlaylistModule(TypesRun& run, const DefinitionType& type);
};

// How the reader hands over the entries of playlist.ddf.
extern const EntryCallbacks kPlaylistCallbacks;

// Value parser for MUSICINFO: "type:info:name" into the MusicInfo at the
// destination; unknown words and a value without both colons are fatal.
void DDF_ParseMusicInfo(TypesRun& run, const char* value, MusicInfo& destination);
