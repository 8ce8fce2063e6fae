#include "support/input_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <strings.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

InputStatus StatusOfErrno(int error) {
  return error == ENOENT || error == ENOTDIR ? InputStatus::kMissing : InputStatus::kUnreadable;
}

}  // namespace

InputFile::~InputFile() {
  if (fd_ >= 0) close(fd_);
}

InputStatus InputFile::Open(const std::string& path) {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  size_ = 0;
  identity_ = {};
  // Looked at before opening, as opening a device can have effects of its
  // own; looked at again on the open descriptor, which is what is read.
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return StatusOfErrno(errno);
  if (!S_ISREG(st.st_mode)) return InputStatus::kNotRegular;
  // O_NONBLOCK: should a FIFO have taken the file's place meanwhile, the
  // open returns at once instead of waiting for a writer. It stays on: the
  // few regular files whose reads wait for data (/proc/kmsg) then fail at
  // once, and on every other file it changes nothing.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return StatusOfErrno(errno);
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return InputStatus::kNotRegular;
  }
  fd_ = fd;
  size_ = st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
  identity_ = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  return InputStatus::kOk;
}

long long InputFile::ReadSome(std::uint64_t offset, char* to, std::size_t length) const {
  if (fd_ < 0) return -1;
  std::size_t done = 0;
  while (done < length) {
    ssize_t n = pread(fd_, to + done, length - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<long long>(done);
}

bool InputFile::ReadAt(std::uint64_t offset, char* to, std::size_t length) const {
  return ReadSome(offset, to, length) == static_cast<long long>(length);
}

InputStatus ReadInputFile(const std::string& path, std::size_t limit, InputText* text, FileIdentity* identity) {
  text->data.reset();
  text->length = 0;
  InputFile file;
  InputStatus status = file.Open(path);
  if (status != InputStatus::kOk) return status;
  if (file.size() > limit) return InputStatus::kTooLarge;
  if (identity) *identity = file.identity();

  char chunk[65536];
  std::size_t size = static_cast<std::size_t>(file.size());
  if (size == 0) {
    // A file that tells no size (procfs) is counted through first, in one
    // chunk, so that its block is taken once at the size it has: growing a
    // block while reading would hold the old block and the new one at once.
    for (std::uint64_t at = 0;;) {
      long long n = file.ReadSome(at, chunk, sizeof chunk);
      if (n < 0) return InputStatus::kUnreadable;
      if (n == 0) break;
      at += static_cast<std::uint64_t>(n);
      if (at > limit) return InputStatus::kTooLarge;
      size = static_cast<std::size_t>(at);
    }
  }

  // A block of the size the file has now; should the file have grown
  // meanwhile, the rest comes in chunks.
  std::size_t capacity = size + 1;
  auto data = std::make_unique_for_overwrite<char[]>(capacity);
  long long first = file.ReadSome(0, data.get(), capacity - 1);
  if (first < 0) return InputStatus::kUnreadable;
  std::size_t length = static_cast<std::size_t>(first);
  for (;;) {
    long long n = file.ReadSome(length, chunk, sizeof chunk);
    if (n < 0) return InputStatus::kUnreadable;
    if (n == 0) break;
    const std::size_t got = static_cast<std::size_t>(n);
    if (length + got > limit) return InputStatus::kTooLarge;
    if (length + got + 1 > capacity) {
      std::size_t bigger = std::min(std::max(capacity * 2, length + got + 1), limit + 1);
      auto grown = std::make_unique_for_overwrite<char[]>(bigger);
      std::memcpy(grown.get(), data.get(), length);
      data = std::move(grown);
      capacity = bigger;
    }
    std::memcpy(data.get() + length, chunk, got);
    length += got;
  }
  if (length > limit) return InputStatus::kTooLarge;
  data[length] = '\0';
  text->data = std::move(data);
  text->length = length;
  return InputStatus::kOk;
}

std::string FindNameIgnoringCase(const std::string& dir, const std::string& name, bool regular_files_only) {
  std::string found;
  DIR* d = opendir(dir.c_str());
  if (!d) return found;
  while (const dirent* entry = readdir(d)) {
    if (strcasecmp(entry->d_name, name.c_str()) != 0) continue;
    struct stat st;
    if (regular_files_only && (fstatat(dirfd(d), entry->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode))) continue;
    if (found.empty() || std::strcmp(entry->d_name, found.c_str()) < 0) found = entry->d_name;
  }
  closedir(d);
  return found;
}

bool DirectoryReadable(const std::string& dir, std::string* problem) {
  if (access(dir.c_str(), R_OK | X_OK) == 0) return true;
  *problem = std::strerror(errno);
  return false;
}
