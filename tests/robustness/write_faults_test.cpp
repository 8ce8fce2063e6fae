// Output that cannot be written: every case ends with "Unable to write
// output file" naming the file that failed and exit code 1, and leaves the
// output directories exactly as they were (the four files of the earlier
// run byte for byte, no temporary file).
#include "robustness/write_faults.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kiln_test_util.h"
#include "robustness/example_game.h"

namespace kiln_test {

void ExpectFault(ExampleGame& game, const Fault& fault) {
  SCOPED_TRACE(fault.name);
  // Each output file of the failing run would differ from the earlier one.
  game.ChangeInput();
  std::string failing;
  std::vector<std::shared_ptr<void>> mounts;
  std::vector<std::string> extra = fault.prepare(game, &failing, &mounts);
  for (const auto& m : mounts) ASSERT_NE(m, nullptr) << "could not arrange the fault";
  const std::map<std::string, std::string> before = FilesBelow(game.path());
  for (const auto& [name, text] : game.earlier_output())
    if (before.count(name)) {
      EXPECT_EQ(before.at(name), text) << name;
    }

  ConversionResult r = game.Run(extra);
  EXPECT_EQ(r.exit_code, 1) << r.out;
  const std::string tail = "ERROR: Unable to write output file '" + game.path() + "/" + failing + "'\n";
  ExpectEndsWith(r.out, tail);
  // Nothing changed, nothing appeared, nothing was left behind.
  EXPECT_EQ(Differences(before, FilesBelow(game.path())), std::vector<std::string>{});
}

}  // namespace kiln_test

namespace {

namespace fs = std::filesystem;
using kiln_test::ConversionResult;
using kiln_test::ExampleGame;
using kiln_test::ExpectFault;
using kiln_test::Fault;

// The faults below only show lost output if the failing run would have
// written something else: the changed input changes all four files.
TEST(WriteFaults, ChangedInputChangesEveryOutputFile) {
  ExampleGame game;
  game.ChangeInput();
  ConversionResult r = game.Run();
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_EQ(kiln_test::Differences(game.earlier_output(), game.Output()),
            (std::vector<std::string>{"progs/things.tgs (changed)", "progs/weapons.tgs (changed)",
                                      "progs/wpninfo.tgs (changed)", "scripts/sndinfo.txt (changed)"}));
}

std::vector<std::string> Args(const std::string& option, const std::string& value) { return {option, value}; }

TEST(WriteFaults, OutputDirectoriesAndPaths) {
  const std::vector<Fault> faults = {
      {"progs missing",
       [](const ExampleGame& g, std::string* failing, auto*) {
         *failing = "missing/things.tgs";
         return Args("-progs", g.path() + "/missing");
       }},
      {"scripts missing",
       [](const ExampleGame& g, std::string* failing, auto*) {
         *failing = "missing/sndinfo.txt";
         return Args("-scripts", g.path() + "/missing");
       }},
      {"progs is a file",
       [](const ExampleGame& g, std::string* failing, auto*) {
         g.dir().Write("afile", "a file\n");
         *failing = "afile/things.tgs";
         return Args("-progs", g.path() + "/afile");
       }},
      {"scripts is a file",
       [](const ExampleGame& g, std::string* failing, auto*) {
         g.dir().Write("afile", "a file\n");
         *failing = "afile/sndinfo.txt";
         return Args("-scripts", g.path() + "/afile");
       }},
      {"progs name too long",
       [](const ExampleGame& g, std::string* failing, auto*) {
         const std::string name(300, 'p');
         *failing = name + "/things.tgs";
         return Args("-progs", g.path() + "/" + name);
       }},
      {"wpninfo.tgs is a directory",
       [](const ExampleGame& g, std::string* failing, auto*) {
         fs::remove(g.path() + "/progs/wpninfo.tgs");
         g.dir().Write("progs/wpninfo.tgs/inside", "kept\n");
         *failing = "progs/wpninfo.tgs";
         return std::vector<std::string>{};
       }},
      {"sndinfo.txt is a directory",
       [](const ExampleGame& g, std::string* failing, auto*) {
         fs::remove(g.path() + "/scripts/sndinfo.txt");
         g.dir().Write("scripts/sndinfo.txt/inside", "kept\n");
         *failing = "scripts/sndinfo.txt";
         return std::vector<std::string>{};
       }},
  };
  for (const Fault& fault : faults) {
    ExampleGame game;
    ExpectFault(game, fault);
    EXPECT_FALSE(fs::exists(game.path() + "/missing"));
  }
}

}  // namespace
