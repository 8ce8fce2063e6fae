// The notices on standard error about arguments that do nothing and about
// definition sources that give nothing: what each case prints, and that
// standard output, the exit code and the files written stay those of the
// run without the cause of the notice.
#include "driver/notices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "driver/options.h"
#include "driver/source_notices.h"
#include "kiln_test_util.h"
#include "robustness/example_game.h"

namespace {

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

// What the example game prints on standard error in every run.
constexpr char kWriterMessage[] = "Unsupported initial benefit\n";

// Turns bare notice texts into the exact standard error block, with a prefix and a newline for
// each. An empty list gives an empty string, so NormalRun then expects the writer message alone.
std::string Notices(const Words& lines) {
  std::string text;
  for (const std::string& line : lines) text += "kiln: warning: " + line + "\n";
  return text;
}

// One command line with its expected notices. Both runs of a case see the same files, so a
// baseline of {} still obeys a kiln.cmd: in KilnCmdOverridesTheCommandLine both runs take ENGLISH
// from there. A response file is read only if named, which is why ResponseFileComesFirst repeats
// "@opts.txt" in its baseline.
struct ArgumentCase {
  const char* name;
  Words stray;     // the arguments after -game DIR
  Words baseline;  // the same run without what the notices are about
  std::map<std::string, std::string> files;  // kiln.cmd and response files in the working directory
  // Without prefix or newline, in the order printed, because the whole text is compared at once.
  Words notices;
};

void PrintTo(const ArgumentCase& c, std::ostream* os) { *os << c.name; }

// Each name becomes part of a gtest test name, so it must be unique and made of letters, digits
// and underscores.
const ArgumentCase kArgumentCases[] = {
    {"NormalRun", {}, {}, {}, {}},
    {"ValuesAndTheSameValueAgain", {"-lang", "ENGLISH", "-lang", "ENGLISH"}, {}, {}, {}},
    {"MisspeltOption",
     {"-dff", "mymod"},
     {},
     {},
     {"unknown argument '-dff' on the command line is ignored; did you mean '-ddf'?",
      "unknown argument 'mymod' on the command line is ignored"}},
    {"TwoDashes", {"--ddf"}, {}, {}, {"unknown argument '--ddf' on the command line is ignored; did you mean '-ddf'?"}},
    {"ValueAfterEqualsSign",
     {"-DDF=mymod"},
     {},
     {},
     {"unknown argument '-DDF=mymod' on the command line is ignored; did you mean '-ddf mymod'?"}},
    {"NearMissInAnyLetterCase",
     {"-SCRPITS", "-fast"},
     {},
     {},
     {"unknown argument '-SCRPITS' on the command line is ignored; did you mean '-scripts'?",
      "unknown argument '-fast' on the command line is ignored"}},
    {"HelpAndVersionSpelt",
     {"-help", "-?", "-v", "-V", "-version"},
     {},
     {},
     {"unknown argument '-help' on the command line is ignored; did you mean '--help'?",
      "unknown argument '-?' on the command line is ignored; did you mean '--help'?",
      "unknown argument '-v' on the command line is ignored; did you mean '--version'?",
      "unknown argument '-V' on the command line is ignored; did you mean '--version'?",
      "unknown argument '-version' on the command line is ignored; did you mean '--version'?"}},
    {"HelpAndVersionAmongOthers",
     {"-h", "--version"},
     {},
     {},
     {"'-h' on the command line works only as the only argument and is ignored",
      "'--version' on the command line works only as the only argument and is ignored"}},
    {"GivenAgain",
     {"-lang", "ENGLISH", "-LANG", "klingon"},
     {},
     {},
     {"-LANG 'klingon' on the command line is ignored: -lang 'ENGLISH' on the command line comes first"}},
    {"KilnCmdOverridesTheCommandLine",
     {"-lang", "klingon"},
     {},
     {{"kiln.cmd", "-lang ENGLISH\n"}},
     {"-lang 'klingon' on the command line is ignored: -lang 'ENGLISH' in kiln.cmd comes first"}},
    {"ResponseFileComesFirst",
     {"@opts.txt", "-lang", "klingon"},
     {"@opts.txt"},
     {{"opts.txt", "-lang ENGLISH"}},
     {"-lang 'klingon' on the command line is ignored: -lang 'ENGLISH' in response file 'opts.txt' comes first"}},
    {"ResponseFileNamedInKilnCmd",
     {"-lang", "klingon"},
     {},
     {{"kiln.cmd", "@inner.txt"}, {"inner.txt", "-lang ENGLISH"}},
     {"-lang 'klingon' on the command line is ignored: -lang 'ENGLISH' in response file 'inner.txt' (named in "
      "kiln.cmd) comes first"}},
    {"UnknownInAResponseFile",
     {"@stray.txt"},
     {},
     {{"stray.txt", "-fast"}},
     {"unknown argument '-fast' in response file 'stray.txt' is ignored"}},
    {"OptionWithoutValue",
     {"-lang"},
     {},
     {},
     {"-lang on the command line has no value (it is the last argument) and is ignored"}},
    {"UnknownDiagnosticsFormat",
     {"-diagnostics", "clang"},
     {},
     {},
     {"-diagnostics 'clang' on the command line is ignored: the only format is gcc"}},
};

class ArgumentNoticeTest : public testing::TestWithParam<ArgumentCase> {};

TEST_P(ArgumentNoticeTest, NoticesChangeNothingElse) {
  const ArgumentCase& c = GetParam();
  kiln_test::ExampleGame game;
  kiln_test::ScopedChdir cwd(game.path());
  // The game directory is also the working directory, so kiln.cmd and relative names such as
  // "@opts.txt" are found there. The files must be in place before the baseline run, which reads
  // them too.
  for (const auto& [name, text] : c.files) game.dir().Write(name, text);

  const kiln_test::ConversionResult baseline = game.Run(c.baseline);
  // Taken before the second run, which writes to the same output directories.
  const auto written = game.Output();
  const kiln_test::ConversionResult run = game.Run(c.stray);
  EXPECT_EQ(baseline.err, kWriterMessage);
  // An exact match: a notice that is missing, extra or out of order fails, and so does one printed
  // after the writer message.
  EXPECT_EQ(run.err, Notices(c.notices) + kWriterMessage);
  EXPECT_EQ(run.exit_code, baseline.exit_code);
  EXPECT_EQ(run.out, baseline.out);
  EXPECT_EQ(game.Output(), written);
}

INSTANTIATE_TEST_SUITE_P(Notices, ArgumentNoticeTest, testing::ValuesIn(kArgumentCases),
                         [](const testing::TestParamInfo<ArgumentCase>& info) { return info.param.name; });

// For cases whose cause lies in the arguments alone: GAME/nomod is simply never created.
void Nothing(const std::string&) {}
void RemoveBase(const std::string& game) { fs::remove_all(game + "/baseddf"); }
// Leaves a directory that exists but holds nothing, which kiln reports differently from the
// missing one that RemoveMod leaves.
void EmptyMod(const std::string& game) {
  fs::remove_all(game + "/ddf");
  fs::create_directories(game + "/ddf");
}
void ThingsDirectory(const std::string& game) {
  // The shipped file has to go first, since create_directories cannot make a directory where a
  // file of that name stands.
  RemoveThings(game);
  fs::create_directories(game + "/ddf/things.ddf");
}

// After the name come the change that provokes the notice, the arguments, the notices, and the
// change whose run must give the same results. GAME stands for the game directory, whose path is
// known only once the test has made it. Where both changes are the same function, the second run
// just repeats the first condition.
const SourceCase kSourceCases[] = {
    {"GivenModMissing",
     Nothing,
     {"-ddf", "GAME/nomod"},
     {"-ddf 'GAME/nomod' does not exist: no definitions are read from it"},
     RemoveMod},
    {"DefaultBaseMissing",
     RemoveBase,
     {},
     {"the default base directory 'GAME/baseddf' does not exist: no definitions are read from it"},
     RemoveBase},
    // A game without a modification is a game like any other.
    {"DefaultModMissing", RemoveMod, {}, {}, RemoveMod},
    {"DefaultModEmpty", EmptyMod, {}, {}, EmptyMod},
    {"GivenModEmpty",
     EmptyMod,
     {"-ddf", "GAME/ddf"},
     {"-ddf 'GAME/ddf' holds none of the thirteen definition files (language.ldf, things.ddf and the others)"},
     RemoveMod},
    {"DefinitionFileIsADirectory",
     ThingsDirectory,
     {},
     {"'GAME/ddf/things.ddf' is not a regular file: skipped as if it were missing"},
     RemoveThings},
};

// Works on its own copy, so the table keeps its GAME markers for later use. Each search starts
// again from the front, so the path put in must not itself contain GAME.
std::string WithGame(std::string text, const std::string& game) {
  for (std::size_t at; (at = text.find("GAME")) != std::string::npos;) text.replace(at, 4, game);
  return text;
}

}  // namespace

// From here to the instantiation the definitions stay outside the unnamed namespace:
// notices_posix_test.cpp uses RemoveMod and RemoveThings too, and runs the test below with its own
// cases.
void PrintTo(const SourceCase& c, std::ostream* os) { *os << c.name; }
// Does nothing when the directory is already gone, as remove_all does not treat that as an error.
void RemoveMod(const std::string& game) { fs::remove_all(kiln_test::Utf8Path(game + "/ddf")); }
void RemoveThings(const std::string& game) { fs::remove(kiln_test::Utf8Path(game + "/ddf/things.ddf")); }

TEST_P(SourceNoticeTest, NoticesChangeNothingElse) {
  const SourceCase& c = GetParam();
  kiln_test::ExampleGame game;
  Words args, notices;
  for (const std::string& a : c.args) args.push_back(WithGame(a, game.path()));
  for (const std::string& n : c.notices) notices.push_back(WithGame(n, game.path()));

  c.make(game.path());
  const kiln_test::ConversionResult run = game.Run(args);
  const auto written = game.Output();
  // A run that stops early prints no writer message.
  const std::string writer = run.exit_code == 0 ? kWriterMessage : "";
  EXPECT_EQ(run.err, Notices(notices) + writer);

  // Has to come before same_as, so that the second change starts from the restored input and not
  // from what make left behind.
  game.RestoreInput();
  c.same_as(game.path());
  const kiln_test::ConversionResult same = game.Run(args);
  // The second run's standard error is left out on purpose, as its notices may differ: for
  // GivenModEmpty the first run finds an empty directory, the second finds none.
  EXPECT_EQ(run.exit_code, same.exit_code);
  EXPECT_EQ(run.out, same.out);
  EXPECT_EQ(game.Output(), written);
}

// The POSIX cases use the same prefix and suite, so case names must differ across both tables.
INSTANTIATE_TEST_SUITE_P(Notices, SourceNoticeTest, testing::ValuesIn(kSourceCases), SourceCaseName);

namespace {

// Unknown arguments are told the option they most likely meant, within two
// edits of its name, whatever the letter case and the dashes.
TEST(Notices, Suggestions) {
  // An empty meant expects no suggestion. Swapped letters count as two edits, so "-gmae" still
  // reaches "-game". A word without a dash is held to more: "ddf" is recognised, but "mods" gets
  // nothing although it is one edit from "mod", while "-mood" is matched. After '=', a value is
  // carried over for "-ddf", shown as PATH when empty, and dropped for "-check".
  const struct {
    const char* argument;
    const char* meant;
  } kCases[] = {
      {"-dff", "-ddf"},        {"--ddf", "-ddf"},         {"ddf", "-ddf"},       {"-ddf=mymod", "-ddf mymod"},
      {"-ddf=", "-ddf PATH"}, {"-check=yes", "-check"}, {"-gmae", "-game"},    {"-Strikt", "-strict"},
      {"--diagnostic", "-diagnostics"}, {"-hlep", "--help"}, {"-H", "--help"},    {"-versoin", "--version"},
      {"-x", ""},              {"mymod", ""},             {"mods", ""},          {"-mood", "-mod"},
      {"", ""},                {"-", ""},
  };
  // Prints the argument on failure, since the loop goes on and the line number alone would not
  // tell which row failed.
  for (const auto& c : kCases) EXPECT_EQ(Suggestion(c.argument), c.meant) << c.argument;
}

}  // namespace
