// The example game (examples/baseddf and examples/ddf) in a scratch
// directory, converted once so that progs/ and scripts/ hold the four files
// of an earlier run. The robustness suites damage its input or its output
// directories and check that a run ends cleanly and loses nothing.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "kiln_test_util.h"

namespace kiln_test {

// Path -> contents of every regular file below a directory (paths relative
// to it), but kiln's lock files, which a commit leaves in every output
// directory. Missing directory: empty.
std::map<std::string, std::string> FilesBelow(const std::string& dir);

// The paths that differ between two snapshots (changed, added or removed).
std::vector<std::string> Differences(const std::map<std::string, std::string>& before,
                                     const std::map<std::string, std::string>& after);

class ExampleGame {
 public:
  ExampleGame();

  const std::string& path() const { return dir_.path(); }
  const TempDir& dir() const { return dir_; }

  // A conversion of the game with `extra` arguments after "-game DIR".
  ConversionResult Run(const std::vector<std::string>& extra = {}) const;

  // The definition file `relative` (e.g. "ddf/things.ddf") as shipped.
  static std::string Original(const std::string& relative);
  // Every definition file of both directories, by path relative to the game.
  static std::vector<std::string> DefinitionFiles();
  // Edits the modification so that each of the four output files would
  // differ from the earlier run's.
  void ChangeInput() const;
  // Puts every definition file back as shipped (and removes added ones).
  void RestoreInput() const;

  // The output files of the earlier run, by path relative to the game.
  const std::map<std::string, std::string>& earlier_output() const { return earlier_; }
  // progs/ and scripts/ as they are now.
  std::map<std::string, std::string> Output() const;
  // After a successful run the files it wrote count as the earlier output.
  void AcceptOutput() { earlier_ = Output(); }

 private:
  TempDir dir_;
  std::map<std::string, std::string> earlier_;
};

// Two example games, the second with the changed input, whose runs both
// write into the first's output directories (with Arguments): after every
// whole run the four files there are one game's or the other's.
struct RivalGames {
  RivalGames();
  // "-game GAME" and the first game's output directories.
  std::vector<std::string> Arguments(const ExampleGame& game) const;
  // Whether the first game's output directories hold the four files of one
  // of the two games.
  bool HoldsTheSetOfOne() const;

  ExampleGame first, second;
  std::map<std::string, std::string> first_set, second_set;
};

// The names in the game's progs/ and scripts/ (directories and hidden ones
// too, as "progs/NAME"), but kiln's lock files.
std::vector<std::string> OutputEntries(const std::string& game);

// The four files the changed input makes (ExampleGame::ChangeInput).
const std::map<std::string, std::string>& ChangedOutput();

// After a run of `game` that was killed: a run that fails on a broken
// definition file (it still finishes or undoes what the killed run left),
// then one that completes. After each the output directories hold the
// whole set of one run: the earlier set or the killed run's after the
// failing run, the completing run's own and nothing else after that.
void ExpectNextRunsLeaveWholeSets(ExampleGame& game, const std::string& what);

// The console output ends with `tail`.
void ExpectEndsWith(const std::string& out, const std::string& tail);

// The output of a run that stopped: exactly one fatal message, and it comes
// last (only its context lines follow it).
void ExpectEndsWithOneFatal(const std::string& out);

// A run of `game` that failed cleanly: exit code 1, one fatal message, the
// output ending with `tail`, and the earlier output as it was.
void ExpectFailedCleanly(const ExampleGame& game, const ConversionResult& r, const std::string& tail);

}  // namespace kiln_test
