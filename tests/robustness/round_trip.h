// Whole conversions of the same definitions in two forms (a directory, and
// a WAD or package made of it by a real tool), compared byte for byte.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "kiln_test_util.h"

namespace kiln_test {

// The console, exit code and four output files of one conversion.
struct Outcome {
  ConversionResult result;
  std::vector<std::string> outputs;
};

// Converts `-baseddf base -ddf mod` and then `extra` into a fresh game
// directory that holds only the output directories; the console names that
// directory GAME, so that every run prints the same.
Outcome ConvertGame(const std::string& base, const std::string& mod, const std::vector<std::string>& extra = {});

// The two runs printed the same, ended with the same exit code and wrote
// the same files.
void ExpectSameRun(const Outcome& run, const Outcome& expected);

// Converts with the packed form of the base (`base_packed`), of the
// modification (`mod_packed`) and of both, and expects each run to be the
// `expected` one of the directories `base` and `mod` once `as_directory`
// has named the packed files in its console as that run's directory would.
using RenameToDirectory = std::function<void(std::string& out, const std::string& packed, const std::string& dir)>;
void ExpectPackedFormsConvertAlike(const std::string& base, const std::string& mod, const std::string& base_packed,
                                   const std::string& mod_packed, const Outcome& expected,
                                   const RenameToDirectory& as_directory);

// Replaces every occurrence of `from` in `text`.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to);

}  // namespace kiln_test
