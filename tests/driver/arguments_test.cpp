#include "driver/arguments.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "driver/argument_list.h"
#include "driver/kiln.h"
#include "kiln_test_util.h"

namespace {

using kiln_test::InScratchDirectory;
using kiln_test::Words;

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
      {"SelfReferenceByOtherSpellingsIsSkipped", {{"y.rsp", "a @./y.rsp @././y.rsp @y.rsp b"}}, {"@y.rsp"}, {"a", "b"},
       nullptr},
      {"CycleByOtherSpellingsIsSkipped", {{"one.txt", "1 @./two.txt 4"}, {"two.txt", "2 @.//one.txt 3"}}, {"@one.txt"},
       {"1", "2", "3", "4"}, nullptr},
      {"CycleThroughAnotherFileIsSkipped", {{"one.txt", "1 @two.txt 4"}, {"two.txt", "2 @one.txt 3"}}, {"@one.txt"},
       {"1", "2", "3", "4"}, nullptr},
      {"SameFileTwiceOnTheCommandLine", {{"x.txt", "w"}}, {"@x.txt", "@x.txt"}, {"w", "w"}, nullptr},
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

// Expansions far beyond any real command line end in a fatal error, soon:
// files that each name the next one twice (2^24 words at the end of the
// chain), and a file larger than the limit (sparse, so it costs no disk).
TEST_F(InScratchDirectory, ExpansionHasALimit) {
  constexpr int kDepth = 24;
  auto name = [](int i) { return std::string("f").append(std::to_string(i)); };
  for (int i = 0; i < kDepth; ++i) {
    const std::string next = name(i + 1);
    dir.Write(name(i), std::string().append("@").append(next).append(" @").append(next).append("\n"));
  }
  dir.Write(name(kDepth), "x\n");
  dir.Write("big.rsp", "");
  std::filesystem::resize_file(dir.path() + "/big.rsp", (std::uintmax_t{64} << 20) + 1);
  for (const std::string file : {"f0", "big.rsp"}) {
    SCOPED_TRACE(file);
    sink.out.clear();
    Words words;
    EXPECT_FALSE(Build({"a", "@" + file}, &words));
    EXPECT_EQ(sink.out, "ERROR: Response file \"" + file +
                            "\" expands to too much: at most 1000000 words and 67108864 bytes may come from "
                            "response files\n");
  }
  // Many words within the limits are fine.
  std::string many;
  for (int i = 0; i < 100000; ++i) many += "w ";
  dir.Write("many.rsp", many);
  Words words;
  ASSERT_TRUE(Build({"@many.rsp", "@many.rsp"}, &words)) << sink.out;
  EXPECT_EQ(words.size(), 200000u);

  // The limits hold for the whole command line, kiln.cmd included: each
  // '@' argument within them, all of them together beyond. The message
  // names the argument at which the limit is passed.
  struct Case {
    const char* name;
    std::string kiln_cmd;  // none when empty
    Words args;
    const char* over;
  };
  dir.Write("word.rsp", std::string(std::size_t{40} << 20, 'x'));  // 40 MiB in one word
  const Case cases[] = {
      {"eleven times the words", "", Words(11, "@many.rsp"), "many.rsp"},
      {"kiln.cmd and the command line", "@many.rsp @many.rsp @many.rsp @many.rsp @many.rsp",
       Words(6, "@./many.rsp"), "./many.rsp"},
      {"twice the bytes", "", {"@word.rsp", "@word.rsp"}, "word.rsp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.kiln_cmd.empty()) dir.Write("kiln.cmd", c.kiln_cmd);
    sink.out.clear();
    EXPECT_FALSE(Build(c.args, &words));
    EXPECT_EQ(sink.out, std::string("ERROR: Response file \"") + c.over +
                            "\" expands to too much: at most 1000000 words and 67108864 bytes may come from "
                            "response files\n");
    unlink("kiln.cmd");
  }
}

// A file is read once however many spellings name it: a file of 16 MB of
// white space named 400 times, and a file naming itself 400 times, each by
// another spelling, expand at once (read anew for every spelling, they
// took twenty seconds).
TEST_F(InScratchDirectory, ManySpellingsOfOneFileReadItOnce) {
  dir.Write("blank.rsp", std::string(std::size_t{16} << 20, ' '));
  std::string names = "first ";
  for (int i = 1; i <= 400; ++i) {
    const std::string slashes(static_cast<std::size_t>(i), '/');
    names.append("@.").append(slashes).append("blank.rsp @.").append(slashes).append("names.rsp ");
  }
  dir.Write("names.rsp", names.append("last"));
  const auto start = std::chrono::steady_clock::now();
  Words words;
  ASSERT_TRUE(Build({"@names.rsp"}, &words)) << sink.out;
  EXPECT_EQ(words, (Words{"first", "last"}));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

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
  // Every occurrence with a value, in order: the last -ddf has none.
  EXPECT_EQ(ArgumentValues(run, "-DDF"), (Words{"kiln"}));
  EXPECT_EQ(ArgumentValues(run, "-progs"), (Words{"-ddf"}));
  EXPECT_EQ(ArgumentValues(run, "-scripts"), Words{});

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

// Exactly the limits, counted over kiln.cmd and the '@' arguments together,
// are accepted whole; one word or one byte more is refused, naming the
// argument that passes the limit. Every word of a response file counts,
// '@' words too: in the case of 64 MiB, kiln.cmd gives 32 words of 8 bytes
// and, through them, 32 MiB.
TEST_F(InScratchDirectory, ExpansionOfExactlyTheLimitsIsAccepted) {
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  const std::string at_mib = "@mib.rsp";
  std::string half;
  for (int i = 0; i < 500000; ++i) half += "w\n";
  dir.Write("half.rsp", half);
  dir.Write("mib.rsp", std::string(kMiB, 'b'));
  dir.Write("rest.rsp", std::string(kMiB - 32 * at_mib.size(), 'r'));
  dir.Write("one.rsp", "x");
  std::string mibs;
  for (int i = 0; i < 32; ++i) mibs += at_mib + " ";
  Words mib_args(31, at_mib);
  mib_args.push_back("@rest.rsp");
  struct Case {
    const char* name;
    std::string kiln_cmd;
    Words args;
    std::size_t list_words, list_bytes;  // what the list gets
  };
  const Case cases[] = {
      {"1000000 words", half, {"@half.rsp"}, 1000000, 1000000},
      {"64 MiB", mibs, mib_args, 64, 64 * kMiB - 32 * at_mib.size()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.Write("kiln.cmd", c.kiln_cmd);
    sink.out.clear();
    Words words;
    ASSERT_TRUE(Build(c.args, &words)) << sink.out;
    EXPECT_EQ(words.size(), c.list_words);
    std::size_t bytes = 0;
    for (const std::string& word : words) bytes += word.size();
    EXPECT_EQ(bytes, c.list_bytes);

    Words more = c.args;
    more.push_back("@one.rsp");
    EXPECT_FALSE(Build(more, &words));
    EXPECT_EQ(sink.out, "ERROR: Response file \"one.rsp\" expands to too much: at most 1000000 words and 67108864 "
                        "bytes may come from response files\n");
  }
}

}  // namespace
