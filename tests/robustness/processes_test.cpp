// The real program in processes of its own: signals sent at chosen moments,
// a standard output nobody reads, a file size limit, runs at the same time
// into the same directories, and a second process that swaps a symlink in
// for a temporary file. Every run must end with the complete output of one
// run or with the earlier files exactly as they were, and leave nothing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <linux/close_range.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kiln_test_util.h"
#include "output/output_set.h"
#include "robustness/example_game.h"

namespace {

namespace fs = std::filesystem;
using kiln_test::ExampleGame;
using kiln_test::OutputEntries;

// A started kiln process and the read ends of its standard output and error.
struct Child {
  pid_t pid = -1;
  int out = -1;
  int err = -1;
};

struct SpawnOptions {
  bool no_reader = false;  // standard output a pipe whose reader has gone
  rlim_t file_size = RLIM_INFINITY;
  rlim_t address_space = RLIM_INFINITY;
  rlim_t open_files = RLIM_INFINITY;
  const char* cwd = nullptr;  // the working directory, when another one
};

Child Spawn(const std::vector<std::string>& args, const SpawnOptions& options = {}) {
  int out[2], err[2];
  // Close-on-exec: the child keeps only its standard output and error.
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return {};
  if (options.no_reader) {
    close(out[0]);
    out[0] = -1;
  }
  std::vector<char*> argv{const_cast<char*>(KILN_BINARY)};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    // As a shell starts it: default dispositions, no inherited mask.
    for (int sig : {SIGPIPE, SIGXFSZ, SIGINT, SIGTERM, SIGHUP}) signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    struct rlimit limit = {options.file_size, options.file_size};
    if (options.file_size != RLIM_INFINITY) setrlimit(RLIMIT_FSIZE, &limit);
    struct rlimit space = {options.address_space, options.address_space};
    if (options.address_space != RLIM_INFINITY) setrlimit(RLIMIT_AS, &space);
    struct rlimit files = {options.open_files, options.open_files};
    if (options.open_files != RLIM_INFINITY) setrlimit(RLIMIT_NOFILE, &files);
    if (options.cwd && chdir(options.cwd) != 0) _exit(126);
    dup2(out[1], 1);
    dup2(err[1], 2);
    // Nothing else of the test process goes with it (a descriptor limit
    // then counts kiln's own descriptors only).
    close_range(3, ~0u, CLOSE_RANGE_CLOEXEC);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  return {pid, out[0], err[0]};
}

// Reads `fd` until `text` has come or the stream ends; returns all read.
std::string ReadUntil(int fd, const std::string& text) {
  std::string got;
  char chunk[4096];
  while (got.find(text) == std::string::npos) {
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got.append(chunk, static_cast<std::size_t>(n));
  }
  return got;
}

struct Ending {
  int status = 0;
  std::string out;
  std::string err;
};

Ending Wait(Child& child) {
  Ending end;
  if (child.out >= 0) end.out = ReadUntil(child.out, std::string(1, '\0'));
  end.err = ReadUntil(child.err, std::string(1, '\0'));
  waitpid(child.pid, &end.status, 0);
  if (child.out >= 0) close(child.out);
  close(child.err);
  return end;
}

int ExitCode(const Ending& end) { return WIFEXITED(end.status) ? WEXITSTATUS(end.status) : -1; }

const std::vector<std::string> kOutputNames = {"progs/things.tgs", "progs/weapons.tgs", "progs/wpninfo.tgs",
                                               "scripts/sndinfo.txt"};

bool HasPrivateDirectory(const std::string& game) {
  for (const std::string& name : OutputEntries(game))
    if (name.find("/.kiln-") != std::string::npos) return true;
  return false;
}

// Holds the commit lock of an output directory as another run would (or,
// shared, a reader that wants a whole set), or with `what` another lock
// on it: `flock` of the directory itself.
class HeldLock {
 public:
  enum What { kCommit, kShared, kDirectory };
  explicit HeldLock(const std::string& dir, What what = kCommit)
      : fd_(what == kDirectory ? open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                               : open((dir + "/" + kLockFileName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666)) {
    EXPECT_EQ(flock(fd_, what == kShared ? LOCK_SH : LOCK_EX), 0);
  }
  ~HeldLock() { Release(); }
  void Release() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// The moment chosen: all temporary files are written and the run waits for
// the commit lock, which the test holds. Then a terminating signal removes
// the temporaries and leaves the earlier files; SIGKILL leaves them for the
// next run to remove; without a signal the run says once that it waited,
// then completes.
TEST(Processes, SignalsWhileWaitingForTheCommit) {
  const int kRelease = 0;
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGKILL, kRelease}) {
    SCOPED_TRACE(sig == kRelease ? std::string("no signal") : strsignal(sig));
    ExampleGame game;
    game.ChangeInput();
    const auto before = kiln_test::FilesBelow(game.path());
    HeldLock lock(game.path() + "/progs");
    Child child = Spawn({"-game", game.path()});
    ASSERT_GT(child.pid, 0);
    const std::string waiting = "Waiting for another kiln run to finish writing to '" + game.path() + "/progs'\n";
    std::string out = ReadUntil(child.out, waiting);
    ASSERT_NE(out.find(waiting), std::string::npos) << out;
    EXPECT_TRUE(HasPrivateDirectory(game.path())) << "the temporary files are written by now";
    // The lock is given up only once a signalled run has ended.
    if (sig != kRelease) kill(child.pid, sig);
    if (sig == kRelease) lock.Release();
    Ending end = Wait(child);
    lock.Release();
    out += end.out;
    if (sig == kRelease) {
      EXPECT_EQ(ExitCode(end), 0) << out;
      EXPECT_EQ(out.find(waiting), out.rfind(waiting)) << "said once";
      EXPECT_EQ(OutputEntries(game.path()), kOutputNames);
      EXPECT_EQ(kiln_test::Differences(game.earlier_output(), game.Output()).size(), 4u);
      continue;
    }
    ASSERT_TRUE(WIFSIGNALED(end.status)) << end.status;
    EXPECT_EQ(WTERMSIG(end.status), sig);
    for (const std::string& name : kOutputNames) EXPECT_EQ(game.dir().Read(name), before.at(name)) << name;
    if (sig != SIGKILL) {
      EXPECT_EQ(OutputEntries(game.path()), kOutputNames) << "no temporary file left";
      EXPECT_EQ(kiln_test::Differences(before, kiln_test::FilesBelow(game.path())), std::vector<std::string>{});
      continue;
    }
    // What the killed run left is removed by the next run that commits.
    EXPECT_TRUE(HasPrivateDirectory(game.path()));
    kiln_test::ConversionResult next = game.Run();
    EXPECT_EQ(next.exit_code, 0) << next.out;
    EXPECT_EQ(OutputEntries(game.path()), kOutputNames);
  }
}

// The commit lock is a file of kiln's own: a lock that another program
// holds on an output directory itself does not stall a run, while a reader
// that holds the lock file shared, as the README tells readers to get a
// whole set, makes the run wait until it is done, and the run says so once.
TEST(Processes, OnlyTheLockFileMakesARunWait) {
  for (HeldLock::What what : {HeldLock::kDirectory, HeldLock::kShared}) {
    SCOPED_TRACE(what == HeldLock::kDirectory ? "lock on the directory" : "shared lock on the lock file");
    ExampleGame game;
    game.ChangeInput();
    HeldLock lock(game.path() + "/progs", what);
    Child child = Spawn({"-game", game.path()});
    ASSERT_GT(child.pid, 0);
    const std::string waiting = "Waiting for another kiln run to finish writing to '" + game.path() + "/progs'\n";
    const std::string last = "Writing " + game.path() + "/scripts/sndinfo.txt\n";
    std::string out = ReadUntil(child.out, what == HeldLock::kShared ? waiting : last);
    if (what == HeldLock::kDirectory) {
      // Give the run time to finish; one that waits for the lock never does.
      int status = 0;
      pid_t ended = 0;
      for (int i = 0; i < 1000 && ended == 0; ++i) {
        ended = waitpid(child.pid, &status, WNOHANG);
        if (ended == 0) usleep(10000);
      }
      if (ended == 0) kill(child.pid, SIGKILL);
      EXPECT_NE(ended, 0) << "the run waits for a lock that is not kiln's";
      EXPECT_EQ(out.find("Waiting"), std::string::npos) << out;
      lock.Release();
      if (ended == 0) waitpid(child.pid, &status, 0);
      close(child.out);
      close(child.err);
    } else {
      EXPECT_NE(out.find(waiting), std::string::npos) << out;
      lock.Release();
      Ending end = Wait(child);
      out += end.out;
      EXPECT_EQ(ExitCode(end), 0) << out;
      EXPECT_EQ(out.find(waiting), out.rfind(waiting)) << "said once";
    }
    EXPECT_EQ(kiln_test::Differences(game.earlier_output(), game.Output()).size(), 4u) << "the new set is in place";
  }
}

// SIGINT and SIGTERM at random moments of runs that each would replace all
// four files: whenever a run ends, the four files are the earlier run's or
// the complete set of this one (a signal during the commit waits for it),
// and nothing else is left.
TEST(Processes, SignalsAtRandomMomentsLeaveOneWholeSet) {
  ExampleGame game;
  const auto restored = game.Output();
  game.ChangeInput();
  ASSERT_EQ(game.Run().exit_code, 0);
  const auto changed = game.Output();
  auto state = changed;
  unsigned seed = 17;
  int killed = 0;
  for (int i = 0; i < 60; ++i) {
    const bool change = i % 2 == 1;
    if (change)
      game.ChangeInput();
    else
      game.RestoreInput();
    const auto& next = change ? changed : restored;
    Child child = Spawn({"-game", game.path()});
    ASSERT_GT(child.pid, 0);
    seed = seed * 1103515245u + 12345u;
    usleep((seed >> 8) % 8000);
    kill(child.pid, i % 4 < 2 ? SIGINT : SIGTERM);
    Ending end = Wait(child);
    SCOPED_TRACE("run " + std::to_string(i) + ", status " + std::to_string(end.status));
    const auto now = game.Output();
    if (WIFEXITED(end.status)) {
      EXPECT_EQ(ExitCode(end), 0) << end.out;
      EXPECT_TRUE(now == next) << "a complete run wrote its set";
    } else {
      ++killed;
      EXPECT_TRUE(now == state || now == next) << "a mixed set";
    }
    EXPECT_EQ(OutputEntries(game.path()), kOutputNames);
    state = now;
  }
  EXPECT_GT(killed, 0) << "no run was signalled while it ran";
}

// A reader of standard output that has gone (`kiln | true`) and a file
// size limit (`ulimit -f`) are write errors, not deaths by SIGPIPE or
// SIGXFSZ: exit code 1, a message where it can still be read, no output
// file changed and nothing left.
TEST(Processes, ClosedStandardOutputAndFileSizeLimit) {
  struct Case {
    const char* name;
    SpawnOptions options;
  };
  const Case cases[] = {{"no reader", {true, RLIM_INFINITY}}, {"file size limit", {false, 4096}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExampleGame game;
    game.ChangeInput();
    const auto before = kiln_test::FilesBelow(game.path());
    Child child = Spawn({"-game", game.path()}, c.options);
    ASSERT_GT(child.pid, 0);
    Ending end = Wait(child);
    EXPECT_EQ(ExitCode(end), 1) << end.status;
    if (c.options.no_reader) {
      kiln_test::ExpectEndsWith(end.err, "ERROR: Unable to write to standard output\n");
    } else {
      kiln_test::ExpectEndsWith(end.out,
                                "ERROR: Unable to write output file '" + game.path() + "/progs/things.tgs'\n");
    }
    EXPECT_EQ(kiln_test::Differences(before, kiln_test::FilesBelow(game.path())), std::vector<std::string>{});
    EXPECT_EQ(OutputEntries(game.path()), kOutputNames);
  }
}

// Few file descriptors (`ulimit -n`): wherever the run runs out of them, it
// completes or fails as a whole, and leaves no private directory (it once
// left a hundred empty ones when one could not be looked into).
TEST(Processes, FewFileDescriptorsLeaveNothingBehind) {
  ExampleGame game;
  int failed = 0, completed = 0;
  for (rlim_t limit = 4; limit <= 16; ++limit) {
    SCOPED_TRACE("ulimit -n " + std::to_string(limit));
    game.RestoreInput();
    if (limit % 2) game.ChangeInput();
    const auto before = game.Output();
    SpawnOptions options;
    options.open_files = limit;
    Child child = Spawn({"-game", game.path()}, options);
    ASSERT_GT(child.pid, 0);
    Ending end = Wait(child);
    if (ExitCode(end) == 127) continue;  // too few even to start the program
    ASSERT_TRUE(ExitCode(end) == 0 || ExitCode(end) == 1) << end.status;
    EXPECT_EQ(OutputEntries(game.path()), kOutputNames);
    if (ExitCode(end) == 1) {
      ++failed;
      EXPECT_EQ(game.Output(), before);
    } else {
      ++completed;
    }
  }
  EXPECT_GT(failed, 0) << "no limit was low enough to make a run fail";
  EXPECT_GT(completed, 0) << "no limit was high enough to let a run complete";
}

// A kiln.cmd of 64 MB of one-letter words, as a downloaded modification
// could carry, ends with the limit's message in little memory (split into
// words first, it took more than a gigabyte). Not under a sanitizer, which
// reserves far more address space.
TEST(Processes, HugeResponseFileEndsInLittleMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "address space limits do not suit a sanitizer build";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "address space limits do not suit a sanitizer build";
#endif
#endif
  kiln_test::TempDir dir;
  std::string words;
  words.reserve(std::size_t{64} << 20);
  while (words.size() < (std::size_t{64} << 20)) words += "a ";
  dir.Write("kiln.cmd", words);
  SpawnOptions options;
  options.address_space = rlim_t{512} << 20;
  options.cwd = dir.path().c_str();
  Child child = Spawn({}, options);
  ASSERT_GT(child.pid, 0);
  Ending end = Wait(child);
  EXPECT_EQ(ExitCode(end), 1) << end.status;
  EXPECT_EQ(end.out, "ERROR: Response file \"kiln.cmd\" expands to too much: at most 1000000 words and 67108864 "
                     "bytes may come from response files\n");
}

// Two runs with different modifications started together, again and again,
// into the same output directories: afterwards the four files are always
// those of one of them.
TEST(Processes, SimultaneousRunsLeaveTheSetOfOneRun) {
  const kiln_test::RivalGames games;
  constexpr int kRounds = 200;
  int mixed = 0;
  for (int round = 0; round < kRounds && mixed == 0; ++round) {
    Child a = Spawn(games.Arguments(games.first)), b = Spawn(games.Arguments(games.second));
    Ending end_a = Wait(a), end_b = Wait(b);
    ASSERT_EQ(ExitCode(end_a), 0) << end_a.out;
    ASSERT_EQ(ExitCode(end_b), 0) << end_b.out;
    if (!games.HoldsTheSetOfOne()) ++mixed;
    EXPECT_EQ(OutputEntries(games.first.path()), kOutputNames);
  }
  EXPECT_EQ(mixed, 0) << "a set made of files from both runs";
}

// A second process replaces every file it finds in the output directory by a
// symlink to a file of its choice, as anyone who can write to the output
// directory could. (The run's private directory is closed to such a user, so
// the racer leaves it alone: a racer of kiln's own user inside it could swap
// a file in the instant between the check and the rename, which no check can
// prevent and which needs no attack: that user may write the outputs anyway.)
// No run may change that file's permissions or contents, or install the
// symlink.
TEST(Processes, ASymlinkSwappedForATemporaryChangesNothing) {
  ExampleGame game;
  const std::string victim = game.path() + "/victim";
  game.dir().Write("victim", "not kiln's\n");
  ASSERT_EQ(chmod(victim.c_str(), 0600), 0);
  struct Racer {
    pid_t pid = fork();
    ~Racer() {
      if (pid <= 0) return;
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  } racer;
  if (racer.pid == 0) {
    const std::string progs = game.path() + "/progs";
    const std::string link = progs + "/.link";
    for (;;) {
      DIR* d = opendir(progs.c_str());
      if (!d) continue;
      while (const dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == ".." || name == ".link" || name.rfind(".kiln-", 0) == 0) continue;
        if (name != "things.tgs" && name != "wpninfo.tgs" && name != "weapons.tgs") {
          unlink(link.c_str());
          if (symlink(victim.c_str(), link.c_str()) == 0) rename(link.c_str(), (progs + "/" + name).c_str());
        }
      }
      closedir(d);
    }
  }
  ASSERT_GT(racer.pid, 0);
  const mode_t mask = umask(022);
  for (int i = 0; i < 20; ++i) {
    // Each run writes other files than the one before.
    if (i % 2)
      game.RestoreInput();
    else
      game.ChangeInput();
    Child child = Spawn({"-game", game.path()});
    Ending end = Wait(child);
    EXPECT_TRUE(ExitCode(end) == 0 || ExitCode(end) == 1) << end.status;
    for (const char* name : {"things.tgs", "wpninfo.tgs", "weapons.tgs"}) {
      struct stat st;
      ASSERT_EQ(lstat((game.path() + "/progs/" + name).c_str(), &st), 0);
      EXPECT_TRUE(S_ISREG(st.st_mode)) << name << " is no longer the file kiln wrote";
    }
  }
  umask(mask);
  struct stat st;
  ASSERT_EQ(stat(victim.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u) << "the permissions of another file were changed";
  EXPECT_EQ(game.dir().Read("victim"), "not kiln's\n");
}

// The directory that a run's "Waiting for another kiln run" line names,
// read from its standard output up to the end of that line; empty when the
// run ended without waiting.
std::string WaitingFor(int fd) {
  const std::string prefix = "Waiting for another kiln run to finish writing to '";
  std::string out = ReadUntil(fd, prefix);
  const std::size_t at = out.find(prefix);
  if (at == std::string::npos) return "";
  const std::size_t start = at + prefix.size();
  while (out.find("'\n", start) == std::string::npos) {
    const std::string more = ReadUntil(fd, "\n");
    if (more.empty()) return "";
    out += more;
  }
  return out.substr(start, out.find("'\n", start) - start);
}

// Of two directories, the one whose commit lock a run takes first: the one
// with the lower device and inode numbers.
std::string FirstInLockOrder(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  EXPECT_EQ(stat(a.c_str(), &sa), 0);
  EXPECT_EQ(stat(b.c_str(), &sb), 0);
  return std::make_pair(sa.st_dev, sa.st_ino) < std::make_pair(sb.st_dev, sb.st_ino) ? a : b;
}

// Whether another process holds the commit lock of `dir`.
bool LockIsHeld(const std::string& dir) {
  const int fd = open((dir + "/" + kLockFileName).c_str(), O_RDONLY | O_CLOEXEC);
  const bool held = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  if (fd >= 0) close(fd);
  return held;
}

// Whether `child` ends within `seconds`; it is left to Wait to reap.
bool EndsWithin(const Child& child, int seconds) {
  for (int tick = 0; tick < seconds * 100; ++tick) {
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(child.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == child.pid)
      return true;
    usleep(10000);
  }
  return false;
}

// A run takes the commit locks of its output directories in the order of
// their device and inode numbers, whichever of them is -progs: when all are
// held it waits for the first and names it; when only the later one is, it
// holds the first while it waits for the later one, and names that.
TEST(Processes, LocksAreTakenInTheOrderOfTheDirectories) {
  ExampleGame game;
  const std::string x = game.path() + "/x", y = game.path() + "/y";
  fs::create_directory(x);
  fs::create_directory(y);
  const std::string first = FirstInLockOrder(x, y), later = first == x ? y : x;
  for (const auto& [progs, scripts] : {std::pair{x, y}, std::pair{y, x}}) {
    for (bool first_held : {true, false}) {
      SCOPED_TRACE("-progs " + progs + " -scripts " + scripts + (first_held ? ", both held" : ", the later held"));
      std::optional<HeldLock> first_lock;
      if (first_held) first_lock.emplace(first);
      HeldLock later_lock(later);
      Child child = Spawn({"-game", game.path(), "-progs", progs, "-scripts", scripts});
      ASSERT_GT(child.pid, 0);
      EXPECT_EQ(WaitingFor(child.out), first_held ? first : later);
      if (!first_held) {
        EXPECT_TRUE(LockIsHeld(first)) << "the run waits for the later lock without the first";
      }
      first_lock.reset();
      later_lock.Release();
      Ending end = Wait(child);
      EXPECT_EQ(ExitCode(end), 0) << end.out;
    }
  }
}

// Two runs with -progs and -scripts crossed (one -progs X -scripts Y, the
// other -progs Y -scripts X), both waiting for locks that another run
// holds, never wait for each other once those are given up: both wait for
// the same first directory X, both complete, and each leaves the whole set
// it wrote. Were the second run to take Y first, the steps below would
// make each hold one directory and wait for the other.
TEST(Processes, CrossedOutputDirectoriesNeverDeadlock) {
  ExampleGame one, other;
  other.ChangeInput();
  ASSERT_EQ(other.Run().exit_code, 0);
  const auto one_set = one.Output(), other_set = other.Output();
  kiln_test::TempDir out;
  fs::create_directory(out.path() + "/d1");
  fs::create_directory(out.path() + "/d2");
  const std::string x = FirstInLockOrder(out.path() + "/d1", out.path() + "/d2");
  const std::string y = out.path() + (x.ends_with("d1") ? "/d2" : "/d1");
  HeldLock x_lock(x), y_lock(y);
  Child a = Spawn({"-game", one.path(), "-progs", x, "-scripts", y});
  Child b = Spawn({"-game", other.path(), "-progs", y, "-scripts", x});
  ASSERT_GT(a.pid, 0);
  ASSERT_GT(b.pid, 0);
  EXPECT_EQ(WaitingFor(a.out), x);
  const std::string b_waits_for = WaitingFor(b.out);
  EXPECT_EQ(b_waits_for, x);
  // Y first: a second run that waited for Y takes it; then X, with that
  // run stopped, so that the first run takes X before it.
  y_lock.Release();
  for (int tick = 0; b_waits_for == y && !LockIsHeld(y) && tick < 500; ++tick) usleep(10000);
  kill(b.pid, SIGSTOP);
  x_lock.Release();
  usleep(20000);
  kill(b.pid, SIGCONT);
  const bool ended = EndsWithin(a, 10) && EndsWithin(b, 10);
  if (!ended) {
    kill(a.pid, SIGKILL);
    kill(b.pid, SIGKILL);
  }
  Ending end_a = Wait(a), end_b = Wait(b);
  ASSERT_TRUE(ended) << "the two runs wait for each other";
  EXPECT_EQ(ExitCode(end_a), 0) << end_a.out;
  EXPECT_EQ(ExitCode(end_b), 0) << end_b.out;
  const std::string xn = fs::path(x).filename().string(), yn = fs::path(y).filename().string();
  std::map<std::string, std::string> expected;
  for (const char* name : {"/things.tgs", "/wpninfo.tgs", "/weapons.tgs"}) {
    expected[xn + name] = one_set.at(std::string("progs") + name);
    expected[yn + name] = other_set.at(std::string("progs") + name);
  }
  expected[yn + "/sndinfo.txt"] = one_set.at("scripts/sndinfo.txt");
  expected[xn + "/sndinfo.txt"] = other_set.at("scripts/sndinfo.txt");
  EXPECT_EQ(kiln_test::Differences(expected, kiln_test::FilesBelow(out.path())), std::vector<std::string>{});
}

}  // namespace
