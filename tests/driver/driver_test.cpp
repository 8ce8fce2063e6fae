#include "driver/driver.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "driver/kiln.h"
#include "kiln_test_util.h"
#include "robustness/example_game.h"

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

// The example game unpacked as from an old archive: every directory and file
// name in upper case. The -game defaults and the definition files are found
// under those names (outputs keep theirs), and the output is that of the
// game as shipped.
TEST(Driver, GameWithUpperCaseNames) {
  namespace fs = std::filesystem;
  kiln_test::TempDir shipped, upper;
  for (const char* sub : {"baseddf", "ddf"}) {
    std::string big = sub;
    for (char& ch : big) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    fs::copy(KILN_SOURCE_DIR "/examples/" + std::string(sub), shipped.path() + "/" + sub);
    for (const auto& file : fs::directory_iterator(KILN_SOURCE_DIR "/examples/" + std::string(sub))) {
      std::string name = file.path().filename().string();
      for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      fs::create_directories(upper.path() + "/" + big);
      fs::copy(file.path(), upper.path() + "/" + big + "/" + name);
    }
  }
  for (const char* sub : {"progs", "scripts"}) fs::create_directories(shipped.path() + "/" + sub);
  for (const char* sub : {"PROGS", "SCRIPTS"}) fs::create_directories(upper.path() + "/" + sub);
  // A twin that sorts later in byte order is not taken.
  fs::create_directories(upper.path() + "/Ddf");

  kiln_test::ConversionResult a = kiln_test::Convert({"-game", shipped.path()});
  kiln_test::ConversionResult b = kiln_test::Convert({"-game", upper.path()});
  ASSERT_EQ(a.exit_code, 0) << a.out;
  ASSERT_EQ(b.exit_code, 0) << b.out;
  std::string expected = a.out;
  for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
           {shipped.path(), upper.path()},
           {"/baseddf/", "/BASEDDF/"},
           {"/ddf/", "/DDF/"},
           {"/progs/", "/PROGS/"},
           {"/scripts/", "/SCRIPTS/"}}) {
    for (std::size_t at = 0; (at = expected.find(from, at)) != std::string::npos; at += to.size())
      expected.replace(at, from.size(), to);
  }
  EXPECT_EQ(b.out, expected);
  for (const char* out : {"progs/things.tgs", "progs/wpninfo.tgs", "progs/weapons.tgs"})
    EXPECT_EQ(upper.Read(std::string("PROGS/") + (out + 6)), shipped.Read(out)) << out;
  EXPECT_EQ(upper.Read("SCRIPTS/sndinfo.txt"), shipped.Read("scripts/sndinfo.txt"));
}

// With -h, --help or --version as the only argument nothing is read or
// written: the broken kiln.cmd in the working directory is not even opened,
// and a game there whose input changed since its last conversion keeps its
// earlier output.
TEST(Driver, HelpAndVersionReadNothing) {
  kiln_test::ExampleGame game;
  game.ChangeInput();
  kiln_test::ScopedChdir cwd(game.path());
  for (bool broken_cmd : {false, true}) {
    if (broken_cmd) game.dir().Write("kiln.cmd", "@missing.txt");
    for (const char* option : {"-h", "--help", "--version"}) {
      SCOPED_TRACE(option);
      kiln_test::ConversionResult r = kiln_test::Convert({option});
      EXPECT_EQ(r.exit_code, 0);
      EXPECT_EQ(r.err, "");
      if (std::string(option) == "--version")
        EXPECT_EQ(r.out, "Data Definition v1.20\n");
      else
        EXPECT_EQ(r.out.rfind("Usage: kiln [-game DIR]", 0), 0u) << r.out;
      EXPECT_EQ(game.Output(), game.earlier_output());
      if (std::string(option) == "--help") {
        // The lump names, two types to a line.
        EXPECT_NE(r.out.find("\n  language.ldf  DDFLANG     sectors.ddf   DDFSECT\n"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("\n  lines.ddf     DDFLINE\n"), std::string::npos) << r.out;
      }
    }
  }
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
