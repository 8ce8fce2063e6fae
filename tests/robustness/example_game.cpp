/*
 * Builds a scratch copy of the example game, converts it once and keeps that result as the earlier
 * output, against which later runs are compared. Snapshots are maps from relative path to
 * contents: Output() takes one, and Differences turns two of them into a list that is empty when
 * nothing changed. RivalGames sends the runs of two such games into one pair of output directories
 * and remembers both possible results. The input edits start from the shipped text, so
 * RestoreInput has to come between two calls of ChangeInput.
 */
#include "robustness/example_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "output/output_set.h"

namespace kiln_test {

namespace fs = std::filesystem;

namespace {

const fs::path kExamples = fs::path(KILN_SOURCE_DIR) / "examples";

// Binary mode keeps line ends as they are on disk, so a change from LF to CRLF counts as a
// difference. A file that cannot be opened reads as an empty string.
std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool IsDefinitionFile(const fs::path& p) { return p.extension() == ".ddf" || p.extension() == ".ldf"; }

}  // namespace

std::map<std::string, std::string> FilesBelow(const std::string& dir) {
  std::map<std::string, std::string> files;
  std::error_code ec;
  // With the error code a missing directory gives an empty map; the overload without it could
  // throw.
  if (!fs::is_directory(dir, ec)) return files;
  // The walk goes into subdirectories, so files left in a run's private directory show up too.
  // generic_string() gives keys with forward slashes on Windows as well, which callers rely on for
  // names such as "progs/things.tgs".
  for (const auto& item : fs::recursive_directory_iterator(dir))
    if (item.is_regular_file() && item.path().filename() != kLockFileName)
      files[fs::relative(item.path(), dir).generic_string()] = ReadWhole(item.path());
  return files;
}

std::vector<std::string> Differences(const std::map<std::string, std::string>& before,
                                     const std::map<std::string, std::string>& after) {
  std::vector<std::string> names;
  // Removed and changed names come first in map order, then the added ones. With {a:1, b:2} before
  // and {b:3, c:4} after, the result is "a (removed)", "b (changed)", "c (added)".
  for (const auto& [name, text] : before) {
    auto it = after.find(name);
    if (it == after.end())
      names.push_back(name + " (removed)");
    else if (it->second != text)
      names.push_back(name + " (changed)");
  }
  for (const auto& [name, text] : after)
    if (!before.count(name)) names.push_back(name + " (added)");
  return names;
}

ExampleGame::ExampleGame() {
  // The input must be in place and both output directories must exist before the first conversion.
  // The checks are EXPECT because ASSERT returns from its function and cannot be used in a
  // constructor, so after a failure the object is still built.
  RestoreInput();
  fs::create_directories(fs::path(path()) / "progs");
  fs::create_directories(fs::path(path()) / "scripts");
  ConversionResult first = Run();
  EXPECT_EQ(first.exit_code, 0) << first.out;
  earlier_ = Output();
  EXPECT_EQ(earlier_.size(), 4u);
}

ConversionResult ExampleGame::Run(const std::vector<std::string>& extra) const {
  std::vector<std::string> args{"-game", path()};
  args.insert(args.end(), extra.begin(), extra.end());
  return Convert(args);
}

std::string ExampleGame::Original(const std::string& relative) { return ReadWhole(kExamples / relative); }

std::vector<std::string> ExampleGame::DefinitionFiles() {
  std::vector<std::string> files;
  for (const char* sub : {"baseddf", "ddf"})
    for (const auto& item : fs::directory_iterator(kExamples / sub))
      if (IsDefinitionFile(item.path())) files.push_back(std::string(sub) + "/" + item.path().filename().string());
  // Directory iteration has no defined order; sorting makes the list the same on every system.
  std::sort(files.begin(), files.end());
  return files;
}

void ExampleGame::ChangeInput() const {
  // Replaces the first occurrence and writes the file back at once, so the second edit of
  // weapons.ddf builds on the first. The ASSERT leaves just this lambda: when the text is not
  // found, that file stays unwritten and the next edits still run.
  auto edit = [&](const std::string& file, const std::string& from, const std::string& to) {
    std::string text = dir_.Read(file);
    std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << file << ": " << from;
    dir_.Write(file, text.replace(at, from.size(), to));
  };
  edit("ddf/things.ddf", "SPAWNHEALTH=90;", "SPAWNHEALTH=91;");
  edit("ddf/weapons.ddf", "AMMOTYPE=NAILS;", "AMMOTYPE=SHELLS;");  // wpninfo.tgs lists ammo types
  edit("ddf/weapons.ddf", "CLIPSIZE=50;", "CLIPSIZE=51;");
  dir_.Write("ddf/sounds.ddf", dir_.Read("ddf/sounds.ddf") + "[EXTRA] LUMP_NAME=DSEXTRA;\n");
}

void ExampleGame::RestoreInput() const {
  // Emptying the directories first removes files a test added. On the constructor's call they do
  // not exist yet, which the error code lets pass. progs/ and scripts/ stay untouched, so a test
  // can restore the input and still examine the output.
  for (const char* sub : {"baseddf", "ddf"}) {
    fs::path dir = fs::path(path()) / sub;
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
  }
  for (const std::string& file : DefinitionFiles()) dir_.Write(file, Original(file));
}

std::map<std::string, std::string> ExampleGame::Output() const {
  std::map<std::string, std::string> files;
  for (const char* sub : {"progs", "scripts"})
    for (auto& [name, text] : FilesBelow(path() + "/" + sub)) files[std::string(sub) + "/" + name] = text;
  return files;
}

void ExpectEndsWith(const std::string& out, const std::string& tail) {
  // Must stop here when the output is shorter than the tail: the unsigned subtraction below would
  // wrap around, and substr would throw.
  ASSERT_GE(out.size(), tail.size()) << out;
  EXPECT_EQ(out.substr(out.size() - tail.size()), tail) << out;
}

void ExpectEndsWithOneFatal(const std::string& out) {
  std::size_t at = out.find("ERROR: ");
  ASSERT_NE(at, std::string::npos) << out;
  EXPECT_EQ(out.find("ERROR: ", at + 1), std::string::npos) << out;
  // What follows the message is at most its file, entry and line context.
  std::size_t line_end = out.find('\n', at);
  if (line_end == std::string::npos) return;  // the message ends the output
  std::istringstream rest(out.substr(line_end + 1));
  // Each further line must begin with one of the three context prefixes (rfind with position 0
  // tests the start alone), so an empty line or a second line of message text fails as well.
  for (std::string line; std::getline(rest, line);) {
    bool context = line.rfind("Error occurred near line ", 0) == 0 || line.rfind("Error occurred in entry: ", 0) == 0 ||
                   line.rfind("Line contents: ", 0) == 0;
    EXPECT_TRUE(context) << "after the fatal message: " << line;
  }
}

void ExpectFailedCleanly(const ExampleGame& game, const ConversionResult& r, const std::string& tail) {
  EXPECT_EQ(r.exit_code, 1);
  ExpectEndsWithOneFatal(r.out);
  ExpectEndsWith(r.out, tail);
  EXPECT_EQ(Differences(game.earlier_output(), game.Output()), std::vector<std::string>{});
}

RivalGames::RivalGames() {
  second.ChangeInput();
  // Taken before the second game's run overwrites these files. The two sets must differ, or
  // HoldsTheSetOfOne could not tell which run had written.
  first_set = first.Output();
  const ConversionResult into_first = second.Run({"-progs", first.path() + "/progs", "-scripts", first.path() + "/scripts"});
  EXPECT_EQ(into_first.exit_code, 0) << into_first.out;
  second_set = first.Output();
  EXPECT_NE(first_set, second_set);
}

std::vector<std::string> RivalGames::Arguments(const ExampleGame& game) const {
  return {"-game", game.path(), "-progs", first.path() + "/progs", "-scripts", first.path() + "/scripts"};
}

bool RivalGames::HoldsTheSetOfOne() const {
  const std::map<std::string, std::string> now = first.Output();
  return now == first_set || now == second_set;
}

std::vector<std::string> OutputEntries(const std::string& game) {
  std::vector<std::string> names;
  for (const char* sub : {"progs", "scripts"})
    for (const auto& item : fs::directory_iterator(Utf8Path(game + "/" + sub)))
      if (item.path().filename() != kLockFileName) names.push_back(std::string(sub) + "/" + Utf8String(item.path().filename()));
  std::sort(names.begin(), names.end());
  return names;
}

const std::map<std::string, std::string>& ChangedOutput() {
  // Converted once per test program, at the first call; later calls share the stored map, which
  // outlives the scratch game it came from.
  static const std::map<std::string, std::string> files = [] {
    ExampleGame game;
    game.ChangeInput();
    EXPECT_EQ(game.Run().exit_code, 0);
    return game.Output();
  }();
  return files;
}

void ExpectNextRunsLeaveWholeSets(ExampleGame& game, const std::string& what) {
  SCOPED_TRACE(what);
  const std::map<std::string, std::string>& earlier = game.earlier_output();
  // The broken file makes the next run fail; RestoreInput below takes the edit back before the run
  // that has to succeed.
  game.dir().Write("ddf/anims.ddf", "<ANIMATIONS>\n}\n");
  ConversionResult failing = game.Run();
  EXPECT_EQ(failing.exit_code, 1) << failing.out;
  EXPECT_EQ(failing.err, "") << "the killed run's commit was finished or undone without a word";
  const std::map<std::string, std::string> after_failing = game.Output();
  // Either whole set is right here, as it depends on how far the killed run had come. After the
  // restored input has been converted, just the earlier set will do, so the game's earlier output
  // must stem from the shipped files.
  EXPECT_TRUE(after_failing == earlier || after_failing == ChangedOutput())
      << "not the whole set of one run: " << testing::PrintToString(Differences(earlier, after_failing));
  game.RestoreInput();
  ConversionResult next = game.Run();
  EXPECT_EQ(next.exit_code, 0) << next.out;
  EXPECT_EQ(game.Output(), earlier);
  EXPECT_EQ(OutputEntries(game.path()), (std::vector<std::string>{"progs/things.tgs", "progs/weapons.tgs",
                                                                   "progs/wpninfo.tgs", "scripts/sndinfo.txt"}))
      << "what the killed run left is gone";
}

}  // namespace kiln_test
