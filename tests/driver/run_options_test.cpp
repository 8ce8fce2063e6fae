// The options for trying a mod: -check reads and checks all and writes
// nothing, -strict writes nothing after a warning, and -diagnostics gcc
// prints every warning and error as a line that editors read, on standard
// error. None of them changes what standard output says about the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "kiln_test_util.h"
#include "robustness/example_game.h"

namespace {

namespace fs = std::filesystem;
using kiln_test::ConversionResult;
using kiln_test::ExampleGame;
using Words = std::vector<std::string>;

constexpr char kWriterMessage[] = "Unsupported initial benefit\n";

// Everything in the output directories that a run could change: the names
// in them, the bytes and modification times of the files, and the
// modification times of the directories (which making and removing a
// temporary file or directory changes).
struct OutputState {
  std::map<std::string, std::string> files;
  std::map<std::string, long long> times;
  std::vector<std::string> names;
  bool operator==(const OutputState&) const = default;
};

// In the file system's own unit (nanoseconds on Linux, 100 ns on Windows).
long long ModificationTime(const fs::path& path) {
  std::error_code error;
  const fs::file_time_type time = fs::last_write_time(path, error);
  EXPECT_FALSE(error) << path;
  return static_cast<long long>(time.time_since_epoch().count());
}

OutputState StateOf(const ExampleGame& game) {
  OutputState state;
  state.files = game.Output();
  for (const char* sub : {"progs", "scripts"}) {
    const std::string dir = game.path() + "/" + sub;
    state.times[sub] = ModificationTime(kiln_test::Utf8Path(dir));
    for (const auto& entry : fs::directory_iterator(dir)) {
      const std::string name = std::string(sub) + "/" + entry.path().filename().string();
      state.names.push_back(name);
      state.times[name] = ModificationTime(entry.path());
    }
  }
  std::sort(state.names.begin(), state.names.end());
  return state;
}

// The console of an ordinary run as -check prints it: no Writing lines, and
// its own last line.
std::string AsChecked(const std::string& out) {
  const std::size_t writing = out.find("\nWriting files.\n");
  EXPECT_NE(writing, std::string::npos) << out;
  return out.substr(0, writing) + "\nChecked: nothing was written (-check).\n";
}

void Append(const ExampleGame& game, const std::string& file, const std::string& text) {
  game.dir().Write(file, game.dir().Read(file) + text);
}

// The line of `file` (as shipped) that `text` appended to it begins on.
int LineAfter(const std::string& file) {
  const std::string text = ExampleGame::Original(file);
  return static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
}

// Against the outputs of an earlier run, with an input that would change all
// four: nothing in the output directories changes, not even for a moment.
// Given on the command line or in kiln.cmd, in any letter case.
TEST(Check, WritesNothing) {
  for (bool in_kiln_cmd : {false, true}) {
    SCOPED_TRACE(in_kiln_cmd ? "kiln.cmd" : "command line");
    ExampleGame game;
    kiln_test::ScopedChdir cwd(game.path());
    game.ChangeInput();
    const OutputState before = StateOf(game);
    if (in_kiln_cmd) game.dir().Write("kiln.cmd", "-CHECK\n");
    const ConversionResult checked = game.Run(in_kiln_cmd ? Words{} : Words{"-check"});
    EXPECT_EQ(StateOf(game), before);
    fs::remove(game.path() + "/kiln.cmd");
    const ConversionResult written = game.Run();
    ASSERT_EQ(written.exit_code, 0) << written.out;
    EXPECT_NE(game.Output(), before.files);
    EXPECT_EQ(checked.exit_code, 0);
    EXPECT_EQ(checked.out, AsChecked(written.out));
    EXPECT_EQ(checked.err, kWriterMessage);
  }
}

// A run that would fail fails under -check with the same message and exit
// code, and also leaves everything as it was.
TEST(Check, FailsAsTheRunWould) {
  const struct {
    const char* name;
    void (*make)(const ExampleGame& game);
    Words args;
    const char* tail;  // how the console ends; GAME is the game directory
  } kCases[] = {
      {"fatal modification",
       [](const ExampleGame& game) { Append(game, "ddf/attacks.ddf", "[BROKEN]\nDAMAGE=3);\n"); },
       {},
       nullptr},
      {"missing output directory",
       [](const ExampleGame&) {},
       {"-progs", "GAME/nowhere"},
       "  DDF_InitMusicPlaylist.\nERROR: Unable to write output file 'GAME/nowhere/things.tgs'\n"},
      {"missing scripts directory, found after the progs files",
       [](const ExampleGame&) {},
       {"-scripts", "GAME/nowhere"},
       "  DDF_InitMusicPlaylist.\nERROR: Unable to write output file 'GAME/nowhere/sndinfo.txt'\n"},
      {"output file that is a directory",
       [](const ExampleGame& game) {
         fs::remove(game.path() + "/progs/weapons.tgs");
         fs::create_directories(game.path() + "/progs/weapons.tgs");
       },
       {},
       "  DDF_InitMusicPlaylist.\nERROR: Unable to write output file 'GAME/progs/weapons.tgs'\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ExampleGame game;
    game.ChangeInput();
    c.make(game);
    Words args = {"-check"};
    for (const std::string& a : c.args) args.push_back(a == "GAME/nowhere" ? game.path() + "/nowhere" : a);
    const OutputState before = StateOf(game);
    const ConversionResult checked = game.Run(args);
    EXPECT_EQ(StateOf(game), before);
    EXPECT_FALSE(fs::exists(game.path() + "/nowhere"));
    EXPECT_EQ(checked.exit_code, 1);
    kiln_test::ExpectEndsWithOneFatal(checked.out);
    if (c.tail) {
      std::string tail = c.tail;
      for (std::size_t at; (at = tail.find("GAME")) != std::string::npos;) tail.replace(at, 4, game.path());
      kiln_test::ExpectEndsWith(checked.out, tail);
    } else {
      args.erase(args.begin());
      const ConversionResult run = game.Run(args);
      EXPECT_EQ(run.exit_code, 1);
      EXPECT_EQ(checked.out, run.out);
    }
  }
}

// The example's player has an initial benefit that SetInitialWeapons cannot
// give: a warning. Without it the game has none.
void WithoutArmour(const ExampleGame& game) {
  const std::string file = "baseddf/things.ddf";
  std::string text = game.dir().Read(file);
  const std::string armour = " GREEN_ARMOUR(10:100),";
  const std::size_t at = text.find(armour);
  ASSERT_NE(at, std::string::npos);
  game.dir().Write(file, text.erase(at, armour.size()));
}

TEST(Strict, AWarningKeepsEveryFile) {
  const struct {
    const char* name;
    bool armour;
    const char* sounds;  // appended to the modification's sounds.ddf
    Words args;
    int exit_code;
    const char* err;
  } kCases[] = {
      {"writer warning", true, "", {}, 2, "Unsupported initial benefit\nkiln: 1 warning: nothing was written (-strict)\n"},
      {"notice",
       false,
       "",
       {"-fast"},
       2,
       "kiln: warning: unknown argument '-fast' on the command line is ignored\n"
       "kiln: 1 warning: nothing was written (-strict)\n"},
      {"definition warnings", false, "[ODD] LUMP_NAME=DSODD; A=1; B=2;\n", {}, 2,
       "kiln: 2 warnings: nothing was written (-strict)\n"},
      {"no warning", false, "", {}, 0, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ExampleGame game;
    if (!c.armour) WithoutArmour(game);
    Append(game, "ddf/sounds.ddf", c.sounds);
    game.ChangeInput();
    Words args = c.args;
    args.push_back("-strict");
    const ConversionResult strict = game.Run(args);
    const auto after_strict = game.Output();
    const ConversionResult run = game.Run(c.args);
    EXPECT_EQ(strict.exit_code, c.exit_code);
    EXPECT_EQ(strict.err, c.err);
    // The console is the ordinary run's, Writing lines and all.
    EXPECT_EQ(strict.out, run.out);
    ASSERT_EQ(run.exit_code, 0);
    if (c.exit_code == 0) {
      EXPECT_EQ(after_strict, game.Output());
    } else {
      EXPECT_EQ(after_strict, game.earlier_output());
      EXPECT_NE(game.Output(), game.earlier_output());
    }
  }
}

// Lines in the form compilers print, one per warning and error, and their
// count at the end. Each case adds to the example game and runs it from its
// directory, so the files are named as kiln opens them there; standard
// output is that of the run without -diagnostics.
TEST(Diagnostics, GccLines) {
  const int things = LineAfter("ddf/things.ddf"), lines = LineAfter("ddf/lines.ddf");
  const std::string warning = "./ddf/things.ddf:" + std::to_string(things + 1) +
                              ": warning: Unknown thing/attack command: BOGUS\n";
  const std::string armour =
      "Unsupported initial benefit\n"
      "kiln: warning: [OUR HERO]: Unsupported initial benefit GREEN ARMOUR(10:100): SetInitialWeapons gives only "
      "ammunition, ammunition limits, weapons and keys\n";
  const struct {
    const char* name;
    std::map<std::string, std::string> appended;
    Words args;
    int exit_code;
    std::string err;
  } kCases[] = {
      {"complete run", {}, {}, 0, armour + "kiln: 1 warning, 0 errors\n"},
      {"warning in a file",
       {{"ddf/things.ddf", "[ODD_THING:3999]\nBOGUS=1;\n"}},
       {},
       0,
       warning + armour + "kiln: 2 warnings, 0 errors\n"},
      {"error in a file",
       {{"ddf/things.ddf", "[ODD_THING:3999]\nBOGUS=1;\n"}, {"ddf/lines.ddf", "[999]\nTYPE=3);\n"}},
       {},
       1,
       warning + "./ddf/lines.ddf:" + std::to_string(lines + 1) + ": error: Unexpected `)' bracket.\n" +
           "kiln: 1 warning, 1 error\n"},
      {"error outside the files", {}, {"-lang", "klingon"}, 1, "kiln: error: Unknown language: klingon\nkiln: 0 warnings, 1 error\n"},
      {"error of an entry outside the files",
       {{"ddf/things.ddf", "[ODD_THING:3999]\nBLOOD=NOSUCH;\n"}},
       {},
       1,
       "kiln: error: [ODD THING]  (things.ddf): Unknown thing type: NOSUCH\nkiln: 0 warnings, 1 error\n"},
      {"notice", {}, {"-fast"}, 0,
       "kiln: warning: unknown argument '-fast' on the command line is ignored\n" + armour + "kiln: 2 warnings, 0 errors\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ExampleGame game;
    kiln_test::ScopedChdir cwd(game.path());
    for (const auto& [file, text] : c.appended) Append(game, file, text);
    Words args = c.args;
    const ConversionResult plain = kiln_test::Convert(args);
    args.insert(args.begin(), {"-diagnostics", "GCC"});
    const ConversionResult run = kiln_test::Convert(args);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_EQ(run.out, plain.out);
    EXPECT_EQ(plain.exit_code, c.exit_code);
  }
}

// An error on the first line of a file names line 1, as the console does.
TEST(Diagnostics, ErrorOnTheFirstLine) {
  ExampleGame game;
  kiln_test::ScopedChdir cwd(game.path());
  game.dir().Write("ddf/sectors.ddf", "SECTORS>\n");
  const ConversionResult run = kiln_test::Convert({"-diagnostics", "gcc"});
  EXPECT_EQ(run.exit_code, 1);
  kiln_test::ExpectEndsWith(run.out, "ERROR: DDF: File must start with a tag!\nError occurred near line 1 of sectors.ddf\n");
  EXPECT_EQ(run.err, "./ddf/sectors.ddf:1: error: DDF: File must start with a tag!\nkiln: 0 warnings, 1 error\n");
}

}  // namespace
