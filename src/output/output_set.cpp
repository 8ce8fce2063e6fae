#include "output/output_set.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "output/journal.h"
#include "output/signal_record.h"
#include "support/console.h"

namespace {

// Room for the text of the file being written between writes to the system.
constexpr std::size_t kBufferSize = 1 << 20;

constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// Makes the run's private directory in `dir`, locked at once so that no
// other run takes it for one left by a killed run. False when the output
// directory does not let us; then nothing of it is left.
bool MakePrivateDirectory(OutputDir& dir, FileOps& ops) {
  HeldSignals held;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = kPrivatePrefix + RandomName(ops);
    if (ops.MakeDirectory(dir.fd, name.c_str()) != 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    int fd = ops.OpenSubdirectory(dir.fd, name.c_str());
    if (fd < 0 && errno == ENOENT) continue;  // removed meanwhile by a run that found it unlocked
    if (fd < 0) {
      ops.RemoveDirectory(dir.fd, name.c_str());
      return false;
    }
    FileInfo opened, named;
    // Between making and locking it another run can have locked and removed
    // it: then the name no longer leads to what is open. (Where the file
    // system has no locks at all, the run goes on without.)
    if ((ops.Lock(fd, true, false) != 0 && errno == EWOULDBLOCK) || !ops.Info(fd, &opened) ||
        !ops.Info(dir.fd, name.c_str(), &named) || !opened.SameFile(named)) {
      ops.Close(fd);
      continue;
    }
    // Between making and opening it someone who may write to the output
    // directory can have put another directory of theirs under the name:
    // one that is not empty is not the one made here, and is left alone.
    std::vector<std::string> inside;
    if (!ops.List(fd, &inside)) {
      // It cannot even be looked into (no descriptor left): what is open
      // and locked is the directory made here, and removing a directory
      // takes only an empty one.
      ops.Close(fd);
      ops.RemoveDirectory(dir.fd, name.c_str());
      return false;
    }
    if (!inside.empty()) {
      ops.Close(fd);
      continue;
    }
    dir.private_name = name;
    dir.private_fd = fd;
    SignalRecordDirectory(dir.fd, dir.private_fd, dir.private_name);
    SignalRecordName(dir.private_fd, kProbeName);
    return true;
  }
  return false;
}

// Removes from the private directory of `d` what the run made there, but
// the names in `keep`.
void RemoveRunFiles(OutputSet& set, std::size_t d, const KeptNames& keep) {
  OutputDir& dir = set.dirs[d];
  FileOps& ops = *set.ops;
  for (OutputFile& file : set.files) {
    if (file.temp.empty() || file.dir != d) continue;
    for (const std::string& name : {NewName(file.temp), OldName(file.temp)})
      if (std::find(keep.begin(), keep.end(), std::make_pair(d, name)) == keep.end()) ops.Unlink(dir.private_fd, name.c_str());
  }
  ops.Unlink(dir.private_fd, kProbeName);
  // The journal goes before the decision: a decision without a journal
  // lists nothing to finish, while a journal without its decision would be
  // taken for a commit that was never decided, and undone.
  ops.Unlink(dir.private_fd, kJournalName);
  ops.Unlink(dir.private_fd, kDecisionName);
}

}  // namespace

std::string NewName(const std::string& temp) { return "new-" + temp; }
std::string OldName(const std::string& temp) { return "old-" + temp; }

bool IsPrivateName(const std::string& name) {
  const std::size_t prefix = sizeof kPrivatePrefix - 1;
  if (name.compare(0, prefix, kPrivatePrefix) != 0 || name.size() != prefix + kPrivateRandomLength) return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix), name.end(),
                     [](char c) { return c != '\0' && std::strchr(kAlphabet, c); });
}

bool IsRunFileName(const std::string& name) {
  return name == kProbeName || name == kJournalName || name == kDecisionName || name.rfind("new-", 0) == 0 ||
         name.rfind("old-", 0) == 0;
}

std::string RandomName(FileOps& ops) {
  unsigned char bytes[kPrivateRandomLength];
  ops.RandomBytes(bytes, sizeof bytes);
  std::string name;
  for (unsigned char b : bytes) name += kAlphabet[b % (sizeof kAlphabet - 1)];
  return name;
}

std::string KeptName(const std::string& private_name) {
  return kKeptPrefix + private_name.substr(sizeof kPrivatePrefix - 1);
}

void SplitPath(const std::string& path, std::string* dir, std::string* name) {
  const std::size_t slash = path.rfind('/');
  *dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  *name = slash == std::string::npos ? path : path.substr(slash + 1);
}

std::size_t OpenOutputDirectory(OutputSet& set, const std::string& path) {
  for (std::size_t i = 0; i < set.dirs.size(); ++i)
    if (set.dirs[i].path == path) return i;
  FileOps& ops = *set.ops;
  int fd = ops.OpenDirectory(path);
  if (fd < 0) return std::string::npos;
  FileInfo info;
  if (!ops.Info(fd, &info)) {
    ops.Close(fd);
    return std::string::npos;
  }
  for (std::size_t i = 0; i < set.dirs.size(); ++i)
    if (set.dirs[i].dev == info.device && set.dirs[i].ino == info.inode) {
      ops.Close(fd);
      return i;
    }
  OutputDir dir;
  dir.path = path;
  dir.fd = fd;
  dir.dev = info.device;
  dir.ino = info.inode;
  set.dirs.push_back(std::move(dir));
  return set.dirs.size() - 1;
}

bool CheckTarget(OutputSet& set, const std::string& path) {
  std::string dir_path, name;
  SplitPath(path, &dir_path, &name);
  if (name.empty() || name == "." || name == "..") return false;
  FileOps& ops = *set.ops;
  const int dir = ops.OpenDirectory(dir_path);
  if (dir < 0) return false;
  FileInfo info;
  const bool ok = ops.MayCreateIn(dir) &&
                  !(ops.Info(dir, name.c_str(), &info) && info.kind == FileInfo::Kind::kDirectory);
  ops.Close(dir);
  return ok;
}

bool OpenTemporary(OutputSet& set, OutputFile& file) {
  std::string dir_path, name;
  SplitPath(file.path, &dir_path, &name);
  if (name.empty() || name == "." || name == "..") return false;
  const std::size_t index = OpenOutputDirectory(set, dir_path);
  if (index == std::string::npos) return false;
  OutputDir& dir = set.dirs[index];
  FileOps& ops = *set.ops;
  if (dir.private_fd < 0 && !MakePrivateDirectory(dir, ops)) return false;
  // A target that is a directory could not be replaced later: refuse now,
  // before any file is replaced.
  FileInfo info;
  if (ops.Info(dir.fd, name.c_str(), &info) && info.kind == FileInfo::Kind::kDirectory) return false;
  // The same target twice in one run: the later temporary gets another name.
  std::string temp = name;
  for (int n = 2; std::any_of(set.files.begin(), set.files.end(),
                              [&](const OutputFile& f) { return f.fd >= 0 && f.dir == index && f.temp == temp; });
       ++n)
    temp = name + "." + std::to_string(n);
  // Listed before it is made, and made while the signals are held: where a
  // handler runs beside the run (Windows), no file follows its removal.
  HeldSignals held;
  SignalRecordName(dir.private_fd, NewName(temp));
  SignalRecordName(dir.private_fd, OldName(temp));
  // Made with its final permissions (0666 less the umask), so nothing is
  // changed on it later; no one else can reach it inside the private
  // directory meanwhile.
  int fd = ops.CreateFile(dir.private_fd, NewName(temp).c_str());
  if (fd < 0) return false;
  if (!ops.Info(fd, &info)) {
    ops.Close(fd);
    ops.Unlink(dir.private_fd, NewName(temp).c_str());
    return false;
  }
  file.buffer = std::make_unique_for_overwrite<char[]>(kBufferSize);  // not cleared: only written text is read
  file.capacity = kBufferSize;
  file.temp = temp;
  file.dir = index;
  file.dev = info.device;
  file.ino = info.inode;
  file.ops = set.ops;
  file.fd = fd;
  return true;
}

bool CloseTemporary(OutputFile& file) {
  if (file.fd < 0) return false;
  OutputFlush(file);
  file.buffer.reset();
  file.capacity = 0;
  const int fd = file.fd;
  file.fd = -1;
  bool ok = !file.failed;
  ok = file.ops->Sync(fd) == 0 && ok;
  ok = file.ops->Close(fd) == 0 && ok;
  return ok;
}

void RemoveTemporaries(OutputSet& set, const KeptNames& keep) {
  HeldSignals held;
  // Only a set with private directories is in the record (not one that
  // only looked into output directories).
  if (std::any_of(set.dirs.begin(), set.dirs.end(), [](const OutputDir& d) { return d.private_fd >= 0; }))
    SignalRecordClear();
  FileOps& ops = *set.ops;
  for (OutputFile& file : set.files) {
    if (file.fd >= 0) ops.Close(file.fd);
    file.fd = -1;
    file.buffer.reset();
    file.used = file.capacity = 0;
  }
  // The leader's private directory, which holds the commit's decision,
  // goes last.
  std::vector<std::size_t> order;
  for (std::size_t d = 0; d < set.dirs.size(); ++d)
    if (d != set.leader) order.push_back(d);
  if (set.leader < set.dirs.size()) order.push_back(set.leader);
  for (std::size_t d : order) {
    OutputDir& dir = set.dirs[d];
    if (dir.private_fd >= 0) {
      RemoveRunFiles(set, d, keep);
      if (std::any_of(keep.begin(), keep.end(), [&](const auto& kept) { return kept.first == d; }))
        ops.Rename(dir.fd, dir.private_name.c_str(), dir.fd, KeptName(dir.private_name).c_str(), 0);
      else
        ops.RemoveDirectory(dir.fd, dir.private_name.c_str());
      ops.Close(dir.private_fd);
    }
    if (dir.lock_fd >= 0) ops.Close(dir.lock_fd);
    if (dir.fd >= 0) ops.Close(dir.fd);
  }
  for (OutputFile& file : set.files) file.temp.clear();
  set.dirs.clear();
  set.leader = static_cast<std::size_t>(-1);
}

void FailOutput(OutputSet& set, Console& console, std::size_t failed, const KeptNames& keep, bool in_use) {
  const std::string path = set.files[failed].path;
  std::string kept;
  for (const auto& [d, name] : keep) {
    const OutputDir& dir = set.dirs[d];
    for (const OutputFile& file : set.files)
      if (file.dir == d && !file.temp.empty() && (name == NewName(file.temp) || name == OldName(file.temp)))
        kept += StringPrintf("The earlier '%s' could not be put back: it is kept as '%s/%s/%s'\n", file.path.c_str(),
                             dir.path.c_str(), KeptName(dir.private_name).c_str(), name.c_str());
  }
  RemoveTemporaries(set, keep);
  LogFatal(console, "Unable to write output file '%s'%s\n%s", path.c_str(),
           in_use ? ": it is in use by another program" : "", kept.c_str());
}

OutputSet::~OutputSet() { RemoveTemporaries(*this); }
