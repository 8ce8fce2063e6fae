// Notices about definition sources that only a POSIX system can arrange: a
// modification directory without read permission, and symlink loops, whose
// reason the notice gives in the system's words.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "driver/source_notices.h"
#include "kiln_test_util.h"
#include "robustness/example_game.h"

namespace {

namespace fs = std::filesystem;

// Root reads all, so the test cannot run as root.
TEST(Notices, UnreadableModDirectory) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every directory";
  kiln_test::ExampleGame game;
  ASSERT_EQ(chmod((game.path() + "/ddf").c_str(), 0), 0);
  const kiln_test::ConversionResult run = game.Run();
  chmod((game.path() + "/ddf").c_str(), 0755);
  EXPECT_EQ(run.err, "kiln: warning: the default modification directory '" + game.path() +
                         "/ddf' cannot be read (Permission denied): no definitions are read from it\n"
                         "Unsupported initial benefit\n");
}

void ModLoop(const std::string& game) {
  RemoveMod(game);
  fs::create_symlink("loop", game + "/loop");
}
void ThingsLoop(const std::string& game) {
  RemoveThings(game);
  fs::create_symlink("things.ddf", game + "/ddf/things.ddf");
}

const SourceCase kLoopCases[] = {
    {"GivenModLoops",
     ModLoop,
     {"-ddf", "GAME/loop"},
     {"-ddf 'GAME/loop' cannot be read (Too many levels of symbolic links): no definitions are read from it"},
     RemoveMod},
    {"DefinitionFileLoops",
     ThingsLoop,
     {},
     {"'GAME/ddf/things.ddf' cannot be read: skipped as if it were missing"},
     RemoveThings},
};

INSTANTIATE_TEST_SUITE_P(Notices, SourceNoticeTest, testing::ValuesIn(kLoopCases), SourceCaseName);

}  // namespace
