// Runs killed at every moment of their commit: by SIGKILL at a chosen system
// call of the real program (strace's fault injection), at a chosen call of
// the file-system seam in a child process (also where the file system
// cannot exchange names), and at random moments. The next run, also one
// that fails on a broken definition file, must leave the four files of one
// run, whole, with nothing of the killed run left and no earlier file lost.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "driver/kiln.h"
#include "kiln_test_util.h"
#include "output/output_file.h"
#include "robustness/example_game.h"
#include "robustness/killing_ops.h"

namespace {

using kiln_test::ExampleGame;
using kiln_test::ExpectNextRunsLeaveWholeSets;
using Files = std::map<std::string, std::string>;

// Runs `argv` (the program first) with its output to /dev/null; the wait
// status.
int RunProgram(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    // A sanitizer build's leak check cannot run under a tracer, and would
    // end every traced run with a failure.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    setenv("ASAN_OPTIONS", (std::string(sanitizer ? sanitizer : "") + ":detect_leaks=0").c_str(), 1);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    dup2(null, 1);
    dup2(null, 2);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

bool KilledBySigkill(int status) { return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }

bool HaveStrace() { return RunProgram({"strace", "-V"}) == 0; }

// SIGKILL at the n-th call of a system call of the real program, for every
// n until a run completes: every rename, and every sync, of which the
// journals' are part (the temporary files', the private directories', each
// journal, the decision, the output directories'), on both commit paths:
// where the file system exchanges names, and where it cannot (strace fails
// every exchange) and earlier files are moved aside.
TEST(Crash, KilledAtEveryRenameAndSyncOfTheProgram) {
  if (!HaveStrace()) {
    if (std::getenv("CI")) ADD_FAILURE() << "CI needs strace";
    GTEST_SKIP() << "strace is not installed";
  }
  struct Path {
    const char* name;
    std::vector<std::string> refuse;  // strace arguments that make the file system lack exchange
    std::vector<const char*> calls;
  };
  const Path paths[] = {
      {"exchange", {}, {"renameat2", "fsync"}},
      {"move aside", {"-e", "inject=renameat2:error=EINVAL"}, {"renameat", "fsync"}},
  };
  for (const Path& path : paths) {
    for (const char* call : path.calls) {
      int kills = 0;
      for (int n = 1;; ++n) {
        ExampleGame game;
        game.ChangeInput();
        std::vector<std::string> args{"strace", "-f", "-qq", "-o", "/dev/null"};
        args.insert(args.end(), path.refuse.begin(), path.refuse.end());
        args.insert(args.end(), {"-e", std::string("inject=") + call + ":signal=SIGKILL:when=" + std::to_string(n),
                                 KILN_BINARY, "-game", game.path()});
        const int status = RunProgram(args);
        if (!KilledBySigkill(status)) {
          EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << path.name << ", " << call << " " << n;
          EXPECT_EQ(game.Output(), kiln_test::ChangedOutput());
          break;
        }
        ++kills;
        game.RestoreInput();
        ExpectNextRunsLeaveWholeSets(game, std::string(path.name) + ", killed at " + call + " " + std::to_string(n));
      }
      EXPECT_GT(kills, 3) << path.name << ", " << call << ": the kills did not reach the commit";
    }
  }
}

// The file-system seam of a run in a child process that dies by SIGKILL at
// its n-th step (KillingOps). The runs after it, on the same kind of file
// system, fail on a broken definition file and are killed in turn at their
// first, second, ... step, each going on from where the one before was
// killed, until one ends by itself.
void Sigkill() { raise(SIGKILL); }

// The wait status of a conversion of `game` in a child process whose seam
// kills it at its `kill_at`-th step (never for 0).
int ConvertInChild(const ExampleGame& game, bool exchange, int kill_at) {
  const pid_t child = fork();
  if (child == 0) {
    KillingOps ops(exchange, kill_at, Sigkill);
    _exit(ConvertWith(game.path(), ops));
  }
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

TEST(Crash, KilledAtEveryStepOfTheFileSystemSeam) {
  for (bool exchange : {true, false}) {
    int kills = 0, kills_while_finishing = 0;
    for (int n = 1;; ++n) {
      ExampleGame game;
      game.ChangeInput();
      const int status = ConvertInChild(game, exchange, n);
      if (!KilledBySigkill(status)) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << n;
        EXPECT_EQ(game.Output(), kiln_test::ChangedOutput());
        break;
      }
      ++kills;
      SCOPED_TRACE(std::string(exchange ? "exchange" : "move aside") + ", killed at step " + std::to_string(n));
      game.RestoreInput();
      game.dir().Write("ddf/anims.ddf", "<ANIMATIONS>\n}\n");
      for (int k = 1;; ++k) {
        const int next = ConvertInChild(game, exchange, k);
        if (!KilledBySigkill(next)) {
          EXPECT_TRUE(WIFEXITED(next) && WEXITSTATUS(next) == 1) << "the failing run, status " << next;
          break;
        }
        ++kills_while_finishing;
      }
      KillingOps next(exchange, 0, Sigkill);
      const Files after = game.Output();
      EXPECT_TRUE(after == game.earlier_output() || after == kiln_test::ChangedOutput())
          << "not the whole set of one run: "
          << testing::PrintToString(kiln_test::Differences(game.earlier_output(), after));
      game.RestoreInput();
      EXPECT_EQ(ConvertWith(game.path(), next), 0);
      EXPECT_EQ(game.Output(), game.earlier_output());
    }
    EXPECT_GT(kills, 20) << "the kills did not reach the commit";
    EXPECT_GT(kills_while_finishing, 20) << "no run was killed while it finished or undid a commit";
  }
}

// SIGKILL at random moments of runs of the real program that each would
// replace all four files, the next run failing or completing by turns.
TEST(Crash, KilledAtRandomMoments) {
  ExampleGame game;
  unsigned seed = 24;
  for (int i = 0; i < 40; ++i) {
    game.ChangeInput();
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
      dup2(null, 1);
      dup2(null, 2);
      execl(KILN_BINARY, KILN_BINARY, "-game", game.path().c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    seed = seed * 1103515245u + 12345u;
    usleep((seed >> 8) % 6000);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    game.RestoreInput();
    ExpectNextRunsLeaveWholeSets(game, "run " + std::to_string(i) + ", status " + std::to_string(status));
  }
}

}  // namespace
