/*
 * Checks how a music description of the form type:info:name is split and validated, first by
 * calling the parser directly, then through whole playlist.ddf texts. The direct cases catch
 * FatalError themselves, while Read turns a fatal error into a false result, with the message left
 * in the sink either way. The entry tests cover numbering, redefinition, bad numbers, unknown
 * commands and #CLEARALL.
 */
#include "ddf/types/playlist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kiln_test_util.h"

namespace {

using kiln_test::TestRun;

// When `error` is set, the three expected values after it are not looked at.
struct MusicCase {
  std::string value;
  std::string error;  // empty: parses
  int32_t type;
  int32_t info_type;
  const char* name;
};

class MusicInfoParse : public ::testing::TestWithParam<MusicCase> {};

// A fatal error is caught rather than left to end the test, so that its message can be compared.
// An error case returns early because `music` has no expected content after a failed parse.
TEST_P(MusicInfoParse, FormsAndErrors) {
  const MusicCase& c = GetParam();
  TestRun t;
  MusicInfo music;
  bool ok = true;
  try {
    DDF_ParseMusicInfo(t.run, c.value.c_str(), music);
  } catch (const FatalError&) {
    ok = false;
  }
  if (!c.error.empty()) {
    EXPECT_FALSE(ok);
    EXPECT_NE(t.sink.out.find(c.error), std::string::npos) << t.sink.out;
    return;
  }
  ASSERT_TRUE(ok) << t.sink.out;
  EXPECT_EQ(music.type, c.type);
  EXPECT_EQ(music.info_type, c.info_type);
  EXPECT_EQ(music.music_name, c.name);
}

// The longest word the parser takes; the cases add one more M to get 255.
const std::string k254(254, 'M');

// The first two colons separate the words and the rest is the name, so CD:TRACK:2:EXTRA gives the
// name 2:EXTRA. Without a second colon the text ends too early. The length limit is reported ahead
// of that: 255 characters after MIDI: give "too big", although no second colon follows.
INSTANTIATE_TEST_SUITE_P(
    Cases, MusicInfoParse,
    ::testing::Values(
        MusicCase{"MIDI:LUMP:TUNE1", "", kMusicMidi, kMusicInfoLump, "TUNE1"},
        MusicCase{"mp3:file:", "", kMusicMp3, kMusicInfoFile, ""},
        MusicCase{"CD:TRACK:2:EXTRA", "", kMusicCd, kMusicInfoTrack, "2:EXTRA"},
        MusicCase{"UNKNOWN:UNKNOWN:X", "", kMusicUnknown, kMusicInfoUnknown, "X"},
        MusicCase{"MIDI", "ERROR: DDF_MusicParseInfo: Premature end of music info\n", 0, 0, ""},
        MusicCase{"MIDI:LUMP", "ERROR: DDF_MusicParseInfo: Premature end of music info\n", 0, 0, ""},
        MusicCase{"OGG:FILE:X", "ERROR: DDF_MusicParseInfo: Unknown music type: 'OGG'\n", 0, 0, ""},
        MusicCase{"MUS:DISK:X", "ERROR: DDF_MusicParseInfo: Unknown music info: 'DISK'\n", 0, 0, ""},
        // Names compare with letter case ignored only: spaces count.
        MusicCase{"M P3:FILE:X", "ERROR: DDF_MusicParseInfo: Unknown music type: 'M P3'\n", 0, 0, ""},
        // Up to 254 characters a word is read whole; at 255 it is too big.
        MusicCase{k254 + ":FILE:X", "ERROR: DDF_MusicParseInfo: Unknown music type: '" + k254 + "'\n", 0, 0, ""},
        MusicCase{k254 + "M:FILE:X", "ERROR: DDF_MusicParseInfo: Music info too big\n", 0, 0, ""},
        MusicCase{"MIDI:" + k254 + "M", "ERROR: DDF_MusicParseInfo: Music info too big\n", 0, 0, ""}));

// Entries are keyed by the value of their number, so [02] is stored as 2. The second [1] replaces
// the first, type included.
TEST(Playlist, EntriesByNumber) {
  TestRun t;
  ASSERT_TRUE(t.Read("playlist.ddf",
                     "<PLAYLISTS>\n[1] MUSICINFO=MUS:LUMP:\"D_E1M1\";\n[02] MUSICINFO=MIDI:LUMP:D_RUNNIN;\n"
                     "[3] MUSICINFO=CD:TRACK:3;\n[1] MUSICINFO=MP3:FILE:\"intro.mp3\";\n"));
  std::vector<std::string> order;
  t.run.playlists->registry.ForEachLive([&](PlaylistEntry* e) {
    order.push_back(std::to_string(e->number) + "=" + e->music_name);
  });
  // A redefinition moves to the end; unquoted names arrive upper case with
  // underscores turned into spaces.
  EXPECT_EQ(order, (std::vector<std::string>{"2=D RUNNIN", "3=3", "1=intro.mp3"}));
  EXPECT_EQ(t.run.playlists->registry.FindNumber(1)->type, kMusicMp3);
  kiln_test::ExpectWarnings(t.sink.out, {});
}

class PlaylistBadNumber : public ::testing::TestWithParam<const char*> {};

// The message repeats the entry name as written, so 00 is reported as 00 and not as 0.
TEST_P(PlaylistBadNumber, IsFatal) {
  TestRun t;
  EXPECT_FALSE(t.Read("playlist.ddf",
                      std::string("<PLAYLISTS>\n[") + GetParam() + "] MUSICINFO=MUS:LUMP:X;\n"));
  EXPECT_NE(t.sink.out.find(std::string("ERROR: Bad music number in playlist.ddf: ") + GetParam() + "\n"),
            std::string::npos)
      << t.sink.out;
}

// Leading zeros alone are no fault, as [02] above is accepted; 00 fails because its value is zero.
INSTANTIATE_TEST_SUITE_P(Cases, PlaylistBadNumber, ::testing::Values("0", "00", "TITLE", ""));

// The unknown LOOP costs a warning but not the entry. The second read works on the same run, so
// entry 5 is there to be cleared, and an entry after #CLEARALL in the same file is kept.
TEST(Playlist, UnknownCommandAndClearAll) {
  TestRun t;
  ASSERT_TRUE(t.Read("playlist.ddf", "<PLAYLISTS>\n[5] MUSICINFO=MUS:LUMP:X; LOOP=TRUE;\n"));
  kiln_test::ExpectWarnings(t.sink.out, {{"playlist.ddf", 2, "[5]", "[5] MUSICINFO=MUS:LUMP:X; LOOP=TRUE;",
                                         "Unknown playlist.ddf command: LOOP\n"}});
  ASSERT_TRUE(t.Read("playlist.ddf", "<PLAYLISTS>\n#CLEARALL\n[6] MUSICINFO=MUS:LUMP:Y;\n"));
  EXPECT_EQ(t.run.playlists->registry.Count(), 1);
  EXPECT_EQ(t.run.playlists->registry.FindNumber(5), nullptr);
}

}  // namespace
