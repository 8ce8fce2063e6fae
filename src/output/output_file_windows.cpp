// The output files on Windows, by a plain commit until the Windows commit of
// its own replaces it: each file is written to a temporary file in a
// directory of the run's own (.kiln-XXXXXX) inside its output directory;
// when all are complete every earlier file is moved aside into that
// directory, then the new files are moved in place, each step undone in
// reverse order should a later one fail. It has no lock between runs and
// does not tell a target held open by another program from other failures.
#include "output/output_file.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <random>

#include "support/platform.h"
#include "support/platform_windows.h"

ssize_t FileOps::Write(int fd, const void* data, std::size_t length) {
  const unsigned int chunk = static_cast<unsigned int>(std::min<std::size_t>(length, 1u << 30));
  return _write(fd, data, chunk);
}

// Renames and directories go by path here, not by descriptor: this commit
// does not use these two.
int FileOps::Rename(int, const char*, int, const char*, unsigned) {
  errno = ENOSYS;
  return -1;
}

int FileOps::MakeDirectory(int, const char*, mode_t) {
  errno = ENOSYS;
  return -1;
}

FileOps& SystemFileOps() {
  static FileOps ops;  // no state: the system's calls
  return ops;
}

namespace {

constexpr std::size_t kBufferSize = 1 << 20;
constexpr char kPrivatePrefix[] = ".kiln-";
constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

std::string NewName(const std::string& name) { return "new-" + name; }
std::string OldName(const std::string& name) { return "old-" + name; }

std::string Join(const std::string& dir, const std::string& name) { return dir + '\\' + name; }

// The record of the temporary files that a console event removes: the one
// process-wide mutable state of the program, besides the handler. The
// event's handler runs on a thread of its own, so the record and every step
// of the commit are changed under one lock, which the handler takes and
// keeps until the process has ended.
struct SignalRecord {
  bool enabled = false;
  std::recursive_mutex lock;
  std::vector<std::wstring> files;  // temporary files, as the wide API names them
  std::vector<std::wstring> dirs;   // the run's private directories
};
SignalRecord g_signal_record;

void WriteOut(OutputFile& file, const char* text, std::size_t length) {
  while (length > 0 && !file.failed) {
    const ssize_t n = file.ops->Write(file.fd, text, length);
    if (n <= 0) {
      file.failed = true;
      break;
    }
    text += n;
    length -= static_cast<std::size_t>(n);
  }
}

void Flush(OutputFile& file) {
  if (file.used > 0 && file.fd >= 0) {
    WriteOut(file, file.buffer.get(), file.used);
    file.written += file.used;
  }
  file.used = 0;
}

void ReleaseBuffer(OutputFile& file) {
  Flush(file);
  file.buffer.reset();
  file.capacity = 0;
}

// Splits a target path into its directory and its name; both `\` and `/`
// separate.
void SplitPath(const std::string& path, std::string* dir, std::string* name) {
  const std::size_t at = path.find_last_of("/\\");
  *dir = at == std::string::npos ? "." : at == 0 ? path.substr(0, 1) : path.substr(0, at);
  *name = at == std::string::npos ? path : path.substr(at + 1);
}

// Whether the path exists, whatever it is (a symlink that leads nowhere too).
bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The entry of `set.dirs` for the directory `path`, its private directory
// made on first use; npos when it cannot be.
std::size_t OpenDirectory(OutputSet& set, const std::string& path) {
  for (std::size_t i = 0; i < set.dirs.size(); ++i)
    if (set.dirs[i].path == path) return i;
  FileIdentity identity;
  if (platform::KindOfPath(path, &identity) != platform::PathKind::kDirectory) return std::string::npos;
  for (std::size_t i = 0; i < set.dirs.size(); ++i)
    if (set.dirs[i].dev == identity.device && set.dirs[i].ino == identity.inode) return i;
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = kPrivatePrefix;
    for (int i = 0; i < 6; ++i) name += kAlphabet[random() % (sizeof kAlphabet - 1)];
    const std::wstring wide = platform::SystemPath(Join(path, name));
    std::lock_guard<std::recursive_mutex> held(g_signal_record.lock);
    if (!CreateDirectoryW(wide.c_str(), nullptr)) {
      if (GetLastError() == ERROR_ALREADY_EXISTS) continue;
      return std::string::npos;
    }
    if (g_signal_record.enabled) g_signal_record.dirs.push_back(wide);
    OutputDir dir;
    dir.path = path;
    dir.dev = static_cast<dev_t>(identity.device);
    dir.ino = static_cast<ino_t>(identity.inode);
    dir.private_name = name;
    set.dirs.push_back(std::move(dir));
    return set.dirs.size() - 1;
  }
  return std::string::npos;
}

std::wstring PrivatePath(const OutputSet& set, const OutputFile& file, const std::string& name) {
  const OutputDir& dir = set.dirs[file.dir];
  return platform::SystemPath(Join(Join(dir.path, dir.private_name), name));
}

std::wstring TargetPath(const OutputFile& file) { return platform::SystemPath(file.path); }

bool OpenTemporary(OutputSet& set, OutputFile& file) {
  std::string dir_path, name;
  SplitPath(file.path, &dir_path, &name);
  if (name.empty() || name == "." || name == "..") return false;
  const std::size_t index = OpenDirectory(set, dir_path);
  if (index == std::string::npos) return false;
  // A target that is a directory could not be replaced later: refuse now.
  if (platform::KindOfPath(file.path) == platform::PathKind::kDirectory) return false;
  std::string temp = name;
  for (int n = 2; std::any_of(set.files.begin(), set.files.end(),
                              [&](const OutputFile& f) { return f.fd >= 0 && f.dir == index && f.temp == temp; });
       ++n)
    temp = name + "." + std::to_string(n);
  file.dir = index;
  const std::wstring path = PrivatePath(set, file, NewName(temp));
  std::lock_guard<std::recursive_mutex> held(g_signal_record.lock);
  // Deletion is shared, so that a console event can remove the file while
  // it is still open.
  const HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY);
  if (fd < 0) {
    CloseHandle(handle);
    DeleteFileW(path.c_str());
    return false;
  }
  if (g_signal_record.enabled) g_signal_record.files.push_back(path);
  file.buffer = std::make_unique_for_overwrite<char[]>(kBufferSize);
  file.capacity = kBufferSize;
  file.temp = temp;
  file.ops = set.ops;
  file.fd = fd;
  return true;
}

bool CloseTemporary(OutputFile& file) {
  if (file.fd < 0) return false;
  ReleaseBuffer(file);
  const int fd = file.fd;
  file.fd = -1;
  bool ok = !file.failed;
  ok = _commit(fd) == 0 && ok;
  ok = _close(fd) == 0 && ok;
  return ok;
}

// Removes the run's temporary files and private directories, except those
// of directories in `keep`, which hold an earlier file that could not be
// put back.
void RemoveTemporaries(OutputSet& set, const std::vector<bool>& keep = {}) {
  std::lock_guard<std::recursive_mutex> held(g_signal_record.lock);
  g_signal_record.files.clear();
  g_signal_record.dirs.clear();
  for (OutputFile& file : set.files) {
    if (file.fd >= 0) _close(file.fd);
    file.fd = -1;
    file.buffer.reset();
    file.used = file.capacity = 0;
    if (file.temp.empty() || file.dir >= set.dirs.size() || (file.dir < keep.size() && keep[file.dir])) continue;
    for (const std::string& name : {NewName(file.temp), OldName(file.temp)})
      DeleteFileW(PrivatePath(set, file, name).c_str());
    file.temp.clear();
  }
  for (std::size_t d = 0; d < set.dirs.size(); ++d)
    if (d >= keep.size() || !keep[d])
      RemoveDirectoryW(platform::SystemPath(Join(set.dirs[d].path, set.dirs[d].private_name)).c_str());
  set.dirs.clear();
}

// Moves every earlier file aside, then every new file in place; on failure
// undoes what was done and returns the index of the file that failed.
class Commit {
 public:
  explicit Commit(OutputSet& set) : set_(set), keep_(set.dirs.size(), false) {}

  bool Run(std::size_t* failed) {
    for (std::size_t i = 0; i < set_.files.size(); ++i) {
      const OutputFile& file = set_.files[i];
      const std::wstring target = TargetPath(file);
      if (!Exists(target)) continue;
      if (platform::KindOfPath(file.path) == platform::PathKind::kDirectory ||
          !MoveFileExW(target.c_str(), PrivatePath(set_, file, OldName(file.temp)).c_str(), 0))
        return Fail(i, failed);
      steps_.push_back({true, i});
    }
    for (std::size_t i = 0; i < set_.files.size(); ++i) {
      const OutputFile& file = set_.files[i];
      if (!MoveFileExW(PrivatePath(set_, file, NewName(file.temp)).c_str(), TargetPath(file).c_str(), 0))
        return Fail(i, failed);
      steps_.push_back({false, i});
    }
    return true;
  }

  // The directories that still hold an earlier file after a failed undo.
  const std::vector<bool>& keep() const { return keep_; }

 private:
  struct Step {
    bool moved_aside;  // else: the new file put in place
    std::size_t file;
  };

  bool Fail(std::size_t i, std::size_t* failed) {
    *failed = i;
    for (auto step = steps_.rbegin(); step != steps_.rend(); ++step) {
      const OutputFile& file = set_.files[step->file];
      const std::wstring target = TargetPath(file);
      if (step->moved_aside) {
        if (!MoveFileExW(PrivatePath(set_, file, OldName(file.temp)).c_str(), target.c_str(), 0))
          keep_[file.dir] = true;
      } else {
        MoveFileExW(target.c_str(), PrivatePath(set_, file, NewName(file.temp)).c_str(), 0);
      }
    }
    steps_.clear();
    return false;
  }

  OutputSet& set_;
  std::vector<Step> steps_;
  std::vector<bool> keep_;
};

[[noreturn]] void FailAt(Console& console, OutputSet& set, std::size_t failed, const std::vector<bool>& keep = {}) {
  const std::string path = set.files[failed].path;
  RemoveTemporaries(set, keep);
  LogFatal(console, "Unable to write output file '%s'\n", path.c_str());
}

}  // namespace

OutputSet::~OutputSet() { RemoveTemporaries(*this); }

void OutputKeepSignalRecord() { g_signal_record.enabled = true; }

// The lock stays taken: the process ends right after, and no step of a
// commit may follow the removal.
void OutputRemoveForSignal() {
  g_signal_record.lock.lock();
  for (const std::wstring& file : g_signal_record.files) DeleteFileW(file.c_str());
  for (const std::wstring& dir : g_signal_record.dirs) RemoveDirectoryW(dir.c_str());
}

void OutputUseFileOps(OutputSet& set, FileOps& ops) { set.ops = &ops; }

OutputFile& OutputOpen(OutputSet& set, Console& console, const std::string& path) {
  if (set.buffered) ReleaseBuffer(*set.buffered);
  OutputFile& file = set.files.emplace_back();
  file.path = path;
  set.buffered = &file;
  if (!OpenTemporary(set, file)) {
    file.temp.clear();
    FailAt(console, set, set.files.size() - 1);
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
  const long long end = _lseeki64(file.fd, 0, SEEK_CUR);
  if (_lseeki64(file.fd, 0, SEEK_SET) != 0) return text;
  char chunk[65536];
  for (;;) {
    const int n = _read(file.fd, chunk, sizeof chunk);
    if (n <= 0) break;
    text.append(chunk, static_cast<std::size_t>(n));
  }
  _lseeki64(file.fd, end, SEEK_SET);
  return text;
}

void OutputCommitAll(OutputSet& set, Console& console) {
  for (std::size_t i = 0; i < set.files.size(); ++i)
    if (!CloseTemporary(set.files[i])) FailAt(console, set, i);
  {
    std::lock_guard<std::recursive_mutex> held(g_signal_record.lock);
    Commit commit(set);
    std::size_t failed = 0;
    if (!commit.Run(&failed)) FailAt(console, set, failed, commit.keep());
    // The earlier files, now in the private directories, go with them.
    RemoveTemporaries(set);
  }
  set.files.clear();
  set.buffered = nullptr;
}
