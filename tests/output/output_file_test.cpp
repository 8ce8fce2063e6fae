#include "output/output_file.h"
#include "output/output_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <map>

#include "driver/kiln.h"
#include "kiln_test_util.h"
#include "output/print.h"
#include "robustness/example_game.h"

namespace {

namespace fs = std::filesystem;

// The names in `dir`, but kiln's lock file.
std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename() != kLockFileName) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Writes and commits the files of `set` (path relative to the scratch
// directory, text); returns false when that was fatal. `opened` counts the
// files that could be started.
bool Commit(kiln_test::TestRun& t, const std::vector<std::pair<std::string, std::string>>& set,
            std::size_t* opened = nullptr) {
  if (opened) *opened = 0;
  try {
    for (const auto& [path, text] : set) {
      OutputFile& file = OutputOpen(t.run.output, t.run, t.dir.path() + "/" + path);
      if (opened) ++*opened;
      Print<"%s">(file, text.c_str());
    }
    OutputCommitAll(t.run.output, t.run);
  } catch (const FatalError&) {
    return false;
  }
  return true;
}

TEST(OutputFiles, AllFilesAreWrittenWhole) {
  kiln_test::TestRun t;
  t.dir.Write("progs/old.tgs", "");
  t.dir.Write("scripts/sndinfo.txt", "earlier run\n");
  const std::string long_text(5000, 'x');
  OutputFile& things = OutputOpen(t.run.output, t.run, t.dir.path() + "/progs/things.tgs");
  Print<"%s\n">(things, long_text.c_str());
  Print<"class %s %d\n">(things, "Imp", 3);
  OutWrite(OutputOpen(t.run.output, t.run, t.dir.path() + "/scripts/sndinfo.txt"), "\"PISTOL\" DSPISTOL\n");
  OutputCommitAll(t.run.output, t.run);
  EXPECT_EQ(t.dir.Read("progs/things.tgs"), long_text + "\nclass Imp 3\n");
  EXPECT_EQ(t.dir.Read("scripts/sndinfo.txt"), "\"PISTOL\" DSPISTOL\n");
  EXPECT_EQ(FilesIn(t.dir.path() + "/progs"), (std::vector<std::string>{"old.tgs", "things.tgs"}));
  EXPECT_EQ(FilesIn(t.dir.path() + "/scripts"), (std::vector<std::string>{"sndinfo.txt"}));
  EXPECT_EQ(t.sink.out, "");
}

// Text is gathered in a buffer of its own: pieces that cross the buffer's
// end, pieces longer than the buffer, and text read back halfway all reach
// the file whole and in order.
TEST(OutputFiles, TextBeyondTheBufferIsWrittenWhole) {
  kiln_test::TestRun t;
  OutputFile& file = OutputOpen(t.run.output, t.run, t.dir.path() + "/things.tgs");
  std::string expected;
  unsigned seed = 7;
  std::string piece;
  while (expected.size() < (3u << 20)) {
    seed = seed * 1103515245u + 12345u;
    piece.assign(1 + (seed >> 8) % 9000, static_cast<char>('a' + expected.size() % 26));
    if (seed & 1)
      OutWrite(file, piece);
    else
      Print<"%s">(file, piece.c_str());
    expected += piece;
  }
  const std::string huge((2u << 20) + 3, 'H');
  OutWrite(file, huge);
  expected += huge;
  EXPECT_EQ(OutputText(file), expected);
  Print<"%d end\n">(file, 42);
  expected += "42 end\n";
  OutWrite(OutputOpen(t.run.output, t.run, t.dir.path() + "/second.tgs"), "second\n");
  OutputCommitAll(t.run.output, t.run);
  EXPECT_EQ(t.dir.Read("things.tgs"), expected);
  EXPECT_EQ(t.dir.Read("second.tgs"), "second\n");
}

// Pieces of every length up to 40 bytes, taken from every start in a text of
// distinct bytes, arrive in order and whole.
TEST(OutputFiles, ShortPiecesOfEveryLengthArriveWhole) {
  kiln_test::TestRun t;
  OutputFile& file = OutputOpen(t.run.output, t.run, t.dir.path() + "/things.tgs");
  std::string source;
  for (int i = 0; i < 80; ++i) source.push_back(static_cast<char>(33 + i));
  std::string expected;
  for (std::size_t length = 0; length <= 40; ++length) {
    for (std::size_t start = 0; start + length <= source.size(); start += 7) {
      OutWrite(file, std::string_view(source).substr(start, length));
      expected.append(source, start, length);
    }
  }
  EXPECT_EQ(OutputText(file), expected);
}

// Under a umask that takes even the owner's read permission (0777) the new
// file has no permissions, but the run's private directory must still be
// its own to use: the commit completes and leaves nothing else behind.
// The run goes in a child process, which under root drops to another user
// first (root passes every permission check).
TEST(OutputFiles, AUmaskWithoutOwnerPermissionsStillCommits) {
  kiln_test::TempDir dir;
  dir.Write("progs/things.tgs", "earlier\n");
  const std::string progs = dir.path() + "/progs";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0 && (chown(dir.path().c_str(), 65534, 65534) != 0 || chown(progs.c_str(), 65534, 65534) != 0 ||
                           setgid(65534) != 0 || setuid(65534) != 0))
      _exit(3);
    umask(0777);
    CaptureSink sink;
    try {
      Kiln run(sink);
      OutWrite(OutputOpen(run.output, run, progs + "/things.tgs"), "new\n");
      OutputCommitAll(run.output, run);
    } catch (const FatalError&) {
      _exit(1);
    }
    _exit(FilesIn(progs) == std::vector<std::string>{"things.tgs"} ? 0 : 2);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "root cannot become another user here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the commit failed, 2: something was left";
  EXPECT_EQ(FilesIn(progs), std::vector<std::string>{"things.tgs"});
  struct stat st;
  ASSERT_EQ(stat((progs + "/things.tgs").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0u);
}

// Text goes to a temporary file as it is written; a run that ends before the
// commit (a fatal error in a writer) leaves neither targets nor temporaries.
TEST(OutputFiles, ARunWithoutCommitLeavesNoFile) {
  kiln_test::TempDir dir;
  dir.Write("progs/things.tgs", "earlier things\n");
  {
    kiln_test::TestRun t;
    OutputFile& file = OutputOpen(t.run.output, t.run, dir.path() + "/progs/things.tgs");
    Print<"class %s %d\n">(file, "Imp", 3);
    EXPECT_EQ(OutputText(file), "class Imp 3\n");
    EXPECT_EQ(FilesIn(dir.path() + "/progs").size(), 2u) << "the temporary beside the target";
  }
  EXPECT_EQ(FilesIn(dir.path() + "/progs"), (std::vector<std::string>{"things.tgs"}));
  EXPECT_EQ(dir.Read("progs/things.tgs"), "earlier things\n");
}

// A file that cannot be written stops the run and leaves every target as it
// was, also the ones that could have been written.
TEST(OutputFiles, AnUnwritableFileTouchesNoTarget) {
  struct Case {
    const char* bad_path;  // relative to the scratch directory
    void (*prepare)(const kiln_test::TempDir&);
  };
  const Case cases[] = {
      {"missing/sndinfo.txt", [](const kiln_test::TempDir&) {}},
      {"afile/sndinfo.txt", [](const kiln_test::TempDir& d) { d.Write("afile", "not a directory"); }},
      {"scripts/adir", [](const kiln_test::TempDir& d) { d.Write("scripts/adir/inside", "x"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bad_path);
    kiln_test::TestRun t;
    t.dir.Write("progs/things.tgs", "earlier things\n");
    c.prepare(t.dir);
    std::size_t opened = 0;
    EXPECT_FALSE(Commit(t, {{"progs/things.tgs", "new things\n"}, {c.bad_path, "sounds\n"}}, &opened));
    EXPECT_EQ(opened, 1u) << "the run stops at the file that cannot be made";
    EXPECT_EQ(t.sink.out, "ERROR: Unable to write output file '" + t.dir.path() + "/" + c.bad_path + "'\n");
    EXPECT_EQ(t.dir.Read("progs/things.tgs"), "earlier things\n");
    EXPECT_EQ(FilesIn(t.dir.path() + "/progs"), (std::vector<std::string>{"things.tgs"})) << "no temporary left";
  }
}

// The same through whole conversions: exit code 1, and a failed run leaves
// the output of an earlier run as it was.
TEST(OutputFiles, FailedConversionsKeepEarlierOutput) {
  kiln_test::TempDir game;
  game.Write("baseddf/language.ldf", "<LANGUAGES>\n[ENGLISH] Hello=\"hello\";\n");
  std::string sounds = "<SOUNDS>\n";
  for (const char* name : {"SWTCHN", "TINK", "RADIO", "OOF", "PSTOP", "STNMOV", "PISTOL", "SWTCHX", "JPMOVE", "JPIDLE",
                           "JPRISE", "JPDOWN", "JPFLOW"})
    sounds += std::string("[") + name + "] LUMP_NAME=DS" + name + ";\n";
  game.Write("baseddf/sounds.ddf", sounds);
  // The clean-up needs a game and a level.
  game.Write("baseddf/games.ddf", "<GAMES>\n[ONE] FIRSTMAP=MAP01;\n");
  game.Write("baseddf/levels.ddf", "<LEVELS>\n[MAP01] EPISODE=\"ONE\";\n");
  game.Write("scripts/.keep", "");
  game.Write("progs/.keep", "");

  kiln_test::ConversionResult first = kiln_test::Convert({"-game", game.path()});
  ASSERT_EQ(first.exit_code, 0) << first.out;
  const std::string written = game.Read("scripts/sndinfo.txt");
  ASSERT_NE(written.find("\"JPFLOW\" DSJPFLOW\n"), std::string::npos);

  // A definition error: nothing is written.
  game.Write("ddf/sounds.ddf", "<SOUNDS>\n[PISTOL] PRIORITY=3;\n");
  kiln_test::ConversionResult broken = kiln_test::Convert({"-game", game.path()});
  EXPECT_EQ(broken.exit_code, 1);
  EXPECT_NE(broken.out.find("ERROR: Missing LUMP_NAME for sound.\n"), std::string::npos) << broken.out;
  EXPECT_EQ(game.Read("scripts/sndinfo.txt"), written);

  // An output directory that does not exist.
  game.Write("ddf/sounds.ddf", "<SOUNDS>\n[PISTOL] LUMP_NAME=DSPISTL2;\n");
  const std::string nowhere = game.path() + "/nowhere";
  kiln_test::ConversionResult unwritable = kiln_test::Convert({"-game", game.path(), "-scripts", nowhere});
  EXPECT_EQ(unwritable.exit_code, 1);
  const std::string tail = "Writing " + nowhere + "/sndinfo.txt\nERROR: Unable to write output file '" + nowhere +
                           "/sndinfo.txt'\n";
  ASSERT_GE(unwritable.out.size(), tail.size());
  EXPECT_EQ(unwritable.out.substr(unwritable.out.size() - tail.size()), tail) << unwritable.out;
  EXPECT_FALSE(game.Exists("nowhere"));
  EXPECT_EQ(game.Read("scripts/sndinfo.txt"), written);
}

// The file-system calls of a run, made to fail where a case says: the
// first rename to a chosen name, or a chosen write. They also note whether
// SIGINT, SIGTERM and SIGHUP were held at every rename.
class FaultyOps : public FileOps {
 public:
  bool exchange = true;      // false: the file system cannot exchange names
  std::string fail_rename;   // the first rename to this name fails
  std::string fail_again;    // and the second rename to this one
  int fail_write = 0;        // the write of this number (from 1) fails
  bool signals_held = true;
  int exchanged = 0;         // exchanges done
  std::vector<std::string> placed;  // new files renamed or swapped onto a target, in order
  std::size_t placed_at_failure = 0;
  std::string swap_in;       // put in place of the first directory made (a path)
  std::string impostor_at;   // after the rename to this name, what it moved
  std::string impostor;      // away is replaced by a symlink to this path


  int MakeDirectory(int dir, const char* name) override {
    const int made = FileOps::MakeDirectory(dir, name);
    if (made == 0 && !swap_in.empty()) {
      unlinkat(dir, name, AT_REMOVEDIR);
      renameat(AT_FDCWD, swap_in.c_str(), dir, name);
      swap_in.clear();
    }
    return made;
  }

  ssize_t Write(int fd, const void* data, std::size_t length) override {
    if (++writes_ == fail_write) {
      errno = ENOSPC;
      return -1;
    }
    return FileOps::Write(fd, data, length);
  }
  int Rename(int from_dir, const char* from, int to_dir, const char* to, unsigned flags) override {
    sigset_t now;
    pthread_sigmask(SIG_BLOCK, nullptr, &now);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) signals_held = signals_held && sigismember(&now, sig);
    if ((flags & kExchange) && !exchange) {
      errno = EINVAL;
      return -1;
    }
    if (!fail_rename.empty() && fail_rename == to) {
      fail_rename.clear();
      placed_at_failure = placed.size();
      errno = EIO;
      return -1;
    }
    if (!fail_again.empty() && fail_again == to && ++renames_to_again_ == 2) {
      errno = EIO;
      return -1;
    }
    int done = FileOps::Rename(from_dir, from, to_dir, to, flags);
    if (done == 0 && !impostor_at.empty() && impostor_at == to) {
      // The earlier file is now in the private directory: under `from`
      // after an exchange, under `to` after a move aside.
      const bool swapped = flags & kExchange;
      const int where = swapped ? from_dir : to_dir;
      const char* name = swapped ? from : to;
      unlinkat(where, name, 0);
      if (symlinkat(impostor.c_str(), where, name) != 0) return -1;
      impostor_at.clear();
    }
    if (done == 0 && (flags & kExchange)) ++exchanged;
    if (done == 0 && std::string(from).rfind("new-", 0) == 0 && std::string(to) != "probe") placed.push_back(to);
    return done;
  }

 private:
  int writes_ = 0;
  int renames_to_again_ = 0;
};

// The entries of progs/ and scripts/ (also directories and hidden ones).
std::vector<std::string> OutputEntries(const kiln_test::TempDir& dir) {
  std::vector<std::string> names;
  for (const char* sub : {"progs", "scripts"})
    for (const std::string& name : FilesIn(dir.path() + "/" + sub)) names.push_back(std::string(sub) + "/" + name);
  return names;
}

const std::vector<std::pair<std::string, std::string>> kNewSet = {
    {"progs/things.tgs", "new things\n"},
    {"progs/wpninfo.tgs", "new wpninfo\n"},
    {"progs/weapons.tgs", "new weapons\n"},  // no earlier file
    {"scripts/sndinfo.txt", "new sounds\n"},
};

// An earlier run's files; weapons.tgs was not written then.
void WriteEarlierSet(const kiln_test::TempDir& dir) {
  dir.Write("progs/things.tgs", "earlier things\n");
  dir.Write("progs/wpninfo.tgs", "earlier wpninfo\n");
  dir.Write("scripts/sndinfo.txt", "earlier sounds\n");
}

// A commit that fails partway, in both ways of keeping the earlier files
// (exchanging names, or moving them aside first where the file system
// cannot exchange): every earlier file is back, the file that was new is
// gone, nothing of the run is left, and the message names the file that
// failed. Moving aside comes before any target is replaced, so when that
// fails no new file was ever in place.
TEST(OutputCommit, APartlyDoneCommitRollsBackWhole) {
  struct Case {
    const char* name;
    bool exchange;
    const char* fail_rename;
    int fail_write;
    const char* failing;       // the file the message names
    std::size_t placed;        // new files in place before the failure
  };
  const Case cases[] = {
      {"exchange, the last swap fails", true, "sndinfo.txt", 0, "scripts/sndinfo.txt", 3},
      {"exchange, placing the new file fails", true, "weapons.tgs", 0, "progs/weapons.tgs", 2},
      {"aside, moving the last earlier file fails", false, "old-sndinfo.txt", 0, "scripts/sndinfo.txt", 0},
      {"aside, placing the last file fails", false, "sndinfo.txt", 0, "scripts/sndinfo.txt", 3},
      {"a write fails", true, "", 2, "progs/wpninfo.tgs", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kiln_test::TestRun t;
    WriteEarlierSet(t.dir);
    const auto before = kiln_test::FilesBelow(t.dir.path());
    const auto entries = OutputEntries(t.dir);
    FaultyOps ops;
    ops.exchange = c.exchange;
    ops.fail_rename = c.fail_rename;
    ops.fail_write = c.fail_write;
    OutputUseFileOps(t.run.output, ops);
    EXPECT_FALSE(Commit(t, kNewSet));
    EXPECT_EQ(t.sink.out, "ERROR: Unable to write output file '" + t.dir.path() + "/" + c.failing + "'\n");
    EXPECT_EQ(kiln_test::Differences(before, kiln_test::FilesBelow(t.dir.path())), std::vector<std::string>{});
    EXPECT_EQ(OutputEntries(t.dir), entries) << "nothing of the run is left";
    EXPECT_EQ(ops.placed_at_failure, c.placed);
    if (c.fail_write) {
      EXPECT_EQ(ops.placed, std::vector<std::string>{});
    }
    EXPECT_TRUE(ops.signals_held);
    if (c.exchange && c.placed > 0) {
      EXPECT_GT(ops.exchanged, 0) << "the file system here must exchange names for this case to mean anything";
    }
  }
}

// An earlier file that cannot be put back (its undo fails too) is not
// removed with the run's temporaries: it stays in the private directory,
// renamed so that no later run takes it for a stale one, and the message
// says which file it is and where, in both ways of keeping earlier files.
TEST(OutputCommit, AnEarlierFileThatCannotBePutBackIsKept) {
  const struct {
    bool exchange;
    const char* kept_as;  // where the earlier things.tgs is kept
  } kCases[] = {{true, "new-things.tgs"}, {false, "old-things.tgs"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.kept_as);
    kiln_test::TestRun t;
    WriteEarlierSet(t.dir);
    FaultyOps ops;
    ops.exchange = c.exchange;
    ops.fail_rename = "sndinfo.txt";
    ops.fail_again = "things.tgs";
    OutputUseFileOps(t.run.output, ops);
    EXPECT_FALSE(Commit(t, kNewSet));
    EXPECT_EQ(t.dir.Read("progs/wpninfo.tgs"), "earlier wpninfo\n");
    EXPECT_EQ(t.dir.Read("scripts/sndinfo.txt"), "earlier sounds\n");
    EXPECT_FALSE(t.dir.Exists("progs/weapons.tgs"));
    std::map<std::string, std::string> kept;
    std::string kept_dir;
    for (const auto& [name, text] : kiln_test::FilesBelow(t.dir.path() + "/progs"))
      if (name.rfind(".kiln-kept-", 0) == 0) {
        kept_dir = name.substr(0, name.find('/'));
        kept[name.substr(name.find('/') + 1)] = text;
      }
    EXPECT_EQ(kept, (std::map<std::string, std::string>{{c.kept_as, "earlier things\n"}}));
    const std::string progs = t.dir.path() + "/progs";
    EXPECT_EQ(t.sink.out, "ERROR: Unable to write output file '" + t.dir.path() + "/scripts/sndinfo.txt'\n" +
                              "The earlier '" + progs + "/things.tgs' could not be put back: it is kept as '" +
                              progs + "/" + kept_dir + "/" + c.kept_as + "'\n");
  }
}

// Both ways complete a commit over earlier files, without hard links, and
// leave only the targets; permissions are the usual ones for new files.
TEST(OutputCommit, BothWaysReplaceEveryFile) {
  for (bool exchange : {true, false}) {
    SCOPED_TRACE(exchange ? "exchange" : "aside");
    kiln_test::TestRun t;
    WriteEarlierSet(t.dir);
    FaultyOps ops;
    ops.exchange = exchange;
    OutputUseFileOps(t.run.output, ops);
    const mode_t mask = umask(022);
    const bool done = Commit(t, kNewSet);
    umask(mask);
    ASSERT_TRUE(done) << t.sink.out;
    for (const auto& [path, text] : kNewSet) {
      EXPECT_EQ(t.dir.Read(path), text) << path;
      struct stat st;
      ASSERT_EQ(lstat((t.dir.path() + "/" + path).c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, 0644u) << path;
    }
    EXPECT_EQ(OutputEntries(t.dir), (std::vector<std::string>{"progs/things.tgs", "progs/weapons.tgs",
                                                               "progs/wpninfo.tgs", "scripts/sndinfo.txt"}));
    EXPECT_TRUE(ops.signals_held);
    EXPECT_EQ(ops.placed, (std::vector<std::string>{"things.tgs", "wpninfo.tgs", "weapons.tgs", "sndinfo.txt"}));
  }
}

// The temporary file replaced by a symlink to another file before the
// commit: the commit fails, and neither that file nor any target changes
// (no permission is set through a path, and only the file written is put in
// place).
TEST(OutputCommit, ASwappedTemporaryIsNeverInstalled) {
  kiln_test::TestRun t;
  WriteEarlierSet(t.dir);
  t.dir.Write("victim", "secret\n");
  const std::string victim = t.dir.path() + "/victim";
  ASSERT_EQ(chmod(victim.c_str(), 0600), 0);
  const auto before = kiln_test::FilesBelow(t.dir.path());
  Print<"new things\n">(OutputOpen(t.run.output, t.run, t.dir.path() + "/progs/things.tgs"));
  std::string temporary;
  for (const auto& item : fs::recursive_directory_iterator(t.dir.path() + "/progs"))
    if (item.path().filename() == "new-things.tgs") temporary = item.path().string();
  ASSERT_NE(temporary, "") << "the temporary file is in the run's private directory";
  ASSERT_EQ(unlink(temporary.c_str()), 0);
  ASSERT_EQ(symlink(victim.c_str(), temporary.c_str()), 0);
  try {
    OutputCommitAll(t.run.output, t.run);
    ADD_FAILURE() << "the commit succeeded";
  } catch (const FatalError&) {
  }
  EXPECT_EQ(t.sink.out, "ERROR: Unable to write output file '" + t.dir.path() + "/progs/things.tgs'\n");
  struct stat st;
  ASSERT_EQ(lstat((t.dir.path() + "/progs/things.tgs").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  ASSERT_EQ(stat(victim.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(kiln_test::Differences(before, kiln_test::FilesBelow(t.dir.path())), std::vector<std::string>{});
}

// Whatever took the place of an earlier file in the private directory
// while the commit ran is not put back when it rolls back: the target is
// never a symlink kiln did not write, in both ways of keeping the earlier
// files.
TEST(OutputCommit, AnImpostorOfAnEarlierFileIsNotPutBack) {
  const struct {
    bool exchange;
    const char* impostor_at;  // the rename after which the earlier file is replaced
  } kCases[] = {{true, "things.tgs"}, {false, "old-things.tgs"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.impostor_at);
    kiln_test::TestRun t;
    WriteEarlierSet(t.dir);
    t.dir.Write("victim", "secret\n");
    FaultyOps ops;
    ops.exchange = c.exchange;
    ops.impostor_at = c.impostor_at;
    ops.impostor = t.dir.path() + "/victim";
    ops.fail_rename = "sndinfo.txt";
    OutputUseFileOps(t.run.output, ops);
    EXPECT_FALSE(Commit(t, kNewSet));
    struct stat st;
    if (lstat((t.dir.path() + "/progs/things.tgs").c_str(), &st) == 0) {
      EXPECT_TRUE(S_ISREG(st.st_mode)) << "the impostor was put in place";
    }
    EXPECT_EQ(t.dir.Read("progs/wpninfo.tgs"), "earlier wpninfo\n");
    EXPECT_EQ(t.dir.Read("scripts/sndinfo.txt"), "earlier sounds\n");
    EXPECT_EQ(t.dir.Read("victim"), "secret\n");
  }
}

// Someone who may write to the output directory puts a directory of theirs
// under the name of the run's new private directory before the run opens
// it: the run makes another one, and nothing in theirs changes.
TEST(OutputCommit, ADirectorySwappedForThePrivateOneIsLeftAlone) {
  kiln_test::TestRun t;
  WriteEarlierSet(t.dir);
  t.dir.Write("progs/theirs/probe", "theirs\n");
  t.dir.Write("progs/theirs/old-things.tgs", "theirs\n");
  FaultyOps ops;
  ops.swap_in = t.dir.path() + "/progs/theirs";
  OutputUseFileOps(t.run.output, ops);
  ASSERT_TRUE(Commit(t, kNewSet)) << t.sink.out;
  for (const auto& [path, text] : kNewSet) EXPECT_EQ(t.dir.Read(path), text) << path;
  std::map<std::string, std::string> theirs;
  for (const auto& [name, text] : kiln_test::FilesBelow(t.dir.path() + "/progs"))
    if (name.rfind(".kiln-", 0) == 0) theirs[name.substr(name.find('/') + 1)] = text;
  EXPECT_EQ(theirs, (std::map<std::string, std::string>{{"old-things.tgs", "theirs\n"}, {"probe", "theirs\n"}}));
}

// A commit removes the private directories that ended runs left (only names
// of that exact form, and only those no live run holds locked); those of
// live runs and anything else stay. A directory of that name that no run
// of ours can have made (not mode 0700: someone renamed a directory of
// theirs, or one they may rename but not change, to such a name) is left
// as it is, and in one of ours only the names a run makes are removed. One
// without a journal that holds an earlier file moved aside (as kiln left
// them before it wrote journals) may hold the only copy of an earlier
// output: it is kept, renamed.
TEST(OutputCommit, RemovesOnlyTheLeftoversOfEndedRuns) {
  kiln_test::TestRun t;
  WriteEarlierSet(t.dir);
  t.dir.Write("progs/.kiln-Ab3xY9/new-things.tgs", "killed run\n");
  t.dir.Write("progs/.kiln-Ab3xY9/probe", "");
  t.dir.Write("progs/.kiln-aside1/new-things.tgs", "killed run\n");
  t.dir.Write("progs/.kiln-aside1/old-wpninfo.tgs", "earlier wpninfo\n");
  t.dir.Write("scripts/.kiln-zzzzzz/new-sndinfo.txt", "killed run\n");
  t.dir.Write("scripts/.kiln-mixed0/new-sndinfo.txt", "killed run\n");
  t.dir.Write("scripts/.kiln-mixed0/notes.txt", "not ours\n");
  t.dir.Write("progs/.kiln-wide00/new-things.tgs", "not ours\n");
  t.dir.Write("progs/.kiln-live00/new-things.tgs", "live run\n");
  t.dir.Write("progs/.kiln-toolong7/x", "not ours\n");
  t.dir.Write("progs/.kiln-abc/x", "not ours\n");
  t.dir.Write("progs/things.tgs.Ab3xY9", "not ours\n");
  for (const char* made : {"progs/.kiln-Ab3xY9", "progs/.kiln-aside1", "scripts/.kiln-zzzzzz", "scripts/.kiln-mixed0",
                           "progs/.kiln-live00"})
    ASSERT_EQ(chmod((t.dir.path() + "/" + made).c_str(), 0700), 0) << made;
  ASSERT_EQ(chmod((t.dir.path() + "/progs/.kiln-wide00").c_str(), 0755), 0);
  const int live = open((t.dir.path() + "/progs/.kiln-live00").c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(live, 0);
  ASSERT_EQ(flock(live, LOCK_EX), 0);
  ASSERT_TRUE(Commit(t, kNewSet)) << t.sink.out;
  close(live);
  EXPECT_EQ(OutputEntries(t.dir),
            (std::vector<std::string>{"progs/.kiln-abc", "progs/.kiln-kept-aside1", "progs/.kiln-live00",
                                      "progs/.kiln-toolong7", "progs/.kiln-wide00", "progs/things.tgs",
                                      "progs/things.tgs.Ab3xY9",
                                      "progs/weapons.tgs", "progs/wpninfo.tgs", "scripts/.kiln-mixed0",
                                      "scripts/sndinfo.txt"}));
  EXPECT_EQ(t.dir.Read("progs/.kiln-live00/new-things.tgs"), "live run\n");
  EXPECT_EQ(t.dir.Read("progs/.kiln-wide00/new-things.tgs"), "not ours\n");
  EXPECT_EQ(FilesIn(t.dir.path() + "/scripts/.kiln-mixed0"), std::vector<std::string>{"notes.txt"});
  EXPECT_EQ(t.dir.Read("progs/.kiln-kept-aside1/old-wpninfo.tgs"), "earlier wpninfo\n");
}

// Stale-directory removal takes only names of exactly the form of a
// private directory, ".kiln-" and six letters or digits. Directories that
// only resemble one stay, with all they hold, although each is this user's,
// mode 0700, unlocked and holds only names a run makes, as a killed run's
// directory would; the one of the exact form beside them goes.
TEST(OutputCommit, NamesThatOnlyResembleAPrivateDirectoryStay) {
  kiln_test::TestRun t;
  WriteEarlierSet(t.dir);
  const std::string stale = ".kiln-Ab3xY9";
  const std::vector<std::string> resembling = {
      ".kiln-abcde",         // five characters
      ".kiln-abcdefg",       // seven
      ".kiln-ab-c_d",        // six that are not all letters or digits
      ".kiln-abcd\xc3\xa9",  // six bytes, not ASCII
      ".KILN-Ab3xY9", ".kiln_Ab3xY9", "_kiln-Ab3xY9",
      ".kiln-kept-Ab3xY9",   // a private directory kept for the earlier file it holds
  };
  auto held = [](const std::string& name) {
    return std::map<std::string, std::string>{
        {name.starts_with(".kiln-kept-") ? "old-things.tgs" : "new-things.tgs", "killed run\n"}, {"probe", ""}};
  };
  for (const std::string& name : resembling) {
    for (const auto& [file, text] : held(name)) t.dir.Write("progs/" + name + "/" + file, text);
    ASSERT_EQ(chmod((t.dir.path() + "/progs/" + name).c_str(), 0700), 0) << name;
  }
  t.dir.Write("progs/" + stale + "/new-things.tgs", "killed run\n");
  ASSERT_EQ(chmod((t.dir.path() + "/progs/" + stale).c_str(), 0700), 0);
  ASSERT_TRUE(Commit(t, kNewSet)) << t.sink.out;
  std::vector<std::string> entries = {"progs/things.tgs", "progs/weapons.tgs", "progs/wpninfo.tgs",
                                      "scripts/sndinfo.txt"};
  for (const std::string& name : resembling) entries.push_back("progs/" + name);
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(OutputEntries(t.dir), entries);
  for (const std::string& name : resembling)
    EXPECT_EQ(kiln_test::FilesBelow(t.dir.path() + "/progs/" + name), held(name)) << name;
}

}  // namespace
