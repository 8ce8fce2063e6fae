#include "driver/arguments.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "kiln_test_util.h"
#include "support/kiln.h"

namespace {

using Words = std::vector<std::string>;

// Each case runs in a fresh scratch working directory holding its files.
class InScratchDirectory : public testing::Test {
 protected:
  kiln_test::TempDir dir;
  kiln_test::ScopedChdir cwd{dir.path()};
  CaptureSink sink;
  Kiln run{sink};

  // Builds the list from "kiln" and `args`; returns the words after the
  // program name, or nothing after a fatal error.
  bool Build(const Words& args, Words* words) {
    std::vector<const char*> argv{"kiln"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    try {
      BuildArgumentList(run, static_cast<int>(argv.size()), argv.data());
    } catch (const FatalError&) {
      return false;
    }
    EXPECT_EQ(run.arguments.at(0), "kiln");
    words->assign(run.arguments.begin() + 1, run.arguments.end());
    return true;
  }
};

struct ListCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> files;
  Words args;
  Words expected;
  const char* fatal;  // the whole console text of a fatal error, or nullptr
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

std::vector<ListCase> ListCases() {
  const std::string long_word(5000, 'w');
  return {
      {"NoArguments", {}, {}, {}, nullptr},
      {"ResponseFileInPlace", {{"opts.txt", "-game x"}}, {"a", "@opts.txt", "b"}, {"a", "-game", "x", "b"}, nullptr},
      {"AnyWhiteSpaceSeparates", {{"opts.txt", " -game\n\tx \r\n\v"}}, {"@opts.txt"}, {"-game", "x"}, nullptr},
      {"EmptyResponseFile", {{"empty.txt", ""}}, {"a", "@empty.txt"}, {"a"}, nullptr},
      {"NestedFileInPlace", {{"first.txt", "a @second.txt b"}, {"second.txt", "x y"}}, {"@first.txt", "z"},
       {"a", "x", "y", "b", "z"}, nullptr},
      {"SelfReferenceIsSkipped", {{"self.txt", "a @self.txt b"}}, {"@self.txt"}, {"a", "b"}, nullptr},
      {"CycleThroughAnotherFileIsSkipped", {{"one.txt", "1 @two.txt 4"}, {"two.txt", "2 @one.txt 3"}}, {"@one.txt"},
       {"1", "2", "3", "4"}, nullptr},
      {"SameFileTwiceOnTheCommandLine", {{"x.txt", "w"}}, {"@x.txt", "@x.txt"}, {"w", "w"}, nullptr},
      {"NamesAreCaseSensitiveInTheChain", {{"self.txt", "a"}, {"SELF.txt", "b @self.txt"}}, {"@SELF.txt"}, {"b", "a"},
       nullptr},
      {"LongWordKeptWhole", {{"long.txt", long_word + " x"}}, {"@long.txt", long_word}, {long_word, "x", long_word},
       nullptr},
      {"KilnCmdComesFirst", {{"kiln.cmd", "-progs k"}}, {"-progs", "c"}, {"-progs", "k", "-progs", "c"}, nullptr},
      {"KilnCmdNamingItself", {{"kiln.cmd", "a @kiln.cmd b"}}, {"c"}, {"a", "b", "c"}, nullptr},
      {"KilnCmdAgainOnTheCommandLine", {{"kiln.cmd", "a"}}, {"@kiln.cmd"}, {"a", "a"}, nullptr},
      {"KilnCmdDirectoryIsNoResponseFile", {{"kiln.cmd/x", "-game y"}}, {"a"}, {"a"}, nullptr},
      {"MissingResponseFile", {}, {"a", "@missing.txt"}, {}, "ERROR: Couldn't open \"missing.txt\" for reading!"},
      {"MissingNestedFile", {{"first.txt", "a @gone.txt"}}, {"@first.txt"}, {}, "ERROR: Couldn't open \"gone.txt\" for reading!"},
      {"MissingFileNamedInKilnCmd", {{"kiln.cmd", "@gone.txt"}}, {}, {}, "ERROR: Couldn't open \"gone.txt\" for reading!"},
      {"AtSignAlone", {}, {"@"}, {}, "ERROR: Couldn't open \"\" for reading!"},
      {"DirectoryAsResponseFile", {{"sub/file", ""}}, {"@sub"}, {}, "ERROR: Couldn't open \"sub\" for reading!"},
  };
}

class ListTest : public InScratchDirectory, public testing::WithParamInterface<ListCase> {};

TEST_P(ListTest, BuildsTheList) {
  const ListCase& c = GetParam();
  for (const auto& [file, text] : c.files) dir.Write(file, text);
  Words words;
  bool built = Build(c.args, &words);
  if (c.fatal) {
    EXPECT_FALSE(built);
    EXPECT_EQ(sink.out, c.fatal);
  } else {
    ASSERT_TRUE(built) << sink.out;
    EXPECT_EQ(words, c.expected);
    EXPECT_EQ(sink.out, "");
  }
}

INSTANTIATE_TEST_SUITE_P(Arguments, ListTest, testing::ValuesIn(ListCases()),
                         [](const testing::TestParamInfo<ListCase>& info) { return info.param.name; });

TEST_F(InScratchDirectory, FindArgumentAndValue) {
  Words words;
  ASSERT_TRUE(Build({"-GAME", "x", "-Progs", "-ddf", "kiln", "-ddf"}, &words));
  EXPECT_EQ(FindArgument(run, "-game"), 1);
  EXPECT_EQ(FindArgument(run, "-progs"), 3);
  EXPECT_EQ(FindArgument(run, "-gam"), 0);   // whole words only
  EXPECT_EQ(FindArgument(run, "kiln"), 5);   // the program name is never matched
  EXPECT_STREQ(ArgumentValue(run, "-game"), "x");
  EXPECT_STREQ(ArgumentValue(run, "-progs"), "-ddf");  // taken whatever it is
  EXPECT_STREQ(ArgumentValue(run, "-ddf"), "kiln");    // the first occurrence wins
  EXPECT_EQ(ArgumentValue(run, "-scripts"), nullptr);

  ASSERT_TRUE(Build({"-game"}, &words));
  EXPECT_EQ(ArgumentValue(run, "-game"), nullptr);  // last argument: no value
}

TEST(NormalizeDirectory, Cases) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"", "."},        {"D:", "D:."},        {"z:", "z:."},     {"[:", "[:."},  // '[' lies between 'A' and 'z'
      {"@:", "@:"},     {"D:/", "D:"},        {"mymod/", "mymod"}, {"mymod//", "mymod/"},
      {"a\\", "a"},     {"/", ""},            {"games/mygame", "games/mygame"},
  };
  for (const auto& c : cases) EXPECT_EQ(NormalizeDirectory(c.text), c.expected) << "'" << c.text << "'";
}

TEST(FileExists, OpensForReading) {
  kiln_test::TempDir dir;
  dir.Write("here.txt", "x");
  EXPECT_TRUE(FileExists((dir.path() + "/here.txt").c_str()));
  EXPECT_FALSE(FileExists((dir.path() + "/not-here.txt").c_str()));
  EXPECT_FALSE(FileExists(dir.path().c_str()));
}

}  // namespace
