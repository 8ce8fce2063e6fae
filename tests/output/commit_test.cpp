// What a later run does with the commit of a run killed halfway: finish a
// decided one, undo one that was never decided, leave one that spans a
// directory it does not write to (or, before its own commit, keep it out of
// the way), and keep what cannot be finished. The killed runs are child
// processes whose file-system seam dies by SIGKILL at a chosen call.
#include "output/commit.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "driver/kiln.h"
#include "kiln_test_util.h"
#include "output/output_file.h"
#include "output/output_set.h"
#include "output/print.h"
#include "robustness/example_game.h"

namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

// Dies by SIGKILL right before renaming something to `before_rename_to`
// or making the file `before_create`.
class KillOps : public FileOps {
 public:
  std::string before_rename_to;
  std::string before_create;

  int Rename(int from_dir, const char* from, int to_dir, const char* to, unsigned flags) override {
    if (before_rename_to == to) raise(SIGKILL);
    return FileOps::Rename(from_dir, from, to_dir, to, flags);
  }
  int CreateFile(int dir, const char* name) override {
    if (before_create == name) raise(SIGKILL);
    return FileOps::CreateFile(dir, name);
  }
};

// The earlier files of progs/ and scripts/ in `root`, and the new ones a
// killed run was putting in place.
const Files kEarlier = {{"progs/things.tgs", "earlier things\n"}, {"scripts/sndinfo.txt", "earlier sounds\n"}};
const Files kNew = {{"progs/things.tgs", "new things\n"}, {"scripts/sndinfo.txt", "new sounds\n"}};

void WriteFiles(const kiln_test::TempDir& dir, const Files& files) {
  for (const auto& [path, text] : files) dir.Write(path, text);
}

// Commits kNew into root/progs and root/scripts in a child process that
// `ops` kills.
void KilledCommit(const kiln_test::TempDir& dir, KillOps& ops) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    CaptureSink sink;
    Kiln run(sink);
    OutputUseFileOps(run.output, ops);
    for (const auto& [path, text] : kNew) OutWrite(OutputOpen(run.output, run, dir.path() + "/" + path), text);
    OutputCommitAll(run.output, run);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the commit was not killed";
}

// progs/ and scripts/ as they are now (files inside private directories too).
Files Now(const kiln_test::TempDir& dir) {
  Files files;
  for (const char* sub : {"progs", "scripts"})
    for (const auto& [name, text] : kiln_test::FilesBelow(dir.path() + "/" + sub)) files[std::string(sub) + "/" + name] = text;
  return files;
}

// A run with these output directories that only finishes what it finds:
// its console.
CaptureSink Recover(const std::string& progs, const std::string& scripts) {
  CaptureSink sink;
  Kiln run(sink);
  run.progs_dir = progs;
  run.scripts_dir = scripts;
  OutputRecover(run.output, run, run.progs_dir, run.scripts_dir);
  return sink;
}

// A decided commit is finished, one that was never decided (its journals
// written, not its decision) is undone; until then the output directories
// say that a commit waits there, afterwards nothing is left.
TEST(InterruptedCommit, IsFinishedWhenDecidedAndUndoneOtherwise) {
  const struct {
    const char* name;
    const char* before_rename_to;
    const char* before_create;
    const Files& after;
  } kCases[] = {
      {"decided: killed at the first rename of a target", "things.tgs", "", kNew},
      {"decided: killed at the last rename of a target", "sndinfo.txt", "", kNew},
      {"not decided: killed before the decision", "", "commit", kEarlier},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    kiln_test::TempDir dir;
    WriteFiles(dir, kEarlier);
    KillOps ops;
    ops.before_rename_to = c.before_rename_to;
    ops.before_create = c.before_create;
    KilledCommit(dir, ops);
    for (const char* sub : {"/progs", "/scripts"}) EXPECT_TRUE(OutputCommitWaits(dir.path() + sub)) << sub;
    // A -check run tells of it, for each directory, and changes nothing.
    const Files killed = Now(dir);
    {
      CaptureSink checked;
      Kiln check(checked);
      check.progs_dir = dir.path() + "/progs";
      check.scripts_dir = dir.path() + "/scripts";
      OutputCheckOnly(check.output);
      OutputRecover(check.output, check, check.progs_dir, check.scripts_dir);
      EXPECT_EQ(checked.out, "");
      EXPECT_EQ(checked.err, "kiln: warning: '" + check.progs_dir +
                                 "' holds the files of a run that was killed while it wrote them: the next run that "
                                 "writes finishes or undoes that first (-check changes nothing)\n"
                                 "kiln: warning: '" + check.scripts_dir +
                                 "' holds the files of a run that was killed while it wrote them: the next run that "
                                 "writes finishes or undoes that first (-check changes nothing)\n");
    }
    EXPECT_EQ(Now(dir), killed);
    const CaptureSink sink = Recover(dir.path() + "/progs", dir.path() + "/scripts");
    EXPECT_EQ(sink.out + sink.err, "");
    EXPECT_EQ(Now(dir), c.after);
    for (const char* sub : {"/progs", "/scripts"}) EXPECT_FALSE(OutputCommitWaits(dir.path() + sub)) << sub;
  }
  kiln_test::TempDir none;
  EXPECT_FALSE(OutputCommitWaits(none.path() + "/missing"));
}

// A commit that spans progs/ and scripts/, found by a run that writes to
// progs/ and elsewhere: that run cannot know the whole commit and leaves it
// as it is; a run that then commits into progs/ keeps what the killed run
// left there out of its way, says so on standard error, and puts its own
// files in place.
TEST(InterruptedCommit, SpanningAnotherDirectoryIsLeftOrKeptAside) {
  kiln_test::TempDir dir;
  WriteFiles(dir, kEarlier);
  dir.Write("elsewhere/.keep", "");
  KillOps ops;
  ops.before_rename_to = "sndinfo.txt";
  KilledCommit(dir, ops);
  const Files killed = Now(dir);
  const std::string progs = dir.path() + "/progs", elsewhere = dir.path() + "/elsewhere";
  const CaptureSink left = Recover(progs, elsewhere);
  EXPECT_EQ(left.out + left.err, "");
  EXPECT_EQ(Now(dir), killed);
  EXPECT_TRUE(OutputCommitWaits(progs));

  CaptureSink sink;
  {
    Kiln run(sink);
    OutWrite(OutputOpen(run.output, run, progs + "/things.tgs"), "third things\n");
    OutWrite(OutputOpen(run.output, run, elsewhere + "/sndinfo.txt"), "third sounds\n");
    OutputCommitAll(run.output, run);
  }
  EXPECT_EQ(sink.out, "");
  EXPECT_EQ(dir.Read("progs/things.tgs"), "third things\n");
  EXPECT_FALSE(OutputCommitWaits(progs));
  std::string kept;
  for (const auto& item : fs::directory_iterator(progs))
    if (item.path().filename().string().rfind(".kiln-kept-", 0) == 0) kept = item.path().string();
  ASSERT_NE(kept, "") << "what the killed run left in progs/ is kept";
  EXPECT_EQ(sink.err, "The interrupted commit of a killed kiln run in '" + progs +
                          "' spans directories this run does not write to: what it left is kept in '" + kept + "'\n");
}

// A decided commit whose new file someone replaced meanwhile cannot be
// finished there: the directory's earlier file stays in place, what is left
// is kept and standard error says where; the other directory is finished.
// A new file that is gone leaves nothing to keep, which is said too; and a
// file that someone put under a target's name meanwhile is not replaced.
TEST(InterruptedCommit, WhatCannotBeFinishedIsKept) {
  kiln_test::TempDir dir;
  WriteFiles(dir, kEarlier);
  KillOps ops;
  ops.before_rename_to = "things.tgs";
  KilledCommit(dir, ops);
  const std::string scripts = dir.path() + "/scripts";
  std::string temporary;
  for (const auto& item : fs::recursive_directory_iterator(scripts))
    if (item.path().filename() == "new-sndinfo.txt") temporary = item.path().string();
  ASSERT_NE(temporary, "");
  const std::string private_dir = fs::path(temporary).parent_path().string();
  std::ofstream(temporary + ".theirs", std::ios::binary) << "someone else's\n";
  ASSERT_EQ(rename((temporary + ".theirs").c_str(), temporary.c_str()), 0);
  const CaptureSink sink = Recover(dir.path() + "/progs", scripts);
  EXPECT_EQ(sink.out, "");
  const std::string kept = scripts + "/.kiln-kept-" + fs::path(private_dir).filename().string().substr(6);
  EXPECT_EQ(sink.err, "The interrupted commit of a killed kiln run in '" + scripts +
                          "' could not be finished: what it left is kept in '" + kept + "'\n");
  EXPECT_EQ(Now(dir), (Files{{"progs/things.tgs", "new things\n"},
                             {"scripts/sndinfo.txt", "earlier sounds\n"},
                             {"scripts/" + fs::path(kept).filename().string() + "/new-sndinfo.txt", "someone else's\n"}}));
  EXPECT_FALSE(OutputCommitWaits(scripts));

  kiln_test::TempDir gone;
  WriteFiles(gone, kEarlier);
  KilledCommit(gone, ops);
  for (const auto& item : fs::recursive_directory_iterator(gone.path() + "/scripts"))
    if (item.path().filename() == "new-sndinfo.txt") temporary = item.path().string();
  ASSERT_EQ(unlink(temporary.c_str()), 0);
  const CaptureSink gone_sink = Recover(gone.path() + "/progs", gone.path() + "/scripts");
  EXPECT_EQ(gone_sink.err,
            "The interrupted commit of a killed kiln run in '" + gone.path() + "/scripts' could not be finished\n");
  EXPECT_EQ(Now(gone), (Files{{"progs/things.tgs", "new things\n"}, {"scripts/sndinfo.txt", "earlier sounds\n"}}));

  kiln_test::TempDir theirs;
  WriteFiles(theirs, kEarlier);
  KilledCommit(theirs, ops);
  theirs.Write("scripts/sndinfo.txt.new", "written by hand\n");
  ASSERT_EQ(rename((theirs.path() + "/scripts/sndinfo.txt.new").c_str(), (theirs.path() + "/scripts/sndinfo.txt").c_str()),
            0);
  const CaptureSink theirs_sink = Recover(theirs.path() + "/progs", theirs.path() + "/scripts");
  EXPECT_EQ(theirs_sink.err,
            "The interrupted commit of a killed kiln run in '" + theirs.path() + "/scripts' could not be finished\n");
  EXPECT_EQ(Now(theirs), (Files{{"progs/things.tgs", "new things\n"}, {"scripts/sndinfo.txt", "written by hand\n"}}));
}

}  // namespace
