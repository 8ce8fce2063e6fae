#include "driver/driver.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "kiln_test_util.h"
#include "robustness/example_game.h"
#include "support/kiln.h"

namespace {

using Words = std::vector<std::string>;

struct DirectoryCase {
  const char* name;
  Words args;
  const char* game;
  const char* progs;
  const char* scripts;
  const char* base;
  const char* mod;
  const char* language;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const DirectoryCase& c, std::ostream* os) { *os << c.name; }

const DirectoryCase kDirectoryCases[] = {
    {"Defaults", {}, ".", "./progs", "./scripts", "./baseddf", "./ddf", "ENGLISH"},
    {"DriveDesignator", {"-game", "D:"}, "D:.", "D:./progs", "D:./scripts", "D:./baseddf", "D:./ddf", "ENGLISH"},
    {"OneTrailingSlashRemoved", {"-game", "mymod/"}, "mymod", "mymod/progs", "mymod/scripts", "mymod/baseddf",
     "mymod/ddf", "ENGLISH"},
    {"OnlyOneSlashRemoved", {"-game", "mymod//"}, "mymod/", "mymod//progs", "mymod//scripts", "mymod//baseddf",
     "mymod//ddf", "ENGLISH"},
    {"GameWithoutValue", {"-game"}, ".", "./progs", "./scripts", "./baseddf", "./ddf", "ENGLISH"},
    {"FirstOccurrenceWins", {"-progs", "a", "-PROGS", "b"}, ".", "a", "./scripts", "./baseddf", "./ddf", "ENGLISH"},
    {"EveryOption", {"-game", "g", "-progs", "p/", "-scripts", "s\\", "-baseddf", "b", "-ddf", "m", "-lang", "french/"},
     "g", "p", "s", "b", "m", "french/"},
    {"ValueLooksLikeAnOption", {"-game", "-progs"}, "-progs", "-progs/progs", "-progs/scripts", "-progs/baseddf",
     "-progs/ddf", "ENGLISH"},
    {"UnknownArgumentsIgnored", {"-fast", "x", "-game", "g"}, "g", "g/progs", "g/scripts", "g/baseddf", "g/ddf",
     "ENGLISH"},
};

class DirectoryTest : public testing::TestWithParam<DirectoryCase> {};

// Runs in an empty scratch directory, so that every definition file is
// reported missing and the reported paths show the two DDF directories.
TEST_P(DirectoryTest, ResolvesDirectories) {
  const DirectoryCase& c = GetParam();
  kiln_test::TempDir dir;
  kiln_test::ScopedChdir cwd(dir.path());
  CaptureSink sink;
  Kiln run(sink);
  std::vector<const char*> argv{"kiln"};
  for (const std::string& a : c.args) argv.push_back(a.c_str());
  try {
    RunConversion(run, static_cast<int>(argv.size()), argv.data());
  } catch (const FatalError&) {
    // A clean-up step may require definitions; the directories are settled by then.
  }
  EXPECT_EQ(run.game_dir, c.game);
  EXPECT_EQ(run.progs_dir, c.progs);
  EXPECT_EQ(run.scripts_dir, c.scripts);
  EXPECT_EQ(run.ddf_dir, c.mod);
  EXPECT_EQ(run.language_name, c.language);
  const std::string opened = "  DDF_InitLanguageDDF_MainReadFile: Unable to open: '";
  EXPECT_NE(sink.out.find(opened + c.base + "/language.ldf'\n"), std::string::npos) << sink.out;
  EXPECT_NE(sink.out.find(opened + c.mod + "/language.ldf'\n"), std::string::npos) << sink.out;
}

INSTANTIATE_TEST_SUITE_P(Driver, DirectoryTest, testing::ValuesIn(kDirectoryCases),
                         [](const testing::TestParamInfo<DirectoryCase>& info) { return info.param.name; });

// With -h, --help or --version as the only argument nothing is read: the
// broken kiln.cmd in the working directory is not even opened.
TEST(Driver, HelpAndVersionReadNothing) {
  kiln_test::TempDir dir;
  kiln_test::ScopedChdir cwd(dir.path());
  dir.Write("kiln.cmd", "@missing.txt");
  for (const char* option : {"-h", "--help", "--version"}) {
    kiln_test::ConversionResult r = kiln_test::Convert({option});
    EXPECT_EQ(r.exit_code, 0) << option;
    EXPECT_EQ(r.err, "") << option;
    if (std::string(option) == "--version")
      EXPECT_EQ(r.out, "Data Definition v1.20\n");
    else
      EXPECT_EQ(r.out.rfind("Usage: kiln [-game DIR]", 0), 0u) << r.out;
  }
  EXPECT_FALSE(dir.Exists("progs"));
}

// Anywhere else, or in kiln.cmd, -h is an unknown argument like any other.
TEST(Driver, HelpAmongOtherArgumentsIsIgnored) {
  kiln_test::TempDir dir;
  kiln_test::ScopedChdir cwd(dir.path());
  kiln_test::ConversionResult r = kiln_test::Convert({"-h", "-game", "g"});
  EXPECT_EQ(r.out.rfind("Data Definition v1.20\n  DDF_InitLanguageDDF_MainReadFile: Unable to open: 'g/baseddf/", 0), 0u)
      << r.out;

  dir.Write("kiln.cmd", "-h");
  r = kiln_test::Convert({});
  EXPECT_EQ(r.out.rfind("Data Definition v1.20\n", 0), 0u) << r.out;
}

TEST(Driver, FatalErrorGivesExitCodeOne) {
  kiln_test::TempDir dir;
  kiln_test::ScopedChdir cwd(dir.path());
  kiln_test::ConversionResult r = kiln_test::Convert({"@nothere"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "ERROR: Couldn't open \"nothere\" for reading!");
}

// Two conversions in one process each print only their own output.
TEST(Driver, RunsAreIndependent) {
  kiln_test::TempDir dir;
  kiln_test::ScopedChdir cwd(dir.path());
  dir.Write("a/baseddf/sounds.ddf", "<SOUNDS>\n}");
  kiln_test::ConversionResult first = kiln_test::Convert({"-game", "a"});
  kiln_test::ConversionResult second = kiln_test::Convert({"-game", "b"});
  EXPECT_EQ(first.exit_code, 1);
  EXPECT_NE(first.out.find("Error occurred near line 2 of sounds.ddf\n"), std::string::npos) << first.out;
  EXPECT_EQ(second.out.find("of sounds.ddf"), std::string::npos) << second.out;
  EXPECT_EQ(second.out.find("'a/"), std::string::npos) << second.out;
}

// Standard output is where problems are reported: when it cannot be
// written, the run replaces no file and says so on standard error.
TEST(Driver, UnwritableStandardOutputReplacesNoFile) {
  class BrokenOut : public CaptureSink {
   public:
    bool Failed() const override { return !out.empty(); }
  };
  kiln_test::ExampleGame game;
  game.ChangeInput();
  const auto before = game.Output();
  const std::string path = game.path();
  const char* argv[] = {"kiln", "-game", path.c_str()};
  BrokenOut sink;
  EXPECT_EQ(KilnMain(3, argv, sink), 1);
  EXPECT_EQ(sink.err, "Unsupported initial benefit\nERROR: Unable to write to standard output\n");
  EXPECT_TRUE(game.Output() == before);
  // Also for the usage and the version line.
  for (const char* option : {"--help", "--version"}) {
    const char* alone[] = {"kiln", option};
    BrokenOut other;
    EXPECT_EQ(KilnMain(2, alone, other), 1) << option;
  }
}

// Memory that runs out outside the checked allocator still ends the run as a
// fatal error, not an abort.
TEST(Driver, ExhaustedMemoryGivesExitCodeOne) {
  class ExhaustedSink : public ConsoleSink {
   public:
    void Write(Stream, const char* text, std::size_t length) override {
      if (!failed_) {
        failed_ = true;
        throw std::bad_alloc();
      }
      out.append(text, length);
    }
    std::string out;

   private:
    bool failed_ = false;
  };
  kiln_test::TempDir dir;
  kiln_test::ScopedChdir cwd(dir.path());
  ExhaustedSink sink;
  const char* argv[] = {"kiln"};
  EXPECT_EQ(KilnMain(1, argv, sink), 1);
  EXPECT_EQ(sink.out, "ERROR: Out of memory\n");
}

}  // namespace
