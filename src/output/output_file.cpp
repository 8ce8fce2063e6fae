#include "output/output_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <pthread.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/kiln.h"

ssize_t FileOps::Write(int fd, const void* data, std::size_t length) { return write(fd, data, length); }

int FileOps::Rename(int from_dir, const char* from, int to_dir, const char* to, unsigned flags) {
  return renameat2(from_dir, from, to_dir, to, flags);
}

int FileOps::MakeDirectory(int dir, const char* name, mode_t mode) { return mkdirat(dir, name, mode); }

FileOps& SystemFileOps() {
  static FileOps ops;  // no state: the system's calls
  return ops;
}

namespace {

// Room for the text of the file being written between writes to the system.
constexpr std::size_t kBufferSize = 1 << 20;

// The private directories: this prefix and kRandomLength letters or digits.
// A later run removes only directories of exactly this form.
constexpr char kPrivatePrefix[] = ".kiln-";
constexpr std::size_t kRandomLength = 6;
constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// Inside a private directory: "new-<name>" is the file being written (after
// an exchange it holds the earlier file until the commit ends), "old-<name>"
// an earlier file moved aside, "probe" the file that tests whether the file
// system can exchange two names.
std::string NewName(const std::string& name) { return "new-" + name; }
std::string OldName(const std::string& name) { return "old-" + name; }
constexpr char kProbe[] = "probe";
// Whether `name` is one of those.
bool IsRunFileName(const char* name) {
  return std::strcmp(name, kProbe) == 0 || std::strncmp(name, "new-", 4) == 0 || std::strncmp(name, "old-", 4) == 0;
}

// ---------------------------------------------------------------------------
// The signal record: the one process-wide mutable state of the program, and
// the only state outside the run object. A signal handler cannot reach the
// run, so the names it must remove are kept here in fixed storage, which the
// handler reads without locks or allocation. An entry is complete before the
// count that makes it visible grows, and the count drops to zero before any
// descriptor it lists is closed. Only the program turns it on; in-process
// conversions never touch it.
struct SignalRecord {
  static constexpr int kDirs = 4;
  static constexpr int kNames = 16;
  static constexpr std::size_t kNameSize = 64;
  struct Dir {
    int out_fd;
    int private_fd;
    char private_name[kNameSize];
    volatile sig_atomic_t names;
    char name[kNames][kNameSize];
  };
  volatile sig_atomic_t enabled;
  volatile sig_atomic_t dirs;
  Dir dir[kDirs];
};
SignalRecord g_signal_record;

bool Fits(const std::string& text) { return text.size() < SignalRecord::kNameSize; }

void RecordDir(const OutputDir& dir) {
  SignalRecord& r = g_signal_record;
  if (!r.enabled || r.dirs >= SignalRecord::kDirs || !Fits(dir.private_name)) return;
  SignalRecord::Dir& d = r.dir[r.dirs];
  d.out_fd = dir.fd;
  d.private_fd = dir.private_fd;
  std::memcpy(d.private_name, dir.private_name.c_str(), dir.private_name.size() + 1);
  d.names = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  r.dirs = r.dirs + 1;
}

void RecordName(const OutputDir& dir, const std::string& name) {
  SignalRecord& r = g_signal_record;
  if (!r.enabled || !Fits(name)) return;
  for (int i = 0; i < r.dirs; ++i) {
    SignalRecord::Dir& d = r.dir[i];
    if (d.private_fd != dir.private_fd || d.names >= SignalRecord::kNames) continue;
    std::memcpy(d.name[d.names], name.c_str(), name.size() + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    d.names = d.names + 1;
  }
}

void ClearRecord() {
  g_signal_record.dirs = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

// ---------------------------------------------------------------------------

// SIGINT, SIGTERM and SIGHUP are held while targets are replaced, so that
// the commit finishes or rolls back whole before a handler runs, and while
// the signal record and what it lists change together (a directory made but
// not yet listed, or unlisted but not yet removed).
class HeldSignals {
 public:
  HeldSignals() {
    sigset_t held;
    sigemptyset(&held);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&held, sig);
    pthread_sigmask(SIG_BLOCK, &held, &previous_);
  }
  ~HeldSignals() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
  sigset_t previous_;
};

OutputSet& Set(Kiln& run) {
  if (!run.output) run.output = std::make_unique<OutputSet>();
  return *run.output;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Writes all of `text` to the temporary file; a failure marks the file.
void WriteOut(OutputFile& file, const char* text, std::size_t length) {
  while (length > 0 && !file.failed) {
    ssize_t n = file.ops->Write(file.fd, text, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      file.failed = true;
      break;
    }
    text += n;
    length -= static_cast<std::size_t>(n);
  }
}

// Writes the buffered text of `file` to its temporary file. Where the system
// allows, the disk write of that text starts at once, without waiting for it:
// the commit's fsync then finds most of a large file written already.
void Flush(OutputFile& file) {
  if (file.used > 0 && file.fd >= 0) {
    WriteOut(file, file.buffer.get(), file.used);
#ifdef SYNC_FILE_RANGE_WRITE
    if (!file.failed) sync_file_range(file.fd, static_cast<off_t>(file.written), static_cast<off_t>(file.used), SYNC_FILE_RANGE_WRITE);
#endif
    file.written += file.used;
  }
  file.used = 0;
}

// Flushes `file` and gives its buffer back; later text goes to another file.
void ReleaseBuffer(OutputFile& file) {
  Flush(file);
  file.buffer.reset();
  file.capacity = 0;
}

void RandomLetters(char* to, std::size_t count) {
  unsigned char bytes[kRandomLength];
  if (getrandom(bytes, count, GRND_NONBLOCK) != static_cast<ssize_t>(count)) {
    // No entropy yet (early boot): the clock and the process id still make
    // a name that the retries below get past should it be taken.
    const unsigned long long seed = static_cast<unsigned long long>(std::time(nullptr)) * 2654435761u ^
                                    static_cast<unsigned long long>(getpid()) ^ static_cast<unsigned long long>(clock());
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<unsigned char>(seed >> (i * 7));
  }
  for (std::size_t i = 0; i < count; ++i) to[i] = kAlphabet[bytes[i] % (sizeof kAlphabet - 1)];
}

bool IsPrivateName(const char* name) {
  const std::size_t prefix = sizeof kPrivatePrefix - 1;
  if (std::strncmp(name, kPrivatePrefix, prefix) != 0 || std::strlen(name) != prefix + kRandomLength) return false;
  for (const char* p = name + prefix; *p; ++p)
    if (!std::strchr(kAlphabet, *p)) return false;
  return true;
}

// The names in the directory open on `fd`, without "." and ".."; false
// when it cannot be read.
bool ListEntries(int fd, std::vector<std::string>* names) {
  int list_fd = openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (list_fd < 0) return false;
  DIR* list = fdopendir(list_fd);
  if (!list) {
    close(list_fd);
    return false;
  }
  while (const dirent* entry = readdir(list))
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) names->push_back(entry->d_name);
  closedir(list);
  return true;
}

// Makes the run's private directory in `dir`, locked at once so that no
// other run takes it for one left by a killed run. False when the output
// directory does not let us.
bool MakePrivateDirectory(OutputDir& dir, FileOps& ops) {
  HeldSignals held;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[sizeof kPrivatePrefix + kRandomLength];
    std::memcpy(name, kPrivatePrefix, sizeof kPrivatePrefix - 1);
    RandomLetters(name + sizeof kPrivatePrefix - 1, kRandomLength);
    name[sizeof name - 1] = '\0';
    // Made 0700 whatever the umask is: a umask that takes the owner's read
    // permission would leave a directory the run cannot open.
    const mode_t mask = umask(077);
    const int made = ops.MakeDirectory(dir.fd, name, 0700);
    const int error = errno;
    umask(mask);
    if (made != 0) {
      if (error == EEXIST) continue;
      return false;
    }
    int fd = openat(dir.fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) continue;  // removed meanwhile by a run that found it unlocked
    if (fd < 0) {
      unlinkat(dir.fd, name, AT_REMOVEDIR);
      return false;
    }
    struct stat opened, named;
    // Between mkdirat and flock another run can have locked and removed it:
    // then the name no longer leads to what is open. (Where the file system
    // has no locks at all, the run goes on without.)
    if ((flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) || fstat(fd, &opened) != 0 ||
        fstatat(dir.fd, name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !SameFile(opened, named)) {
      close(fd);
      continue;
    }
    // Between mkdirat and openat someone who may write to the output
    // directory can have put another directory of theirs under the name:
    // one that is not empty is not the one made here, and is left alone.
    std::vector<std::string> inside;
    if (!ListEntries(fd, &inside) || !inside.empty()) {
      close(fd);
      continue;
    }
    dir.private_name = name;
    dir.private_fd = fd;
    RecordDir(dir);
    RecordName(dir, kProbe);
    return true;
  }
  return false;
}

// The entry of `set.dirs` for the directory `path`, opened (and its private
// directory made) on first use; npos when it cannot be.
std::size_t OpenDirectory(OutputSet& set, const std::string& path) {
  for (std::size_t i = 0; i < set.dirs.size(); ++i)
    if (set.dirs[i].path == path) return i;
  int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return std::string::npos;
  struct stat st;
  if (fstat(fd, &st) != 0) {
    close(fd);
    return std::string::npos;
  }
  for (std::size_t i = 0; i < set.dirs.size(); ++i)
    if (set.dirs[i].dev == st.st_dev && set.dirs[i].ino == st.st_ino) {
      close(fd);
      return i;
    }
  OutputDir dir;
  dir.path = path;
  dir.fd = fd;
  dir.dev = st.st_dev;
  dir.ino = st.st_ino;
  set.dirs.push_back(std::move(dir));
  if (!MakePrivateDirectory(set.dirs.back(), *set.ops)) {
    close(fd);
    set.dirs.pop_back();
    return std::string::npos;
  }
  return set.dirs.size() - 1;
}

// Splits a target path into its directory and its name.
void SplitPath(const std::string& path, std::string* dir, std::string* name) {
  const std::size_t slash = path.rfind('/');
  *dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  *name = slash == std::string::npos ? path : path.substr(slash + 1);
}

// Makes the temporary file of `file`; false when it cannot be made.
bool OpenTemporary(OutputSet& set, OutputFile& file) {
  std::string dir_path, name;
  SplitPath(file.path, &dir_path, &name);
  if (name.empty() || name == "." || name == "..") return false;
  const std::size_t index = OpenDirectory(set, dir_path);
  if (index == std::string::npos) return false;
  OutputDir& dir = set.dirs[index];
  // A target that is a directory could not be replaced later: refuse now,
  // before any file is replaced.
  struct stat st;
  if (fstatat(dir.fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode)) return false;
  // The same target twice in one run: the later temporary gets another name.
  std::string temp = name;
  for (int n = 2; std::any_of(set.files.begin(), set.files.end(),
                              [&](const OutputFile& f) { return f.fd >= 0 && f.dir == index && f.temp == temp; });
       ++n)
    temp = name + "." + std::to_string(n);
  RecordName(dir, NewName(temp));
  RecordName(dir, OldName(temp));
  // Made with its final permissions (0666 less the umask), so nothing is
  // changed on it later; no one else can reach it inside the private
  // directory meanwhile.
  int fd = openat(dir.private_fd, NewName(temp).c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  if (fstat(fd, &st) != 0) {
    close(fd);
    unlinkat(dir.private_fd, NewName(temp).c_str(), 0);
    return false;
  }
  file.buffer = std::make_unique_for_overwrite<char[]>(kBufferSize);  // not cleared: only written text is read
  file.capacity = kBufferSize;
  file.temp = temp;
  file.dir = index;
  file.dev = st.st_dev;
  file.ino = st.st_ino;
  file.ops = set.ops;
  file.fd = fd;
  return true;
}

// What -check looks at instead of making the temporary file: the checks of
// OpenTemporary that come before anything is made, and that the directory
// lets files be made in it. Nothing is made, locked or removed.
bool CheckTarget(const std::string& path) {
  std::string dir_path, name;
  SplitPath(path, &dir_path, &name);
  if (name.empty() || name == "." || name == "..") return false;
  int fd = open(dir_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  const bool ok = faccessat(fd, ".", W_OK | X_OK, AT_EACCESS) == 0 &&
                  !(fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode));
  close(fd);
  return ok;
}

// Completes a temporary file; false when any of its text did not reach it.
bool CloseTemporary(OutputFile& file) {
  if (file.fd < 0) return false;
  ReleaseBuffer(file);
  int fd = file.fd;
  file.fd = -1;
  bool ok = !file.failed;
  ok = fsync(fd) == 0 && ok;
  ok = close(fd) == 0 && ok;
  return ok;
}

// Whether `name` in directory `dir_fd` is the temporary file of `file`
// itself, not a symlink or another file put in its place.
bool IsOurs(const OutputFile& file, int dir_fd, const std::string& name) {
  struct stat st;
  return fstatat(dir_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
         st.st_dev == file.dev && st.st_ino == file.ino;
}

// Removes what the run left in its private directories and the directories
// themselves, then closes every descriptor (which also releases the locks).
// Names in `keep` hold an earlier file that could not be put back: they and
// their directory stay.
void RemoveTemporaries(OutputSet& set, const std::vector<std::pair<std::size_t, std::string>>& keep = {}) {
  HeldSignals held;
  ClearRecord();
  for (OutputFile& file : set.files) {
    if (file.fd >= 0) close(file.fd);
    file.fd = -1;
    file.buffer.reset();
    file.used = file.capacity = 0;
    if (file.temp.empty() || file.dir >= set.dirs.size()) continue;
    const OutputDir& dir = set.dirs[file.dir];
    for (const std::string& name : {NewName(file.temp), OldName(file.temp)})
      if (std::find(keep.begin(), keep.end(), std::make_pair(file.dir, name)) == keep.end())
        unlinkat(dir.private_fd, name.c_str(), 0);
    file.temp.clear();
  }
  for (std::size_t d = 0; d < set.dirs.size(); ++d) {
    OutputDir& dir = set.dirs[d];
    if (dir.private_fd >= 0) {
      unlinkat(dir.private_fd, kProbe, 0);
      if (std::any_of(keep.begin(), keep.end(), [&](const auto& kept) { return kept.first == d; })) {
        // Renamed out of the form that later runs remove as stale.
        const std::string kept_name = ".kiln-kept" + dir.private_name.substr(sizeof kPrivatePrefix - 2);
        renameat(dir.fd, dir.private_name.c_str(), dir.fd, kept_name.c_str());
      } else {
        unlinkat(dir.fd, dir.private_name.c_str(), AT_REMOVEDIR);
      }
      close(dir.private_fd);
    }
    if (dir.fd >= 0) close(dir.fd);
  }
  set.dirs.clear();
}

// Removes the private directory `name` of `dir_fd` if it was left by a run
// that has ended (no live run holds its lock). Only a directory that a run
// of this user can have made is touched, one with the owner and mode of
// `own`, the private directory of this run (0700, or whatever a file
// system without permissions shows), and in it only the names a run makes:
// anyone who may write to the output directory can rename another
// directory to such a name.
void RemoveIfStale(int dir_fd, const char* name, const struct stat& own) {
  int fd = openat(dir_fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  struct stat opened, named;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0 || fstat(fd, &opened) != 0 || opened.st_uid != own.st_uid ||
      (opened.st_mode & 07777) != (own.st_mode & 07777) || fstatat(dir_fd, name, &named, AT_SYMLINK_NOFOLLOW) != 0 ||
      !SameFile(opened, named)) {
    close(fd);
    return;
  }
  std::vector<std::string> names;
  ListEntries(fd, &names);
  for (const std::string& entry : names)
    if (IsRunFileName(entry.c_str())) unlinkat(fd, entry.c_str(), 0);
  unlinkat(dir_fd, name, AT_REMOVEDIR);
  close(fd);
}

// Removes the private directories of ended runs from an output directory.
// Called only while the commit lock on it is held.
void RemoveStaleDirectories(const OutputDir& dir) {
  struct stat own;
  std::vector<std::string> names;
  if (fstat(dir.private_fd, &own) != 0 || !ListEntries(dir.fd, &names)) return;
  for (const std::string& name : names)
    if (IsPrivateName(name.c_str()) && dir.private_name != name) RemoveIfStale(dir.fd, name.c_str(), own);
}

// Takes the commit lock on every output directory, in the order of device
// and inode so that two runs never wait for each other. A run that has to
// wait says so once.
void LockDirectories(Kiln& run, OutputSet& set) {
  std::vector<OutputDir*> order;
  for (OutputDir& dir : set.dirs) order.push_back(&dir);
  std::sort(order.begin(), order.end(), [](const OutputDir* a, const OutputDir* b) {
    return a->dev != b->dev ? a->dev < b->dev : a->ino < b->ino;
  });
  bool said = false;
  for (OutputDir* dir : order) {
    // Where the file system has no locks (another error than
    // EWOULDBLOCK), the commit goes on without.
    if (flock(dir->fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
      if (!said) {
        LogPrintf(run, "Waiting for another kiln run to finish writing to '%s'\n", dir->path.c_str());
        run.sink->Flush();
        said = true;
        // Standard output is where problems are reported: a run that
        // cannot say it waits replaces no file, as any other console
        // failure before the commit.
        if (run.sink->Failed()) {
          RemoveTemporaries(set);
          throw FatalError();
        }
      }
      while (flock(dir->fd, LOCK_EX) != 0 && errno == EINTR) {
      }
    }
  }
}

// One step of the commit, undone in reverse order when a later one fails.
struct Step {
  enum Kind {
    kExchanged,   // the new file and the earlier one swapped names
    kMovedAside,  // the earlier file renamed to old-<name> in the private directory
    kPlaced,      // the new file renamed to the target's name
  } kind;
  std::size_t file;
};

// Replaces the targets. Where the file system can exchange two names
// (renameat2 with RENAME_EXCHANGE), each new file swaps places with its
// earlier one, which keeps its inode and waits in the private directory.
// Elsewhere every earlier file is first moved aside by rename, before any
// target is replaced, so that a directory allowing neither fails with
// nothing replaced. No hard links are needed. On failure every step done is
// undone, and the earlier files are back under their names.
class Commit {
 public:
  explicit Commit(OutputSet& set) : set_(set), ops_(*set.ops) {}

  // False when some target could not be replaced; the targets are then as
  // before. `failed` is the index of the file that failed.
  bool Run(std::size_t* failed) {
    std::vector<bool> exchange(set_.dirs.size(), false);
    for (std::size_t d = 0; d < set_.dirs.size(); ++d) exchange[d] = CanExchange(d);
    existed_.assign(set_.files.size(), false);
    earlier_.assign(set_.files.size(), {});
    for (std::size_t i = 0; i < set_.files.size(); ++i) {
      const OutputFile& file = set_.files[i];
      struct stat st;
      if (fstatat(Dir(i).fd, Target(i).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISDIR(st.st_mode)) return Fail(i, failed);
        existed_[i] = true;
        earlier_[i] = st;
      } else if (errno != ENOENT) {
        return Fail(i, failed);
      }
      if (existed_[i] && !exchange[file.dir]) {
        if (ops_.Rename(Dir(i).fd, Target(i).c_str(), Dir(i).private_fd, OldName(file.temp).c_str(), 0) != 0)
          return Fail(i, failed);
        steps_.push_back({Step::kMovedAside, i});
      }
    }
    for (std::size_t i = 0; i < set_.files.size(); ++i) {
      const OutputFile& file = set_.files[i];
      const OutputDir& dir = Dir(i);
      const std::string temp = NewName(file.temp);
      if (!IsOurs(file, dir.private_fd, temp)) return Fail(i, failed);
      const bool swap = existed_[i] && exchange[file.dir];
      if (ops_.Rename(dir.private_fd, temp.c_str(), dir.fd, Target(i).c_str(), swap ? RENAME_EXCHANGE : 0) != 0)
        return Fail(i, failed);
      steps_.push_back({swap ? Step::kExchanged : Step::kPlaced, i});
      // What now has the target's name must be the file written here.
      if (!IsOurs(file, dir.fd, Target(i))) return Fail(i, failed);
    }
    return true;
  }

  // Names that still hold an earlier file after a failed undo.
  const std::vector<std::pair<std::size_t, std::string>>& kept() const { return kept_; }

 private:
  const OutputDir& Dir(std::size_t i) const { return set_.dirs[set_.files[i].dir]; }
  std::string Target(std::size_t i) const {
    std::string dir, name;
    SplitPath(set_.files[i].path, &dir, &name);
    return name;
  }

  // Whether the file system of directory `d` exchanges names: tried on the
  // first temporary file of the directory and an empty probe file.
  bool CanExchange(std::size_t d) {
    const OutputDir& dir = set_.dirs[d];
    auto first = std::find_if(set_.files.begin(), set_.files.end(), [&](const OutputFile& f) { return f.dir == d; });
    if (first == set_.files.end()) return false;
    int fd = openat(dir.private_fd, kProbe, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    close(fd);
    const std::string temp = NewName(first->temp);
    bool can = ops_.Rename(dir.private_fd, temp.c_str(), dir.private_fd, kProbe, RENAME_EXCHANGE) == 0;
    if (can && ops_.Rename(dir.private_fd, temp.c_str(), dir.private_fd, kProbe, RENAME_EXCHANGE) != 0) {
      // Swapped but not back: put the written file under its name again.
      can = false;
      renameat(dir.private_fd, kProbe, dir.private_fd, temp.c_str());
    }
    unlinkat(dir.private_fd, kProbe, 0);
    return can;
  }

  // Whether `name` in directory `dir_fd` is still the earlier file of
  // target `i`, not something put in its place while the commit ran. (Its
  // type and mode count too: a file made in place of one just removed can
  // get the same inode number.)
  bool IsEarlier(std::size_t i, int dir_fd, const std::string& name) const {
    struct stat st;
    return fstatat(dir_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(st, earlier_[i]) &&
           st.st_mode == earlier_[i].st_mode;
  }

  bool Fail(std::size_t i, std::size_t* failed) {
    *failed = i;
    for (auto step = steps_.rbegin(); step != steps_.rend(); ++step) Undo(*step);
    steps_.clear();
    return false;
  }

  void Undo(const Step& step) {
    const OutputFile& file = set_.files[step.file];
    const OutputDir& dir = Dir(step.file);
    const std::string target = Target(step.file);
    const std::string temp = NewName(file.temp), old = OldName(file.temp);
    // Only the earlier file itself goes back: whatever took its place in the
    // private directory stays there and goes with it.
    switch (step.kind) {
      case Step::kExchanged:
        if (!IsEarlier(step.file, dir.private_fd, temp)) return;
        if (ops_.Rename(dir.private_fd, temp.c_str(), dir.fd, target.c_str(), RENAME_EXCHANGE) != 0)
          kept_.emplace_back(file.dir, temp);
        return;
      case Step::kMovedAside:
        if (!IsEarlier(step.file, dir.private_fd, old)) return;
        if (ops_.Rename(dir.private_fd, old.c_str(), dir.fd, target.c_str(), 0) != 0) kept_.emplace_back(file.dir, old);
        return;
      case Step::kPlaced:
        // Back into the private directory, to be removed with it; an earlier
        // file moved aside then comes back by its own step.
        ops_.Rename(dir.fd, target.c_str(), dir.private_fd, temp.c_str(), 0);
        return;
    }
  }

  OutputSet& set_;
  FileOps& ops_;
  std::vector<bool> existed_;
  std::vector<struct stat> earlier_;  // what each existing target was
  std::vector<Step> steps_;
  std::vector<std::pair<std::size_t, std::string>> kept_;
};

[[noreturn]] void FailAt(Kiln& run, OutputSet& set, std::size_t failed,
                         const std::vector<std::pair<std::size_t, std::string>>& keep = {}) {
  const std::string path = set.files[failed].path;
  RemoveTemporaries(set, keep);
  LogFatal(run, "Unable to write output file '%s'\n", path.c_str());
}

}  // namespace

OutputSet::~OutputSet() { RemoveTemporaries(*this); }

void OutputKeepSignalRecord() { g_signal_record.enabled = 1; }

void OutputRemoveForSignal() {
  SignalRecord& r = g_signal_record;
  const int dirs = r.dirs;
  for (int i = 0; i < dirs && i < SignalRecord::kDirs; ++i) {
    const SignalRecord::Dir& d = r.dir[i];
    const int names = d.names;
    for (int n = 0; n < names && n < SignalRecord::kNames; ++n) unlinkat(d.private_fd, d.name[n], 0);
    unlinkat(d.out_fd, d.private_name, AT_REMOVEDIR);
  }
}

void OutputUseFileOps(Kiln& run, FileOps& ops) { Set(run).ops = &ops; }

void OutputCheckOnly(Kiln& run) { Set(run).check_only = true; }

bool OutputIsCheckOnly(const Kiln& run) { return run.output && run.output->check_only; }

OutputFile& OutputOpen(Kiln& run, const std::string& path) {
  OutputSet& set = Set(run);
  if (set.buffered) ReleaseBuffer(*set.buffered);
  OutputFile& file = set.files.emplace_back();
  file.path = path;
  set.buffered = &file;
  // The run stops at the first file that cannot even be made.
  if (set.check_only ? !CheckTarget(path) : !OpenTemporary(set, file)) {
    file.temp.clear();
    FailAt(run, set, set.files.size() - 1);
  }
  return file;
}

void OutputAppendSlow(OutputFile& file, const char* text, std::size_t length) {
  if (file.fd < 0 || file.failed || !file.buffer) return;
  Flush(file);
  if (length >= file.capacity) {
    WriteOut(file, text, length);
    return;
  }
  std::memcpy(file.buffer.get(), text, length);
  file.used = length;
}

std::string OutputText(OutputFile& file) {
  std::string text;
  if (file.fd < 0) return text;
  Flush(file);
  char chunk[65536];
  for (off_t at = 0;;) {
    ssize_t n = pread(file.fd, chunk, sizeof chunk, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(chunk, static_cast<std::size_t>(n));
    at += n;
  }
  return text;
}

void OutputCommitAll(Kiln& run) {
  OutputSet& set = Set(run);
  if (set.check_only) {
    set.files.clear();
    set.buffered = nullptr;
    return;
  }
  for (std::size_t i = 0; i < set.files.size(); ++i)
    if (!CloseTemporary(set.files[i])) FailAt(run, set, i);
  LockDirectories(run, set);
  for (const OutputDir& dir : set.dirs) RemoveStaleDirectories(dir);
  {
    HeldSignals held;
    Commit commit(set);
    std::size_t failed = 0;
    if (!commit.Run(&failed)) FailAt(run, set, failed, commit.kept());
    // The earlier files, now in the private directories, go with them.
    RemoveTemporaries(set);
  }
  set.files.clear();
  set.buffered = nullptr;
}
