// The output of kiln.exe against what Windows programs do to it: a target
// that another program holds open, runs at the same time into the same
// directories, a run that waits for the commit lock and is ended there by
// Ctrl-C or TerminateProcess, a symbolic link swapped in for a temporary
// file, and runs ended by TerminateProcess at every step of their commit.
// Every run must end with the complete output of one run or with the
// earlier files exactly as they were, and a later run removes what a dead
// one left.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kiln_test_util.h"
#include "output/output_file.h"
#include "output/output_set.h"
#include "output/print.h"
#include "robustness/example_game.h"
// After the output's headers: the macros of <windows.h> (CreateFile) would
// rename the members of FileOps.
#include "started_program_windows.h"

namespace {

namespace fs = std::filesystem;
using kiln_test::ConversionResult;
using kiln_test::ExampleGame;
using kiln_test::OutputEntries;
using kiln_test::StartedProgram;

const std::vector<std::string> kOutputNames = {"progs/things.tgs", "progs/weapons.tgs", "progs/wpninfo.tgs",
                                               "scripts/sndinfo.txt"};

std::wstring Wide(const std::string& utf8) { return kiln_test::Utf8Path(utf8).wstring(); }

bool HasPrivateDirectory(const std::string& game) {
  for (const std::string& name : OutputEntries(game))
    if (name.find("/.kiln-") != std::string::npos) return true;
  return false;
}

// A target that another program holds open without delete sharing (the
// engine, an editor, a virus scanner) is found before any file is replaced,
// whichever it is (here the first and the last to be moved aside): the run
// ends with exit code 1 and a message that names it and says it is in use,
// and every earlier file is as it was, with nothing of the run left.
TEST(WindowsOutput, ATargetHeldOpenChangesNothing) {
  for (const char* held : {"progs/weapons.tgs", "scripts/sndinfo.txt"}) {
    SCOPED_TRACE(held);
    ExampleGame game;
    game.ChangeInput();
    const auto before = kiln_test::FilesBelow(game.path());
    const HANDLE holder = CreateFileW(Wide(game.path() + "/" + held).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    const ConversionResult r = kiln_test::RunProgram({"-game", game.path()}, game.path());
    CloseHandle(holder);
    EXPECT_EQ(r.exit_code, 1);
    kiln_test::ExpectEndsWith(r.out, "ERROR: Unable to write output file '" + game.path() + "/" + held +
                                         "': it is in use by another program\n");
    EXPECT_EQ(kiln_test::Differences(before, kiln_test::FilesBelow(game.path())), std::vector<std::string>{});
    EXPECT_EQ(OutputEntries(game.path()), kOutputNames) << "nothing of the run is left";
  }
}

// Two runs with different modifications started together, again and again,
// into the same output directories: afterwards the four files are always
// those of one of them.
TEST(WindowsOutput, SimultaneousRunsLeaveTheSetOfOneRun) {
  const kiln_test::RivalGames games;
  for (int round = 0; round < 25; ++round) {
    SCOPED_TRACE(round);
    StartedProgram a(KILN_BINARY, games.Arguments(games.first), games.first.path());
    StartedProgram b(KILN_BINARY, games.Arguments(games.second), games.second.path());
    ASSERT_EQ(a.Wait(), 0u) << a.Out();
    ASSERT_EQ(b.Wait(), 0u) << b.Out();
    ASSERT_TRUE(games.HoldsTheSetOfOne()) << "a set made of files from both runs";
    EXPECT_EQ(OutputEntries(games.first.path()), kOutputNames);
  }
}

// Holds the commit lock of an output directory as another run would, or
// shared, as a reader that wants a whole set.
class HeldLock {
 public:
  HeldLock(const std::string& dir, bool shared)
      : file_(CreateFileW(Wide(dir + "/" + kLockFileName).c_str(), GENERIC_READ | GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr)) {
    OVERLAPPED whole = {};
    EXPECT_TRUE(LockFileEx(file_, shared ? 0 : LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole));
  }
  ~HeldLock() { Release(); }
  void Release() {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
    file_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE file_;
};

// The test's own process is attached to the run's console to send the
// event, and must not end by it.
BOOL WINAPI IgnoreEvent(DWORD) { return TRUE; }

// Sends Ctrl-C to the console of `run`, which has a console of its own.
bool SendCtrlC(const StartedProgram& run) {
  SetConsoleCtrlHandler(IgnoreEvent, TRUE);
  FreeConsole();
  if (!AttachConsole(run.id())) return false;
  const bool sent = GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
  FreeConsole();
  return sent;
}

// The moment chosen: all temporary files are written and the run waits for
// the commit lock, which the test holds (as another run, or as a reader).
// Ctrl-C then removes the temporaries and leaves the earlier files;
// TerminateProcess leaves them for the next run to remove; without either
// the run says once that it waited, then completes.
TEST(WindowsOutput, EndedWhileWaitingForTheCommit) {
  enum class End { kRelease, kReleaseShared, kCtrlC, kTerminate };
  for (End end : {End::kRelease, End::kReleaseShared, End::kCtrlC, End::kTerminate}) {
    SCOPED_TRACE(static_cast<int>(end));
    ExampleGame game;
    game.ChangeInput();
    const auto before = kiln_test::FilesBelow(game.path());
    HeldLock lock(game.path() + "/progs", end == End::kReleaseShared);
    StartedProgram run(KILN_BINARY, {"-game", game.path()}, game.path(), CREATE_NEW_CONSOLE);
    ASSERT_TRUE(run.started());
    const std::string waiting = "Waiting for another kiln run to finish writing to '" + game.path() + "/progs'\n";
    ASSERT_TRUE(run.WaitForOut(waiting)) << run.Out();
    EXPECT_TRUE(HasPrivateDirectory(game.path())) << "the temporary files are written by now";
    switch (end) {
      case End::kRelease:
      case End::kReleaseShared: {
        lock.Release();
        EXPECT_EQ(run.Wait(), 0u) << run.Out();
        const std::string out = run.Out();
        EXPECT_EQ(out.find(waiting), out.rfind(waiting)) << "said once";
        EXPECT_EQ(OutputEntries(game.path()), kOutputNames);
        EXPECT_EQ(kiln_test::Differences(game.earlier_output(), game.Output()).size(), 4u);
        continue;
      }
      case End::kCtrlC:
        ASSERT_TRUE(SendCtrlC(run));
        EXPECT_EQ(run.Wait(), static_cast<DWORD>(STATUS_CONTROL_C_EXIT));
        lock.Release();
        EXPECT_EQ(OutputEntries(game.path()), kOutputNames) << "no temporary file left";
        EXPECT_EQ(kiln_test::Differences(before, kiln_test::FilesBelow(game.path())), std::vector<std::string>{});
        continue;
      case End::kTerminate: {
        ASSERT_TRUE(TerminateProcess(run.process(), 9));
        EXPECT_EQ(run.Wait(), 9u);
        lock.Release();
        for (const std::string& name : kOutputNames) EXPECT_EQ(game.dir().Read(name), before.at(name)) << name;
        EXPECT_TRUE(HasPrivateDirectory(game.path()));
        // What the dead run left is removed by the next run.
        const ConversionResult next = game.Run();
        EXPECT_EQ(next.exit_code, 0) << next.out;
        EXPECT_EQ(OutputEntries(game.path()), kOutputNames);
        continue;
      }
    }
  }
}

// The temporary file replaced by a symbolic link to another file before the
// commit: the commit fails, and neither that file nor the target changes.
// Wine lets no Windows program make a link, so the host's shell makes it;
// and wine cannot remove such a link either (it would remove the file the
// link names), so the link stays in the run's private directory.
TEST(WindowsOutput, ASwappedTemporaryIsNeverInstalled) {
  kiln_test::TestRun t;
  t.dir.Write("progs/things.tgs", "earlier things\n");
  t.dir.Write("victim", "secret\n");
  Print<"new things\n">(OutputOpen(t.run.output, t.run, t.dir.path() + "/progs/things.tgs"));
  std::string temporary;
  for (const auto& item : fs::recursive_directory_iterator(kiln_test::Utf8Path(t.dir.path() + "/progs")))
    if (item.path().filename() == "new-things.tgs") temporary = kiln_test::Utf8String(item.path());
  ASSERT_NE(temporary, "") << "the temporary file is in the run's private directory";
  const std::string link = "rm -f " + kiln_test::ShellQuoted(kiln_test::HostPath(temporary)) + " && ln -s " +
                           kiln_test::ShellQuoted(kiln_test::HostPath(t.dir.path() + "/victim")) + " " +
                           kiln_test::ShellQuoted(kiln_test::HostPath(temporary));
  if (kiln_test::RunHostShell(link) != 0) GTEST_SKIP() << "no symbolic link can be made here (only under wine)";
  try {
    OutputCommitAll(t.run.output, t.run);
    ADD_FAILURE() << "the commit succeeded";
  } catch (const FatalError&) {
  }
  EXPECT_EQ(t.sink.out, "ERROR: Unable to write output file '" + t.dir.path() + "/progs/things.tgs'\n");
  EXPECT_EQ(t.dir.Read("progs/things.tgs"), "earlier things\n");
  EXPECT_EQ(t.dir.Read("victim"), "secret\n");
}

// A run ended by TerminateProcess at every step of its file-system seam
// (every new file, sync, rename, unlink and removed directory of its
// commit, its journals and the clean-up after it; Windows moves earlier
// files aside, as it exchanges no names): the next run, also one that fails
// on a broken definition file, finishes or undoes what the killed run left,
// and no earlier output is lost.
TEST(WindowsOutput, KilledAtEveryStepOfTheFileSystemSeam) {
  const auto& changed = kiln_test::ChangedOutput();
  int kills = 0;
  for (int n = 1;; ++n) {
    ExampleGame game;
    game.ChangeInput();
    StartedProgram killed(KILN_KILLED_RUN, {std::to_string(n), game.path()}, game.path());
    const DWORD code = killed.Wait();
    if (code != 9) {
      EXPECT_EQ(code, 0u) << "step " << n;
      EXPECT_EQ(game.Output(), changed);
      break;
    }
    ++kills;
    game.RestoreInput();
    kiln_test::ExpectNextRunsLeaveWholeSets(game, "killed at step " + std::to_string(n));
  }
  EXPECT_GT(kills, 20) << "the kills did not reach the commit";
}

}  // namespace
