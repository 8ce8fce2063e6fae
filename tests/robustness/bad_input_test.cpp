// Damaged and hostile input for whole conversions of the example game: every
// run ends with exit code 0 or 1, a failed run with its one fatal message,
// and progs/ and scripts/ hold exactly the four output files afterwards
// (those of the earlier run when the run failed), never a partial or
// temporary file.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "kiln_test_util.h"
#include "robustness/example_game.h"

namespace {

namespace fs = std::filesystem;
using kiln_test::ConversionResult;
using kiln_test::ExampleGame;

const std::vector<std::string> kOutputNames = {"progs/things.tgs", "progs/weapons.tgs", "progs/wpninfo.tgs",
                                               "scripts/sndinfo.txt"};

std::vector<std::string> Names(const std::map<std::string, std::string>& files) {
  std::vector<std::string> names;
  for (const auto& [name, text] : files) names.push_back(name);
  return names;
}

// The checks every run gets. `code` is the expected exit code, or -1 when
// either ending is sound for the input.
void CheckRun(ExampleGame& game, const ConversionResult& r, int code) {
  if (code >= 0) {
    EXPECT_EQ(r.exit_code, code) << r.out;
  } else {
    EXPECT_TRUE(r.exit_code == 0 || r.exit_code == 1) << r.exit_code;
  }
  std::map<std::string, std::string> output = game.Output();
  EXPECT_EQ(Names(output), kOutputNames) << "exactly the four output files, nothing partial or temporary";
  if (r.exit_code == 0) {
    kiln_test::ExpectEndsWith(r.out, "/scripts/sndinfo.txt\n");
    game.AcceptOutput();
  } else {
    kiln_test::ExpectEndsWithOneFatal(r.out);
    EXPECT_EQ(kiln_test::Differences(game.earlier_output(), output), std::vector<std::string>{})
        << "a failed run changed the output of the earlier run";
  }
}

// One damaged copy of one definition file per case.
struct Damage {
  std::string file;
  std::string text;
};

std::vector<Damage> Truncations() {
  std::vector<Damage> cases;
  std::mt19937 random(9);
  for (const std::string& file : ExampleGame::DefinitionFiles()) {
    std::string text = ExampleGame::Original(file);
    std::vector<std::size_t> offsets{0, text.size() / 2, text.size() - 1};
    offsets.push_back(std::uniform_int_distribution<std::size_t>(1, text.size() - 2)(random));
    for (std::size_t at : offsets) cases.push_back({file, text.substr(0, at)});
  }
  return cases;
}

// Single bytes changed at random places of random files: bits flipped, or
// a NUL byte written over a character or put between two.
std::vector<Damage> ChangedBytes() {
  std::vector<Damage> cases;
  const std::vector<std::string> files = ExampleGame::DefinitionFiles();
  std::mt19937 random(20);
  for (int i = 0; i < 60; ++i) {
    const std::string& file = files[random() % files.size()];
    std::string text = ExampleGame::Original(file);
    std::size_t at = random() % text.size();
    switch (i % 3) {
      case 0: text[at] = static_cast<char>(text[at] ^ (1 + random() % 255)); break;
      case 1: text[at] = '\0'; break;
      default: text.insert(at, 1, '\0'); break;
    }
    cases.push_back({file, text});
  }
  return cases;
}

TEST(BadInput, DamagedDefinitionFiles) {
  ExampleGame game;
  std::vector<Damage> cases = Truncations();
  for (Damage& d : ChangedBytes()) cases.push_back(std::move(d));
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.file + " damaged, " + std::to_string(d.text.size()) + " bytes");
    game.dir().Write(d.file, d.text);
    CheckRun(game, game.Run(), -1);
    game.dir().Write(d.file, ExampleGame::Original(d.file));
  }
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  std::string out;
  for (char c : text) out += std::string(1, c) == from ? to : std::string(1, c);
  return out;
}

// CR LF line ends convert exactly like LF; CR-only ends make every file one
// line (a // comment then runs to the end of the file): either ending is
// sound, as long as nothing is half written.
TEST(BadInput, LineEnds) {
  struct Case {
    const char* name;
    const char* line_end;
    int code;
  };
  const Case cases[] = {{"CR LF", "\r\n", 0}, {"CR", "\r", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExampleGame game;
    const auto earlier = game.earlier_output();
    for (const std::string& file : ExampleGame::DefinitionFiles())
      game.dir().Write(file, Replace(ExampleGame::Original(file), "\n", c.line_end));
    ConversionResult r = game.Run();
    CheckRun(game, r, c.code);
    if (c.code == 0) {
      EXPECT_TRUE(game.Output() == earlier) << "CR LF changed the output";
    }
  }
}

constexpr std::size_t kHuge = 50u << 20;

// Big inputs in ddf/sounds.ddf (made at run time, never kept). The fatal
// message is known for each, with its context.
TEST(BadInput, HugeTokensAndLines) {
  const std::string kOverflow = "ERROR: DDF_MainProcessChar: Read Buffer Size Exceeded, Size: 1024\n";
  struct Case {
    const char* name;
    std::function<std::string()> make;
    int code;
    std::string tail;  // the end of the console output
  };
  // The big entry is the file's first, so the line contents stay set.
  const std::string begin = "<SOUNDS>\n";
  const std::string context = "Error occurred near line 2 of sounds.ddf\n";
  const std::vector<Case> cases = {
      {"value", [&] { return begin + "[BIG] LUMP_NAME=" + std::string(kHuge, 'a') + ";\n"; }, 1,
       kOverflow + context + "Error occurred in entry: [BIG]\nLine contents: [BIG] LUMP_NAME=" +
           std::string(500 - 16, 'a') + "\n"},
      {"quoted string", [&] { return begin + "[BIG] LUMP_NAME=\"" + std::string(kHuge, ' ') + "\";\n"; }, 1,
       kOverflow + context + "Error occurred in entry: [BIG]\nLine contents: [BIG] LUMP_NAME=\"" +
           std::string(500 - 17, ' ') + "\n"},
      {"entry name", [&] { return begin + "[" + std::string(kHuge, 'N') + "]\n"; }, 1,
       kOverflow + context + "Line contents: [" + std::string(499, 'N') + "\n"},
      {"command name", [&] { return begin + "[BIG] " + std::string(kHuge, 'C') + "=1;\n"; }, 1,
       kOverflow + context + "Error occurred in entry: [BIG]\nLine contents: [BIG] " + std::string(494, 'C') + "\n"},
      // One line of 50 MB: white space between commands, then a stray '}'.
      {"line with stray brace",
       [&] { return begin + "[BIG] LUMP_NAME=DSBIG;" + std::string(kHuge, ' ') + "}\n"; }, 1,
       "ERROR: DDF: Encountered '}' without previous '{'.\n" + context +
           "Error occurred in entry: [BIG]\nLine contents: [BIG] LUMP_NAME=DSBIG;" + std::string(500 - 22, ' ') +
           "\n"},
      // One line of 50 MB that is a comment.
      {"comment line",
       [&] {
         std::string text = ExampleGame::Original("ddf/sounds.ddf");
         return text.insert(text.find('\n') + 1, "//" + std::string(kHuge, 'x') + "\n");
       },
       0, ""},
  };
  ExampleGame game;
  const auto earlier = game.earlier_output();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game.dir().Write("ddf/sounds.ddf", c.make());
    ConversionResult r = game.Run();
    CheckRun(game, r, c.code);
    if (c.code == 0) {
      EXPECT_TRUE(game.Output() == earlier) << "the comment changed the output";
    } else {
      kiln_test::ExpectEndsWith(r.out, c.tail);
    }
  }
  game.RestoreInput();
}

// Comments nested a million deep cost no call depth: closed, they hide
// nothing of what follows; one left open is the known fatal error.
TEST(BadInput, DeeplyNestedComments) {
  constexpr std::size_t kDepth = 1000000;
  const std::string original = ExampleGame::Original("ddf/sounds.ddf");
  const std::size_t tag_end = original.find('>') + 1;
  struct Case {
    const char* name;
    std::size_t closing;
    int code;
  };
  const Case cases[] = {{"closed", kDepth, 0}, {"one left open", kDepth - 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExampleGame game;
    const auto earlier = game.earlier_output();
    game.dir().Write("ddf/sounds.ddf", original.substr(0, tag_end) + std::string(kDepth, '{') + "\n" +
                                           std::string(c.closing, '}') + original.substr(tag_end));
    ConversionResult r = game.Run();
    CheckRun(game, r, c.code);
    if (c.code == 0) {
      EXPECT_TRUE(game.Output() == earlier);
    } else {
      EXPECT_NE(r.out.find("ERROR: Unclosed comments detected.\nError occurred near line "), std::string::npos)
          << r.out;
    }
  }
}

// Response files: a chain a thousand files long, a file that names itself
// through three others, and files that cannot be read.
TEST(BadInput, ResponseFiles) {
  ExampleGame game;
  const std::string dir = game.path() + "/responses";
  fs::create_directories(dir);
  constexpr int kChain = 1000;
  for (int i = 0; i < kChain; ++i) {
    std::string next = i + 1 < kChain ? "@" + dir + "/chain" + std::to_string(i + 1) : "-game " + game.path();
    game.dir().Write("responses/chain" + std::to_string(i), "\n" + next + "\n");
  }
  // a -> b -> c -> d -> a: the inner reference to a adds nothing.
  game.dir().Write("responses/a", "-game @" + dir + "/b\n");
  game.dir().Write("responses/b", "@" + dir + "/c\n");
  game.dir().Write("responses/c", "@" + dir + "/d\n");
  game.dir().Write("responses/d", "@" + dir + "/a " + game.path() + "\n");
  fs::create_directories(dir + "/directory");

  struct Case {
    const char* name;
    std::string argument;
    int code;
    std::string tail;
  };
  const std::vector<Case> cases = {
      {"chain of a thousand", "@" + dir + "/chain0", 0, ""},
      {"names itself through three others", "@" + dir + "/a", 0, ""},
      {"missing", "@" + dir + "/missing", 1, "ERROR: Couldn't open \"" + dir + "/missing\" for reading!"},
      {"a directory", "@" + dir + "/directory", 1, "ERROR: Couldn't open \"" + dir + "/directory\" for reading!"},
  };
  const auto earlier = game.earlier_output();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConversionResult r = kiln_test::Convert({c.argument});
    CheckRun(game, r, c.code);
    if (c.code == 0) {
      EXPECT_TRUE(game.Output() == earlier) << "the same game converted";
    } else {
      EXPECT_EQ(r.out, c.tail);
    }
  }
}

// Directories that do not exist and definition files that are directories:
// such a file is reported like a missing one; what the run makes of the
// rest decides its ending.
TEST(BadInput, MissingDirectoriesAndDirectoryFiles) {
  struct Case {
    const char* name;
    std::function<std::vector<std::string>(const ExampleGame&)> prepare;  // returns the extra arguments
    int code;
    std::string message;  // must appear in the output, with the game path for $
  };
  const std::vector<Case> cases = {
      {"no base directory", [](const ExampleGame& g) { return std::vector<std::string>{"-baseddf", g.path() + "/nowhere"}; },
       1, "DDF_MainReadFile: Unable to open: '$/nowhere/things.ddf'\n"},
      {"no modification directory",
       [](const ExampleGame& g) { return std::vector<std::string>{"-ddf", g.path() + "/nowhere/deeper/"}; }, 0,
       "DDF_MainReadFile: Unable to open: '$/nowhere/deeper/things.ddf'\n"},
      {"things.ddf is a directory",
       [](const ExampleGame& g) {
         fs::remove(g.path() + "/ddf/things.ddf");
         fs::create_directories(g.path() + "/ddf/things.ddf/inside");
         return std::vector<std::string>{};
       },
       -1, "DDF_MainReadFile: Unable to open: '$/ddf/things.ddf'\n"},
      {"language.ldf is a directory in both",
       [](const ExampleGame& g) {
         for (const char* sub : {"/baseddf/language.ldf", "/ddf/language.ldf"}) {
           fs::remove(g.path() + sub);
           fs::create_directories(g.path() + sub);
         }
         return std::vector<std::string>{};
       },
       1, "DDF_MainReadFile: Unable to open: '$/baseddf/language.ldf'\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExampleGame game;
    ConversionResult r = game.Run(c.prepare(game));
    CheckRun(game, r, c.code);
    std::string message = c.message;
    message.replace(message.find('$'), 1, game.path());
    EXPECT_NE(r.out.find(message), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(game.path() + "/nowhere"));
  }

  // A game directory that does not exist: nothing to read, nothing written
  // and no directory made.
  kiln_test::TempDir scratch;
  const std::string nowhere = scratch.path() + "/nowhere";
  ConversionResult r = kiln_test::Convert({"-game", nowhere});
  EXPECT_EQ(r.exit_code, 1);
  kiln_test::ExpectEndsWithOneFatal(r.out);
  EXPECT_NE(r.out.find("DDF_MainReadFile: Unable to open: '" + nowhere + "/ddf/playlist.ddf'\n"), std::string::npos);
  EXPECT_FALSE(fs::exists(nowhere));

  // kiln.cmd that is a directory is no response file: the run goes on.
  ExampleGame game;
  fs::create_directories(game.path() + "/kiln.cmd");
  kiln_test::ScopedChdir here(game.path());
  CheckRun(game, kiln_test::Convert({}), 0);
}

}  // namespace
