#include "output/output_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "kiln_test_util.h"
#include "output/print.h"
#include "support/kiln.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Commits the files of `set` (path relative to the scratch directory, text);
// returns false when the commit was fatal.
bool Commit(kiln_test::TestRun& t, const std::vector<std::pair<std::string, std::string>>& set) {
  for (const auto& [path, text] : set) {
    Print<"%s">(OutputOpen(t.run, t.dir.path() + "/" + path), text.c_str());
  }
  try {
    OutputCommitAll(t.run);
  } catch (const FatalError&) {
    return false;
  }
  return true;
}

TEST(OutputFiles, AllFilesAreWrittenWhole) {
  kiln_test::TestRun t;
  t.dir.Write("progs/old.tgs", "");
  t.dir.Write("scripts/sndinfo.txt", "earlier run\n");
  const std::string long_text(5000, 'x');
  OutputFile& things = OutputOpen(t.run, t.dir.path() + "/progs/things.tgs");
  Print<"%s\n">(things, long_text.c_str());
  Print<"class %s %d\n">(things, "Imp", 3);
  OutWrite(OutputOpen(t.run, t.dir.path() + "/scripts/sndinfo.txt"), "\"PISTOL\" DSPISTOL\n");
  OutputCommitAll(t.run);
  EXPECT_EQ(t.dir.Read("progs/things.tgs"), long_text + "\nclass Imp 3\n");
  EXPECT_EQ(t.dir.Read("scripts/sndinfo.txt"), "\"PISTOL\" DSPISTOL\n");
  EXPECT_EQ(FilesIn(t.dir.path() + "/progs"), (std::vector<std::string>{"old.tgs", "things.tgs"}));
  EXPECT_EQ(FilesIn(t.dir.path() + "/scripts"), (std::vector<std::string>{"sndinfo.txt"}));
  EXPECT_EQ(t.sink.out, "");
}

// Text is gathered in a buffer of its own: pieces that cross the buffer's
// end, pieces longer than the buffer, and text read back halfway all reach
// the file whole and in order.
TEST(OutputFiles, TextBeyondTheBufferIsWrittenWhole) {
  kiln_test::TestRun t;
  OutputFile& file = OutputOpen(t.run, t.dir.path() + "/things.tgs");
  std::string expected;
  unsigned seed = 7;
  std::string piece;
  while (expected.size() < (3u << 20)) {
    seed = seed * 1103515245u + 12345u;
    piece.assign(1 + (seed >> 8) % 9000, static_cast<char>('a' + expected.size() % 26));
    if (seed & 1)
      OutWrite(file, piece);
    else
      Print<"%s">(file, piece.c_str());
    expected += piece;
  }
  const std::string huge((2u << 20) + 3, 'H');
  OutWrite(file, huge);
  expected += huge;
  EXPECT_EQ(OutputText(file), expected);
  Print<"%d end\n">(file, 42);
  expected += "42 end\n";
  OutWrite(OutputOpen(t.run, t.dir.path() + "/second.tgs"), "second\n");
  OutputCommitAll(t.run);
  EXPECT_EQ(t.dir.Read("things.tgs"), expected);
  EXPECT_EQ(t.dir.Read("second.tgs"), "second\n");
}

// Pieces of every length up to 40 bytes, taken from every start in a text of
// distinct bytes, arrive in order and whole.
TEST(OutputFiles, ShortPiecesOfEveryLengthArriveWhole) {
  kiln_test::TestRun t;
  OutputFile& file = OutputOpen(t.run, t.dir.path() + "/things.tgs");
  std::string source;
  for (int i = 0; i < 80; ++i) source.push_back(static_cast<char>(33 + i));
  std::string expected;
  for (std::size_t length = 0; length <= 40; ++length) {
    for (std::size_t start = 0; start + length <= source.size(); start += 7) {
      OutWrite(file, std::string_view(source).substr(start, length));
      expected.append(source, start, length);
    }
  }
  EXPECT_EQ(OutputText(file), expected);
}

// Text goes to a temporary file as it is written; a run that ends before the
// commit (a fatal error in a writer) leaves neither targets nor temporaries.
TEST(OutputFiles, ARunWithoutCommitLeavesNoFile) {
  kiln_test::TempDir dir;
  dir.Write("progs/things.tgs", "earlier things\n");
  {
    kiln_test::TestRun t;
    OutputFile& file = OutputOpen(t.run, dir.path() + "/progs/things.tgs");
    Print<"class %s %d\n">(file, "Imp", 3);
    EXPECT_EQ(OutputText(file), "class Imp 3\n");
    EXPECT_EQ(FilesIn(dir.path() + "/progs").size(), 2u) << "the temporary beside the target";
  }
  EXPECT_EQ(FilesIn(dir.path() + "/progs"), (std::vector<std::string>{"things.tgs"}));
  EXPECT_EQ(dir.Read("progs/things.tgs"), "earlier things\n");
}

// A file that cannot be written stops the run and leaves every target as it
// was, also the ones that could have been written.
TEST(OutputFiles, AnUnwritableFileTouchesNoTarget) {
  struct Case {
    const char* bad_path;  // relative to the scratch directory
    void (*prepare)(const kiln_test::TempDir&);
  };
  const Case cases[] = {
      {"missing/sndinfo.txt", [](const kiln_test::TempDir&) {}},
      {"afile/sndinfo.txt", [](const kiln_test::TempDir& d) { d.Write("afile", "not a directory"); }},
      {"scripts/adir", [](const kiln_test::TempDir& d) { d.Write("scripts/adir/inside", "x"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bad_path);
    kiln_test::TestRun t;
    t.dir.Write("progs/things.tgs", "earlier things\n");
    c.prepare(t.dir);
    EXPECT_FALSE(Commit(t, {{"progs/things.tgs", "new things\n"}, {c.bad_path, "sounds\n"}}));
    EXPECT_EQ(t.sink.out, "ERROR: Unable to write output file '" + t.dir.path() + "/" + c.bad_path + "'\n");
    EXPECT_EQ(t.dir.Read("progs/things.tgs"), "earlier things\n");
    EXPECT_EQ(FilesIn(t.dir.path() + "/progs"), (std::vector<std::string>{"things.tgs"})) << "no temporary left";
  }
}

// The same through whole conversions: exit code 1, and a failed run leaves
// the output of an earlier run as it was.
TEST(OutputFiles, FailedConversionsKeepEarlierOutput) {
  kiln_test::TempDir game;
  game.Write("baseddf/language.ldf", "<LANGUAGES>\n[ENGLISH] Hello=\"hello\";\n");
  std::string sounds = "<SOUNDS>\n";
  for (const char* name : {"SWTCHN", "TINK", "RADIO", "OOF", "PSTOP", "STNMOV", "PISTOL", "SWTCHX", "JPMOVE", "JPIDLE",
                           "JPRISE", "JPDOWN", "JPFLOW"})
    sounds += std::string("[") + name + "] LUMP_NAME=DS" + name + ";\n";
  game.Write("baseddf/sounds.ddf", sounds);
  // The clean-up needs a game and a level.
  game.Write("baseddf/games.ddf", "<GAMES>\n[ONE] FIRSTMAP=MAP01;\n");
  game.Write("baseddf/levels.ddf", "<LEVELS>\n[MAP01] EPISODE=\"ONE\";\n");
  game.Write("scripts/.keep", "");
  game.Write("progs/.keep", "");

  kiln_test::ConversionResult first = kiln_test::Convert({"-game", game.path()});
  ASSERT_EQ(first.exit_code, 0) << first.out;
  const std::string written = game.Read("scripts/sndinfo.txt");
  ASSERT_NE(written.find("\"JPFLOW\" DSJPFLOW\n"), std::string::npos);

  // A definition error: nothing is written.
  game.Write("ddf/sounds.ddf", "<SOUNDS>\n[PISTOL] PRIORITY=3;\n");
  kiln_test::ConversionResult broken = kiln_test::Convert({"-game", game.path()});
  EXPECT_EQ(broken.exit_code, 1);
  EXPECT_NE(broken.out.find("ERROR: Missing LUMP_NAME for sound.\n"), std::string::npos) << broken.out;
  EXPECT_EQ(game.Read("scripts/sndinfo.txt"), written);

  // An output directory that does not exist.
  game.Write("ddf/sounds.ddf", "<SOUNDS>\n[PISTOL] LUMP_NAME=DSPISTL2;\n");
  const std::string nowhere = game.path() + "/nowhere";
  kiln_test::ConversionResult unwritable = kiln_test::Convert({"-game", game.path(), "-scripts", nowhere});
  EXPECT_EQ(unwritable.exit_code, 1);
  const std::string tail = "Writing " + nowhere + "/sndinfo.txt\nERROR: Unable to write output file '" + nowhere +
                           "/sndinfo.txt'\n";
  ASSERT_GE(unwritable.out.size(), tail.size());
  EXPECT_EQ(unwritable.out.substr(unwritable.out.size() - tail.size()), tail) << unwritable.out;
  EXPECT_FALSE(game.Exists("nowhere"));
  EXPECT_EQ(game.Read("scripts/sndinfo.txt"), written);
}

}  // namespace
