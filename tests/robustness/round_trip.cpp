/*
 * Runs conversions in fresh game directories and compares everything they leave behind. A caller
 * gets its expected outcome from ConvertGame on the plain directories, then hands it to
 * ExpectPackedFormsConvertAlike, which repeats the conversion with packed inputs and passes each
 * result to ExpectSameRun.
 */
#include "robustness/round_trip.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kiln_test {

Outcome ConvertGame(const std::string& base, const std::string& mod, const std::vector<std::string>& extra) {
  TempDir game;
  std::filesystem::create_directories(game.path() + "/progs");
  std::filesystem::create_directories(game.path() + "/scripts");
  std::vector<std::string> args{"-game", game.path(), "-baseddf", base, "-ddf", mod};
  args.insert(args.end(), extra.begin(), extra.end());
  Outcome run;
  run.result = Convert(args);
  // The order is fixed because outputs are later compared by position.
  for (const char* out : {"progs/things.tgs", "progs/wpninfo.tgs", "progs/weapons.tgs", "scripts/sndinfo.txt"})
    run.outputs.push_back(game.Read(out));
  ReplaceAll(run.result.out, game.path(), "GAME");
  return run;
}

void ExpectSameRun(const Outcome& run, const Outcome& expected) {
  EXPECT_EQ(run.result.exit_code, expected.result.exit_code);
  EXPECT_EQ(run.result.out, expected.result.out);
  EXPECT_EQ(run.result.err, expected.result.err);
  EXPECT_EQ(run.outputs, expected.outputs);
}

void ExpectPackedFormsConvertAlike(const std::string& base, const std::string& mod, const std::string& base_packed,
                                   const std::string& mod_packed, const Outcome& expected,
                                   const RenameToDirectory& as_directory) {
  const struct {
    const char* name;
    // Neither packed is no case here: that run is `expected` itself.
    bool base, mod;
  } kForms[] = {{"base packed", true, false}, {"modification packed", false, true}, {"both packed", true, true}};
  for (const auto& form : kForms) {
    SCOPED_TRACE(form.name);
    Outcome run = ConvertGame(form.base ? base_packed : base, form.mod ? mod_packed : mod);
    // Only the console text is renamed, so standard error and the output files must match
    // unaltered.
    if (form.base) as_directory(run.result.out, base_packed, base);
    if (form.mod) as_directory(run.result.out, mod_packed, mod);
    ExpectSameRun(run, expected);
  }
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  // Resuming after the inserted text keeps a `to` that contains `from` from matching again: "a" to
  // "aa" turns "aba" into "aabaa" and ends. `from` must not be empty, as it would match forever.
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
}

}  // namespace kiln_test
