#include "output/output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/kiln.h"

namespace {

// Room for the text of the file being written between writes to the system.
constexpr std::size_t kBufferSize = 1 << 20;

OutputSet& Set(Kiln& run) {
  if (!run.output) run.output = std::make_unique<OutputSet>();
  return *run.output;
}

// Writes all of `text` to the temporary file; a failure marks the file.
void WriteOut(OutputFile& file, const char* text, std::size_t length) {
  while (length > 0 && !file.failed) {
    ssize_t n = write(file.fd, text, length);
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

// Makes the temporary file beside the target. On failure the file's text is
// dropped and the commit reports it.
void OpenTemporary(OutputFile& file) {
  // A target that is a directory could not be replaced later: refuse now,
  // before any file is renamed.
  struct stat st;
  if (stat(file.path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return;
  std::string pattern = file.path + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = mkstemp(name.data());
  if (fd < 0) return;
  file.buffer = std::make_unique_for_overwrite<char[]>(kBufferSize);  // not cleared: only written text is read
  file.capacity = kBufferSize;
  file.temp = name.data();
  file.fd = fd;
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
  // Created files get the usual permissions (mkstemp makes them private).
  mode_t mask = umask(0);
  umask(mask);
  chmod(file.temp.c_str(), 0666 & ~mask);
  return ok;
}

void RemoveTemporaries(std::deque<OutputFile>& files, std::size_t first) {
  for (std::size_t i = first; i < files.size(); ++i) {
    OutputFile& file = files[i];
    if (file.fd >= 0) close(file.fd);
    file.fd = -1;
    file.buffer.reset();
    file.used = file.capacity = 0;
    if (!file.temp.empty()) unlink(file.temp.c_str());
    file.temp.clear();
  }
}

// Removes the temporary files from `first` on and ends the run for the file
// at `failed`.
[[noreturn]] void FailCommit(Kiln& run, OutputSet& set, std::size_t first, std::size_t failed) {
  const std::string path = set.files[failed].path;
  RemoveTemporaries(set.files, first);
  LogFatal(run, "Unable to write output file '%s'\n", path.c_str());
}

}  // namespace

OutputSet::~OutputSet() { RemoveTemporaries(files, 0); }

OutputFile& OutputOpen(Kiln& run, const std::string& path) {
  OutputSet& set = Set(run);
  if (set.buffered) ReleaseBuffer(*set.buffered);
  OutputFile& file = set.files.emplace_back();
  file.path = path;
  set.buffered = &file;
  OpenTemporary(file);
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
  std::FILE* in = std::fopen(file.temp.c_str(), "rb");
  if (!in) return text;
  char chunk[65536];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0) text.append(chunk, n);
  std::fclose(in);
  return text;
}

void OutputCommitAll(Kiln& run) {
  OutputSet& set = Set(run);
  for (std::size_t i = 0; i < set.files.size(); ++i) {
    if (!CloseTemporary(set.files[i])) FailCommit(run, set, 0, i);
  }
  // Replacing a target can still fail (e.g. it is a mount point) after
  // earlier ones were replaced. Each existing target keeps a second name
  // (a hard link) until all are in place, so a failure puts the earlier
  // files back and removes the ones that did not exist before. Where the
  // file system has no hard links a replaced file cannot be put back.
  std::vector<std::string> backups(set.files.size());
  std::vector<bool> existed(set.files.size(), false);
  auto roll_back = [&](std::size_t failed) {
    for (std::size_t j = 0; j < failed; ++j) {
      if (!backups[j].empty())
        std::rename(backups[j].c_str(), set.files[j].path.c_str());
      else if (!existed[j])
        unlink(set.files[j].path.c_str());
    }
    for (std::size_t j = failed; j < set.files.size(); ++j)
      if (!backups[j].empty()) unlink(backups[j].c_str());
    FailCommit(run, set, failed, failed);
  };
  for (std::size_t i = 0; i < set.files.size(); ++i) {
    OutputFile& file = set.files[i];
    struct stat st;
    existed[i] = lstat(file.path.c_str(), &st) == 0;
    if (existed[i]) {
      std::string backup = file.temp + ".old";
      if (link(file.path.c_str(), backup.c_str()) == 0) backups[i] = backup;
    }
    if (std::rename(file.temp.c_str(), file.path.c_str()) != 0) roll_back(i);
    file.temp.clear();
  }
  for (const std::string& backup : backups)
    if (!backup.empty()) unlink(backup.c_str());
  set.files.clear();
  set.buffered = nullptr;
}
