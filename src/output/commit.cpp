#include "output/commit.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "output/journal.h"
#include "output/output_set.h"
#include "output/signal_record.h"
#include "support/console.h"

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);
// A journal holds a few lines per file: a larger file is none.
constexpr std::size_t kJournalLimit = std::size_t{1} << 20;

// The mode a journal records of an earlier file: its kind and permissions.
// (A file made in place of one just removed can get the same inode number,
// but hardly the same kind and permissions as well.)
std::uint32_t ModeOf(const FileInfo& info) {
  return static_cast<std::uint32_t>(info.kind) << 12 | info.permissions;
}

// The whole of the small file `name` in `dir`; none when it cannot be read
// or is larger than kJournalLimit.
std::optional<std::string> ReadSmallFile(FileOps& ops, int dir, const char* name) {
  const int fd = ops.OpenFile(dir, name);
  if (fd < 0) return std::nullopt;
  std::string text;
  char chunk[4096];
  for (;;) {
    const ssize_t n = ops.ReadAt(fd, chunk, sizeof chunk, text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || text.size() + static_cast<std::size_t>(n) > kJournalLimit) {
      ops.Close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    text.append(chunk, static_cast<std::size_t>(n));
  }
  ops.Close(fd);
  return text;
}

// Makes the file `name` in `dir` holding `text`, on the disk together with
// its directory entry. False when it cannot; nothing of it is left then.
bool WriteSyncedFile(FileOps& ops, int dir, const char* name, const std::string& text) {
  const int fd = ops.CreateFile(dir, name);
  if (fd < 0) return false;
  bool ok = true;
  for (std::size_t done = 0; ok && done < text.size();) {
    const ssize_t n = ops.Write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      ok = false;
    else
      done += static_cast<std::size_t>(n);
  }
  ok = ok && ops.Sync(fd) == 0;
  ok = ops.Close(fd) == 0 && ok;
  ok = ok && ops.Sync(dir) == 0;
  if (!ok) ops.Unlink(dir, name);
  return ok;
}

// ---------------------------------------------------------------------------
// Putting files in place and back. These steps serve the run's own commit
// and a later run that finishes or undoes a killed run's: each looks at
// where the new and the earlier file are now, so doing a step again after
// a kill is harmless.

// Whether the file system exchanges names: known, or to be found out.
enum class Exchange { kYes, kNo, kTry };

class Placer {
 public:
  Placer(FileOps& ops, int out_fd, int private_fd) : ops_(ops), out_(out_fd), private_(private_fd) {}

  // Moves the earlier file aside into the private directory, where names
  // cannot be exchanged: before any target is replaced, so that a directory
  // that allows neither fails with nothing replaced.
  bool MoveAside(const Journal::File& f) {
    if (!Exists(out_, f.target) || IsNew(out_, f.target, f)) return true;
    if (!IsEarlier(out_, f.target, f)) return false;  // someone else's file: it is not replaced
    return ops_.Rename(out_, f.target.c_str(), private_, f.aside.c_str(), 0) == 0;
  }

  // Puts the new file under the target's name; the earlier file, if any,
  // ends up in the private directory. False when the new file is not there
  // to put (something took its place), when what has the target's name is
  // not the earlier file (someone else's file is never replaced), or when a
  // rename fails.
  bool Put(const Journal::File& f, Exchange exchange) {
    if (IsNew(out_, f.target, f)) return true;
    if (!IsNew(private_, f.temp, f)) return false;
    if (Exists(out_, f.target)) {
      if (!IsEarlier(out_, f.target, f)) return false;
      if (exchange != Exchange::kNo) {
        if (ops_.Rename(private_, f.temp.c_str(), out_, f.target.c_str(), FileOps::kExchange) == 0)
          return IsNew(out_, f.target, f);
        if (exchange == Exchange::kYes || (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)) return false;
      }
      if (Exists(private_, f.aside) || ops_.Rename(out_, f.target.c_str(), private_, f.aside.c_str(), 0) != 0)
        return false;
    }
    // What now has the target's name must be the file written by the run.
    return ops_.Rename(private_, f.temp.c_str(), out_, f.target.c_str(), 0) == 0 && IsNew(out_, f.target, f);
  }

  // Puts the earlier file back under the target's name and the new one
  // back into the private directory. Only the earlier file itself goes
  // back: whatever took its place in the private directory stays there.
  // False when the earlier file was found but could not be put back;
  // `kept` then names where it is.
  bool Back(const Journal::File& f, std::string* kept) {
    if (IsEarlier(out_, f.target, f)) return true;
    for (const std::string* name : {&f.temp, &f.aside}) {
      if (!IsEarlier(private_, *name, f)) continue;
      bool back = false;
      if (IsNew(out_, f.target, f)) {
        back = name == &f.temp
                   ? ops_.Rename(private_, f.temp.c_str(), out_, f.target.c_str(), FileOps::kExchange) == 0
                   : ops_.Rename(out_, f.target.c_str(), private_, f.temp.c_str(), 0) == 0 &&
                         ops_.Rename(private_, f.aside.c_str(), out_, f.target.c_str(), 0) == 0;
      } else if (!Exists(out_, f.target)) {
        back = ops_.Rename(private_, name->c_str(), out_, f.target.c_str(), 0) == 0;
      }  // else someone else's file has the target's name now: it stays
      if (!back) *kept = *name;
      return back;
    }
    // No earlier file (or none to be found): the new file goes back into
    // the private directory, to be removed with it.
    if (IsNew(out_, f.target, f)) ops_.Rename(out_, f.target.c_str(), private_, f.temp.c_str(), 0);
    return true;
  }

  // Whether `name` in `dir` is the new file or the earlier one of `f`. (An
  // inode number is used again for a file made after one is removed: the
  // new file's size counts too.)
  bool IsNew(int dir, const std::string& name, const Journal::File& f) const {
    FileInfo info;
    return ops_.Info(dir, name.c_str(), &info) && info.kind == FileInfo::Kind::kRegular && info.inode == f.new_inode &&
           info.size == f.new_size;
  }
  bool IsEarlier(int dir, const std::string& name, const Journal::File& f) const {
    FileInfo info;
    return f.had_earlier && ops_.Info(dir, name.c_str(), &info) && info.inode == f.earlier_inode &&
           ModeOf(info) == f.earlier_mode;
  }

 private:
  // Whether something has the name (also when it cannot be looked at).
  bool Exists(int dir, const std::string& name) const {
    FileInfo info;
    return ops_.Info(dir, name.c_str(), &info) || errno != ENOENT;
  }

  FileOps& ops_;
  int out_;
  int private_;
};

// ---------------------------------------------------------------------------
// The commit lock.

// Takes the commit lock of every output directory, in the order of device
// and inode so that two runs never wait for each other. A run that has to
// wait says so once. Where the lock file cannot be had (a file system
// without locks, something else under its name) the commit goes on
// without.
void LockDirectories(OutputSet& set, Console& console) {
  FileOps& ops = *set.ops;
  std::vector<OutputDir*> order;
  for (OutputDir& dir : set.dirs) order.push_back(&dir);
  std::sort(order.begin(), order.end(), [](const OutputDir* a, const OutputDir* b) {
    return a->dev != b->dev ? a->dev < b->dev : a->ino < b->ino;
  });
  for (OutputDir* dir : order) {
    if (dir->lock_fd >= 0) continue;
    const int fd = ops.OpenLockFile(dir->fd, kLockFileName);
    if (fd < 0) continue;
    dir->lock_fd = fd;
    if (ops.Lock(fd, true, false) == 0 || errno != EWOULDBLOCK) continue;
    if (!set.said_waiting) {
      LogPrintf(console, "Waiting for another kiln run to finish writing to '%s'\n", dir->path.c_str());
      console.sink->Flush();
      set.said_waiting = true;
      // Standard output is where problems are reported: a run that cannot
      // say it waits replaces no file, as any other console failure before
      // the commit.
      if (console.sink->Failed()) {
        RemoveTemporaries(set);
        throw FatalError();
      }
    }
    ops.Lock(fd, true, true);
  }
}

void UnlockDirectories(OutputSet& set) {
  for (OutputDir& dir : set.dirs) {
    if (dir.lock_fd >= 0) set.ops->Close(dir.lock_fd);
    dir.lock_fd = -1;
  }
}

// ---------------------------------------------------------------------------
// What killed runs left.

// A private directory of a run that has ended, open and locked by this run.
struct Dead {
  std::size_t dir = kNone;  // index into OutputSet::dirs
  std::string name;
  int fd = -1;
  std::optional<Journal> journal;  // none: no whole journal
  bool decided = false;            // holds the decision of its journal's commit
};

// Opens the private directory `name` of output directory `d` if it was
// left by a run that has ended (no live run holds its lock): -1 otherwise.
// Only a directory that a run of this user can have made is taken, one
// with the owner and permissions of the run's own private directory there
// (0700 for this user when it has none yet): anyone who may write to the
// output directory can rename another directory to such a name.
int OpenDead(OutputSet& set, std::size_t d, const std::string& name) {
  FileOps& ops = *set.ops;
  const OutputDir& dir = set.dirs[d];
  FileInfo own;
  own.owner = ops.ProcessOwner();
  own.permissions = 0700;
  if (dir.private_fd >= 0 && !ops.Info(dir.private_fd, &own)) return -1;
  const int fd = ops.OpenSubdirectory(dir.fd, name.c_str());
  if (fd < 0) return -1;
  FileInfo opened, named;
  if (ops.Lock(fd, true, false) != 0 || !ops.Info(fd, &opened) || opened.owner != own.owner ||
      opened.permissions != own.permissions || !ops.Info(dir.fd, name.c_str(), &named) || !opened.SameFile(named)) {
    ops.Close(fd);
    return -1;
  }
  return fd;
}

// The private directories of ended runs in the output directories of
// `set`, with what their journals say.
std::vector<Dead> FindDead(OutputSet& set) {
  FileOps& ops = *set.ops;
  std::vector<Dead> found;
  for (std::size_t d = 0; d < set.dirs.size(); ++d) {
    std::vector<std::string> names;
    if (!ops.List(set.dirs[d].fd, &names)) continue;
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      if (!IsPrivateName(name) || name == set.dirs[d].private_name) continue;
      Dead dead;
      dead.dir = d;
      dead.name = name;
      dead.fd = OpenDead(set, d, name);
      if (dead.fd < 0) continue;
      if (std::optional<std::string> text = ReadSmallFile(ops, dead.fd, kJournalName)) dead.journal = ReadJournal(*text);
      if (dead.journal) {
        const std::optional<std::string> decision = ReadSmallFile(ops, dead.fd, kDecisionName);
        dead.decided = decision && IsDecision(*decision, dead.journal->id);
      }
      found.push_back(std::move(dead));
    }
  }
  return found;
}

void CloseDead(OutputSet& set, std::vector<Dead>& dead) {
  for (Dead& d : dead) {
    if (d.fd >= 0) set.ops->Close(d.fd);
    d.fd = -1;
  }
}

// The output directory of `set` that a journal names: the same device and
// inode; after a restart the device number can differ, so one with the
// same inode that holds the member's private directory is it too. kNone
// when the run does not write there.
std::size_t Locate(OutputSet& set, const Journal::Member& member) {
  for (std::size_t d = 0; d < set.dirs.size(); ++d)
    if (set.dirs[d].dev == member.device && set.dirs[d].ino == member.inode) return d;
  FileInfo info;
  for (std::size_t d = 0; d < set.dirs.size(); ++d)
    if (set.dirs[d].ino == member.inode && set.ops->Info(set.dirs[d].fd, member.private_name.c_str(), &info)) return d;
  return kNone;
}

// Removes the private directory of `dead` after its commit was finished or
// undone. What is not a name a run makes keeps it, renamed.
void RemoveDead(OutputSet& set, Dead& dead) {
  FileOps& ops = *set.ops;
  std::vector<std::string> names;
  ops.List(dead.fd, &names);
  // The files first, then the journal, then the decision (see
  // RemoveTemporaries): at no moment is a file left without its journal.
  const auto rank = [](const std::string& n) { return n == kDecisionName ? 2 : n == kJournalName ? 1 : 0; };
  std::stable_sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) { return rank(a) < rank(b); });
  for (const std::string& name : names)
    if (IsRunFileName(name)) ops.Unlink(dead.fd, name.c_str());
  const OutputDir& dir = set.dirs[dead.dir];
  if (ops.RemoveDirectory(dir.fd, dead.name.c_str()) != 0)
    ops.Rename(dir.fd, dead.name.c_str(), dir.fd, KeptName(dead.name).c_str(), 0);
}

// Takes the private directory of `dead` out of every later run's way: the
// new files and the journal go, the earlier files (and whatever else is
// there) stay in the directory, which is renamed out of the form of a
// private directory, and standard error says so and where.
void KeepDead(OutputSet& set, Console& console, Dead& dead, const char* why) {
  FileOps& ops = *set.ops;
  const OutputDir& dir = set.dirs[dead.dir];
  if (dead.journal) {
    Placer placer(ops, dir.fd, dead.fd);
    for (const Journal::File& f : dead.journal->files)
      for (const std::string* name : {&f.temp, &f.aside})
        if (placer.IsNew(dead.fd, *name, f)) ops.Unlink(dead.fd, name->c_str());
  }
  for (const char* name : {kProbeName, kJournalName, kDecisionName}) ops.Unlink(dead.fd, name);
  const std::string kept = KeptName(dead.name);
  if (ops.RemoveDirectory(dir.fd, dead.name.c_str()) == 0) {
    LogErrorStream(console, "The interrupted commit of a killed kiln run in '%s' %s\n", dir.path.c_str(), why);
    return;
  }
  ops.Rename(dir.fd, dead.name.c_str(), dir.fd, kept.c_str(), 0);
  LogErrorStream(console, "The interrupted commit of a killed kiln run in '%s' %s: what it left is kept in '%s/%s'\n",
                 dir.path.c_str(), why, dir.path.c_str(), kept.c_str());
}

// What is known of one member of a killed run's commit.
enum class MemberState {
  kFound,    // its private directory is among `dead`
  kGone,     // its output directory is written here, and holds no journal of it
  kUnknown,  // it is where this run does not write, or held by a live run
};

// `dead` are all private directories of ended runs found, `group` those
// of one commit.
MemberState StateOf(OutputSet& set, const std::vector<Dead>& dead, const std::vector<Dead*>& group, std::size_t m) {
  for (const Dead* d : group)
    if (d->journal->member == m) return MemberState::kFound;
  const Journal::Member& member = group.front()->journal->members[m];
  const std::size_t d = Locate(set, member);
  if (d == kNone) return MemberState::kUnknown;
  FileInfo info;
  if (!set.ops->Info(set.dirs[d].fd, member.private_name.c_str(), &info)) return MemberState::kGone;
  // There without a journal of this commit, left by an ended run: made
  // before its journal was written, or its journal was removed already.
  // Otherwise a live run holds it.
  for (const Dead& other : dead)
    if (other.dir == d && other.name == member.private_name) return MemberState::kGone;
  return MemberState::kUnknown;
}

// Finishes (when the leader holds the decision) or undoes the commit of
// the private directories in `group`, which share a journal id, and removes
// them, the leader's last. A commit with a member this run cannot see is
// left alone, or at the commit (`before_commit`), kept out of its way.
void RecoverCommit(OutputSet& set, Console& console, const std::vector<Dead>& dead, std::vector<Dead*> group,
                   bool before_commit) {
  FileOps& ops = *set.ops;
  const Journal& first = *group.front()->journal;
  bool known = true;
  for (const Dead* d : group) known = known && d->journal->members == first.members;
  for (std::size_t m = 0; known && m < first.members.size(); ++m)
    known = StateOf(set, dead, group, m) != MemberState::kUnknown;
  std::stable_sort(group.begin(), group.end(), [](const Dead* a, const Dead* b) {
    return (a->journal->member == 0) < (b->journal->member == 0);
  });
  if (!known) {
    if (before_commit)
      for (Dead* d : group) KeepDead(set, console, *d, "spans directories this run does not write to");
    return;
  }
  const Dead* leader = group.back()->journal->member == 0 ? group.back() : nullptr;
  const bool decided = leader && leader->decided;
  for (Dead* d : group) {
    const OutputDir& dir = set.dirs[d->dir];
    Placer placer(ops, dir.fd, d->fd);
    bool done = true;
    for (const Journal::File& f : d->journal->files) {
      std::string kept;
      done = (decided ? placer.Put(f, Exchange::kTry) : placer.Back(f, &kept)) && done;
    }
    ops.Sync(dir.fd);
    if (done)
      RemoveDead(set, *d);
    else
      KeepDead(set, console, *d, decided ? "could not be finished" : "could not be undone");
  }
}

// Finishes or undoes every killed run's commit found in the output
// directories of `set`, whose locks this run holds.
void RecoverAll(OutputSet& set, Console& console, bool before_commit) {
  HeldSignals held;
  std::vector<Dead> dead = FindDead(set);
  std::vector<bool> done(dead.size(), false);
  for (std::size_t i = 0; i < dead.size(); ++i) {
    if (done[i] || !dead[i].journal) continue;
    std::vector<Dead*> group;
    for (std::size_t j = i; j < dead.size(); ++j)
      if (!done[j] && dead[j].journal && dead[j].journal->id == dead[i].journal->id) {
        group.push_back(&dead[j]);
        done[j] = true;
      }
    RecoverCommit(set, console, dead, group, before_commit);
  }
  CloseDead(set, dead);
}

// Removes the private directories of ended runs that hold no journal (runs
// killed before their commit was decided). Only the names a run makes are
// removed; one that holds a file moved aside (as kiln did before it wrote
// journals) may hold the only copy of an earlier output and is kept,
// renamed.
void RemoveStaleDirectories(OutputSet& set) {
  FileOps& ops = *set.ops;
  std::vector<Dead> dead = FindDead(set);
  for (Dead& d : dead) {
    if (d.journal) continue;
    std::vector<std::string> names;
    ops.List(d.fd, &names);
    const OutputDir& dir = set.dirs[d.dir];
    if (std::any_of(names.begin(), names.end(), [](const std::string& n) { return n.rfind("old-", 0) == 0; })) {
      ops.Rename(dir.fd, d.name.c_str(), dir.fd, KeptName(d.name).c_str(), 0);
      continue;
    }
    for (const std::string& name : names)
      if (IsRunFileName(name)) ops.Unlink(d.fd, name.c_str());
    ops.RemoveDirectory(dir.fd, d.name.c_str());
  }
  CloseDead(set, dead);
}

// ---------------------------------------------------------------------------
// The run's own commit.

class Commit {
 public:
  explicit Commit(OutputSet& set) : set_(set), ops_(*set.ops) {}

  // False when some target could not be replaced; the targets are then as
  // before, but for the names in `kept`. `failed` is the index of the file
  // that failed, and `in_use` tells whether it failed because another
  // program holds it open (on Windows, without letting it be renamed).
  bool Run(std::size_t* failed, KeptNames* kept, bool* in_use) {
    // The leader is the first private directory in the order of the locks.
    for (std::size_t d = 0; d < set_.dirs.size(); ++d)
      if (set_.dirs[d].private_fd >= 0) order_.push_back(d);
    std::sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) {
      const OutputDir &x = set_.dirs[a], &y = set_.dirs[b];
      return x.dev != y.dev ? x.dev < y.dev : x.ino < y.ino;
    });
    if (order_.empty()) return true;
    exchange_.assign(set_.dirs.size(), false);
    for (std::size_t d : order_) exchange_[d] = CanExchange(d);
    if (!Plan(failed) || !WriteJournals(failed)) return false;
    for (std::size_t i = 0; i < set_.files.size(); ++i) {
      const OutputFile& file = set_.files[i];
      Placer placer(ops_, Dir(i).fd, Dir(i).private_fd);
      errno = 0;
      if (file_[i].had_earlier && !exchange_[file.dir] && !placer.MoveAside(file_[i])) {
        *in_use = errno == ETXTBSY;
        return Undo(i, failed, kept);
      }
    }
    for (std::size_t i = 0; i < set_.files.size(); ++i) {
      Placer placer(ops_, Dir(i).fd, Dir(i).private_fd);
      errno = 0;
      if (!placer.Put(file_[i], exchange_[set_.files[i].dir] ? Exchange::kYes : Exchange::kNo)) {
        *in_use = errno == ETXTBSY;
        return Undo(i, failed, kept);
      }
    }
    // The new names on the disk before the journals go. (A failure here
    // leaves the files in place: there is nothing left to undo.)
    for (std::size_t d : order_) ops_.Sync(set_.dirs[d].fd);
    return true;
  }

 private:
  const OutputDir& Dir(std::size_t i) const { return set_.dirs[set_.files[i].dir]; }

  // Whether the file system of directory `d` exchanges names: tried on the
  // first temporary file of the directory and an empty probe file.
  bool CanExchange(std::size_t d) {
    const OutputDir& dir = set_.dirs[d];
    auto first = std::find_if(set_.files.begin(), set_.files.end(), [&](const OutputFile& f) { return f.dir == d; });
    if (first == set_.files.end()) return false;
    const int fd = ops_.CreateFile(dir.private_fd, kProbeName);
    if (fd < 0) return false;
    ops_.Close(fd);
    const std::string temp = NewName(first->temp);
    bool can = ops_.Rename(dir.private_fd, temp.c_str(), dir.private_fd, kProbeName, FileOps::kExchange) == 0;
    if (can && ops_.Rename(dir.private_fd, temp.c_str(), dir.private_fd, kProbeName, FileOps::kExchange) != 0) {
      // Swapped but not back: put the written file under its name again.
      can = false;
      ops_.Rename(dir.private_fd, kProbeName, dir.private_fd, temp.c_str(), 0);
    }
    ops_.Unlink(dir.private_fd, kProbeName);
    return can;
  }

  // What each file is to become: its names, and the earlier file it replaces.
  bool Plan(std::size_t* failed) {
    for (std::size_t i = 0; i < set_.files.size(); ++i) {
      const OutputFile& file = set_.files[i];
      Journal::File f;
      std::string dir;
      SplitPath(file.path, &dir, &f.target);
      f.temp = NewName(file.temp);
      f.aside = OldName(file.temp);
      f.new_inode = file.ino;
      f.new_size = file.written;
      FileInfo earlier;
      if (ops_.Info(Dir(i).fd, f.target.c_str(), &earlier)) {
        if (earlier.kind == FileInfo::Kind::kDirectory) return Fail(i, failed);
        f.had_earlier = true;
        f.earlier_inode = earlier.inode;
        f.earlier_mode = ModeOf(earlier);
      } else if (errno != ENOENT) {
        return Fail(i, failed);
      }
      file_.push_back(std::move(f));
    }
    return true;
  }

  // The journals, on the disk with every temporary file: the leader's last,
  // then the decision. Before this nothing is replaced; after it a killed
  // run's commit is finished by the next run.
  bool WriteJournals(std::size_t* failed) {
    Journal journal;
    journal.id = RandomName(ops_) + RandomName(ops_);
    for (std::size_t d : order_)
      journal.members.push_back({set_.dirs[d].dev, set_.dirs[d].ino, set_.dirs[d].private_name});
    // The members after the leader first, the leader last.
    for (std::size_t n = 1; n <= order_.size(); ++n) {
      const std::size_t m = n % order_.size();
      const std::size_t d = order_[m];
      journal.member = m;
      journal.files.clear();
      for (std::size_t i = 0; i < set_.files.size(); ++i)
        if (set_.files[i].dir == d) journal.files.push_back(file_[i]);
      if (!WriteSyncedFile(ops_, set_.dirs[d].private_fd, kJournalName, JournalText(journal)))
        return Fail(FirstFileOf(d), failed);
    }
    const OutputDir& leader = set_.dirs[order_.front()];
    if (!WriteSyncedFile(ops_, leader.private_fd, kDecisionName, DecisionText(journal.id)))
      return Fail(FirstFileOf(order_.front()), failed);
    set_.leader = order_.front();
    return true;
  }

  bool Fail(std::size_t i, std::size_t* failed) {
    *failed = i;
    return false;
  }

  std::size_t FirstFileOf(std::size_t d) const {
    for (std::size_t i = 0; i < set_.files.size(); ++i)
      if (set_.files[i].dir == d) return i;
    return 0;
  }

  // Takes the decision back, then every file.
  bool Undo(std::size_t i, std::size_t* failed, KeptNames* kept) {
    const OutputDir& leader = set_.dirs[order_.front()];
    ops_.Unlink(leader.private_fd, kDecisionName);
    ops_.Sync(leader.private_fd);
    for (std::size_t j = set_.files.size(); j-- > 0;) {
      Placer placer(ops_, Dir(j).fd, Dir(j).private_fd);
      std::string name;
      if (!placer.Back(file_[j], &name)) kept->emplace_back(set_.files[j].dir, name);
    }
    return Fail(i, failed);
  }

  OutputSet& set_;
  FileOps& ops_;
  std::vector<std::size_t> order_;  // the private directories, leader first
  std::vector<bool> exchange_;      // by directory
  std::vector<Journal::File> file_;  // by file of the set
};

}  // namespace

void CommitOutputSet(OutputSet& set, Console& console) {
  FileOps& ops = *set.ops;
  for (std::size_t i = 0; i < set.files.size(); ++i)
    if (!CloseTemporary(set.files[i])) FailOutput(set, console, i);
  // The temporary files' names on the disk too.
  for (std::size_t d = 0; d < set.dirs.size(); ++d) {
    if (set.dirs[d].private_fd < 0 || ops.Sync(set.dirs[d].private_fd) == 0) continue;
    for (std::size_t i = 0; i < set.files.size(); ++i)
      if (set.files[i].dir == d) FailOutput(set, console, i);
  }
  LockDirectories(set, console);
  RecoverAll(set, console, true);
  RemoveStaleDirectories(set);
  HeldSignals held;
  Commit commit(set);
  std::size_t failed = 0;
  KeptNames kept;
  bool in_use = false;
  if (!commit.Run(&failed, &kept, &in_use)) FailOutput(set, console, failed, kept, in_use);
  // The earlier files, now in the private directories, go with them.
  RemoveTemporaries(set);
}

void RecoverInterruptedCommits(OutputSet& set, Console& console, const std::vector<std::string>& dirs) {
  for (const std::string& dir : dirs) OpenOutputDirectory(set, dir);
  std::vector<Dead> dead = FindDead(set);
  const bool any = !dead.empty();
  CloseDead(set, dead);
  if (!any) return;
  LockDirectories(set, console);
  RecoverAll(set, console, false);
  RemoveStaleDirectories(set);
  UnlockDirectories(set);
}

bool InterruptedCommitWaits(const std::string& dir, FileOps& ops) {
  OutputSet set;
  set.ops = &ops;
  if (OpenOutputDirectory(set, dir) == kNone) return false;
  std::vector<Dead> dead = FindDead(set);
  const bool any = std::any_of(dead.begin(), dead.end(), [](const Dead& d) { return d.journal.has_value(); });
  CloseDead(set, dead);
  return any;
}
